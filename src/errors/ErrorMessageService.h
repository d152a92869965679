#pragma once
// The logic of qv_Fehler: uniform error messages for a caller's error object.
//
//   EMI       Abort / Retry / Ignore; the text is "Fehler: <n> <description>
//             <caller's text>"; the catalogue only decides the default button.
//   EMW       Retry / Cancel; the catalogue text and/or the caller's text.
//   ErrorMsg  an OK notice built like EMW, or a fixed text when the server's
//             own pending error carries a negative number.
//
// The caller's text asks for the catalogue text when it is empty or has a
// line feed among its first two characters ("\r\n..." adds detail lines
// below the catalogue text).
//
// Every message closes the splash window, puts the mouse pointer back to the
// default, hides the visible progress windows while the box is open and shows
// them again afterwards (see HiddenProgressWindows).
//
// Failure style: no handler of its own. A failing read of the error object,
// of the splash window, of the message box or of showing a progress window
// again reaches the calling client as the error of its call (AutomationError
// or whatever the collaborator throws). Reads of the error object happen
// before any window is hidden, and the progress windows are shown again
// even when the message box fails, so a failure never leaves them hidden.
//
// One object per qv_Fehler object: NoVisibleNextMsg is its only state. The
// environment is shared by all of them and must outlive them.

#include "core/ErrState.h"
#include "errors/ErrorCatalogue.h"
#include "errors/ErrorObject.h"
#include "errors/ProgressWindows.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qv {
class MessageBox;
}

namespace qv::errors {

// The collaborators of the service; every one but the message box may be
// left empty (no meters, no translation, nothing to close or to process).
struct ErrorMessageEnvironment {
    explicit ErrorMessageEnvironment(MessageBox& box) : messageBox(box) {}

    MessageBox& messageBox;
    const ProgressWindows* progressWindows = nullptr;  // nullptr: no meters
    Translate TRT;                                   // empty: texts stay German
    std::function<void()> closeSplash;               // closes the splash window if open; may throw
    std::function<void()> resetMousePointer;         // application-wide default pointer
    std::function<void()> processEvents;             // lets pending window events run once
};

class ErrorMessageService {
public:
    explicit ErrorMessageService(const ErrorMessageEnvironment& env) : env_(env) {}

    // Results: mb::ResultAbort, ResultRetry or ResultIgnore as the user chose;
    // mb::ResultOk (1) when the message was suppressed by NoVisibleNextMsg.
    std::int32_t EMI(const ErrorObject& oErr, const QString& sMsgText = {}, const QString& sMsgTitel = {});
    // Results: mb::ResultRetry or ResultCancel; mb::ResultOk when suppressed.
    std::int32_t EMW(const ErrorObject& oErr, const QString& sMsgText = {}, const QString& sMsgTitel = {});
    // pending: the server's own pending error. Clients' calls have none (the
    // default); an internal caller passes the error it caught. A negative
    // number replaces the text by TRT("Keine Sätze vorhanden") (-1) or
    // TRT("Unbekannte Fehlermeldung!") (any other) without the catalogue.
    void ErrorMsg(const ErrorObject& oErr, const QString& sMsgText = {}, const QString& sMsgTitel = {},
                  const ErrState& pending = {});

    // When true, the next EMI, EMW or ErrorMsg of this object shows nothing
    // and sets it back to false. A message that is shown leaves it alone.
    bool NoVisibleNextMsg() const { return noVisibleNextMsg_; }
    void setNoVisibleNextMsg(bool value) { noVisibleNextMsg_ = value; }

    // The catalogue test on the caller's text (empty, or a line feed among
    // the first two characters).
    static bool wantsCatalogue(const QString& sMsgText);

private:
    bool consumeSuppression();
    QString tr(const QString& text) const;
    void clearScreen();
    void run(const std::function<void()>& step) const;
    int showHidingProgress(const QString& text, const QString& title, int style, bool eventsAfterHiding);

    const ErrorMessageEnvironment& env_;
    bool noVisibleNextMsg_ = false;
};

}  // namespace qv::errors
