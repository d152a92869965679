/*
 * Routes a message either to the platform box (modal) or to the server's message window
 * (modeless), ignoring help arguments.
 */
#include "dialogs/MsgBoxExt.h"

#include "core/MessageBox.h"
#include "dialogs/MessageForm.h"

namespace qv {

std::int32_t MsgBoxExt_Intern(MessageBox& box, MessageForms& forms, const QString& sPrompt, std::int32_t eButtons,
                              const QString& sTitle, const QString& /*sHelpFile*/, const QString& /*sContext*/, bool bModless)
{
    if (!bModless)
        return box.show(sPrompt, sTitle, eButtons);
    QString prompt = sPrompt;
    prompt.remove(QLatin1Char('\r'));
    bool unchecked = false;
    // An empty check-box caption means no box, so unchecked is never read back; the window's
    // answer is discarded.
    forms.MessageForm_Show(prompt, sTitle, eButtons, QString(), unchecked, true);
    return 0;
}

}  // namespace qv
