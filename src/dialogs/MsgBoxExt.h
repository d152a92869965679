#pragma once
// The extended message box: the platform's modal message box, or on request
// the server's own message window shown modeless (answered at once, the
// window stays until a button is pressed).

#include <QString>

#include <cstdint>

namespace qv {

class MessageBox;
class MessageForms;

// Modal: the platform box's result (1 OK ... 7 No). Modeless: 0 at once;
// the buttons come from the "#"-captions of sPrompt (or "OK"), the icon from
// the exact-value rule of the message window. The help file and context
// have no meaning to the desktop's message box and are not used. Failures
// reach the caller (no handler of its own).
std::int32_t MsgBoxExt_Intern(MessageBox& box, MessageForms& forms, const QString& sPrompt, std::int32_t eButtons,
                              const QString& sTitle, const QString& sHelpFile, const QString& sContext, bool bModless);

}  // namespace qv
