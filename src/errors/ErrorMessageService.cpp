/*
 * Builds and shows the three error messages over a shared environment of collaborators. Each
 * public call first consumes the one-shot suppression flag. It then closes the splash window and
 * resets the pointer, and builds its text, asking the catalogue only when the caller's text calls
 * for it. Finally it opens the box through showHidingProgress, which hides the progress windows
 * for as long as the box is open. The error object is read while the text is built, before any
 * window is hidden.
 */
#include "errors/ErrorMessageService.h"

#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "errors/ErrorMessageStyle.h"
#include "errors/HiddenProgressWindows.h"

namespace qv::errors {

// left(2) looks at the first two characters only: "\n..." and "\r\n..." qualify, "ab\n" does not.
bool ErrorMessageService::wantsCatalogue(const QString& sMsgText)
{
    return sMsgText.isEmpty() || sMsgText.left(2).contains(QLatin1Char('\n'));
}

// Returns true once after the flag was set and clears it, so only the one next message is skipped.
bool ErrorMessageService::consumeSuppression()
{
    if (!noVisibleNextMsg_)
        return false;
    noVisibleNextMsg_ = false;
    return true;
}

QString ErrorMessageService::tr(const QString& text) const
{
    return env_.TRT ? env_.TRT(text) : text;
}

// An empty std::function is skipped, so optional collaborators need no checks at the call sites.
void ErrorMessageService::run(const std::function<void()>& step) const
{
    if (step)
        step();
}

// If closeSplash throws, the pointer reset and the message are skipped and the failure reaches the
// caller.
void ErrorMessageService::clearScreen()
{
    run(env_.closeSplash);  // a failure goes to the caller
    run(env_.resetMousePointer);
}

// The explicit restore lets a failure to show a window again reach the caller; the destructor
// would swallow it.
int ErrorMessageService::showHidingProgress(const QString& text, const QString& title, int style,
                                            bool eventsAfterHiding)
{
    HiddenProgressWindows hidden(env_.progressWindows);
    if (eventsAfterHiding)
        run(env_.processEvents);
    // If the box throws, the destructor of hidden still shows the windows.
    const int result = env_.messageBox.show(text, title, style);
    hidden.restore();
    return result;
}

std::int32_t ErrorMessageService::EMI(const ErrorObject& oErr, const QString& sMsgText, const QString& sMsgTitel)
{
    // A suppressed message returns before the error object is read at all.
    if (consumeSuppression())
        return mb::ResultOk;
    clearScreen();

    // The && short-circuits, so the catalogue is consulted only when the caller's text asks for
    // it, and only its retry mark is used.
    const bool retry = wantsCatalogue(sMsgText) && GetFehlerText(oErr, env_.TRT).retry;
    // Number 53, description "D", text "x", no translator: "Fehler:" + " " + " 53" + " D x" gives
    // "Fehler:  53 D x".
    const QString text = tr(QStringLiteral("Fehler:")) + QLatin1Char(' ') + signedNumberText(oErr.Number().toLong()) +
                         QLatin1Char(' ') + oErr.Description() + QLatin1Char(' ') + sMsgText;

    return showHidingProgress(text, sMsgTitel, messageStyle(MessageKind::Ignore, retry), true);
}

std::int32_t ErrorMessageService::EMW(const ErrorObject& oErr, const QString& sMsgText, const QString& sMsgTitel)
{
    if (consumeSuppression())
        return mb::ResultOk;
    clearScreen();
    run(env_.processEvents);

    QString text = sMsgText;
    bool retry = false;
    // The catalogue text goes first and the caller's text follows it; otherwise the caller's text
    // stands alone and retry stays false, so Cancel is the default.
    if (wantsCatalogue(sMsgText)) {
        const FehlerText catalogue = GetFehlerText(oErr, env_.TRT);
        text = catalogue.text + sMsgText;
        retry = catalogue.retry;
    }

    const int result = showHidingProgress(text, sMsgTitel, messageStyle(MessageKind::Retry, retry), false);
    run(env_.processEvents);
    return result;
}

void ErrorMessageService::ErrorMsg(const ErrorObject& oErr, const QString& sMsgText, const QString& sMsgTitel,
                                   const ErrState& pending)
{
    if (consumeSuppression())
        return;
    clearScreen();

    QString text = sMsgText;
    // The pending number is tested first: a negative one replaces the text and skips every read of
    // oErr.
    if (pending.number == -1)
        text = tr(QStringLiteral("Keine Sätze vorhanden"));
    else if (pending.number < 0)
        text = tr(QStringLiteral("Unbekannte Fehlermeldung!"));
    else if (wantsCatalogue(sMsgText))
        text = GetFehlerText(oErr, env_.TRT).text + sMsgText;

    // The result is dropped because the box offers only OK.
    showHidingProgress(text, sMsgTitel, messageStyle(MessageKind::Notice, false), false);
}

}  // namespace qv::errors
