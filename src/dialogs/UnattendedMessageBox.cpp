/*
 * Answers a box without showing it and writes one warning line that describes it.
 */
#include "dialogs/UnattendedMessageBox.h"

#include "core/MessageBoxStyle.h"
#include "dialogs/DialogsLog.h"

#include <QStringList>

namespace qv {

namespace {

QString resultName(int result)
{
    switch (result) {
    case mb::ResultOk: return QStringLiteral("OK");
    case mb::ResultCancel: return QStringLiteral("Cancel");
    case mb::ResultAbort: return QStringLiteral("Abort");
    case mb::ResultRetry: return QStringLiteral("Retry");
    case mb::ResultIgnore: return QStringLiteral("Ignore");
    case mb::ResultYes: return QStringLiteral("Yes");
    case mb::ResultNo: return QStringLiteral("No");
    // An unknown result is logged as its number.
    default: return QString::number(result);
    }
}

}  // namespace

QString unattendedMessageText(const QString& text, const QString& title, int style, int answer)
{
    QStringList buttons;
    for (int r : mb::resultsOf(style & mb::ButtonMask))
        if (r != 0)
            buttons << resultName(r);
    QString flat = text;
    // Newlines become " | " so the whole box fits on one log line; text "a\nb" is logged as "a |
    // b".
    flat.replace(QLatin1Char('\n'), QLatin1String(" | "));
    return QStringLiteral("message box without a display: \"%1\" - %2 [%3] answered %4")
        .arg(title, flat, buttons.join(QLatin1Char('/')), resultName(answer));
}

int UnattendedMessageBox::show(const QString& text, const QString& title, int style)
{
    // The answer is chosen from the style alone, before logging, so the log line names what the
    // caller receives.
    const int answer = mb::unattendedAnswer(style);
    qCWarning(lcDialogs).noquote() << unattendedMessageText(text, title, style, answer);
    return answer;
}

}  // namespace qv
