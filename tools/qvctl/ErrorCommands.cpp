/*
 * Builds the error action. It checks the number and --style while preparing, then builds an
 * ErrorValue from the number, description and source and shows it through the Fehler member that
 * the style picks. The button pressed is printed with printResult.
 */
#include "ErrorCommands.h"

#include "CommandLine.h"

#include "qv/ClientValue.h"
#include "qv/Proxies.h"
#include "ResultNames.h"


namespace qvctl {

Action prepareError(const QStringList& args)
{
    const QString usage = QStringLiteral("error NUMBER [--description D] [--source S] [--text T] [--title T] [--style emi|emw|msg]");
    const Options o = parse(args,
                            {QStringLiteral("--description"), QStringLiteral("--source"), QStringLiteral("--text"),
                             QStringLiteral("--title"), QStringLiteral("--style")},
                            {}, usage);
    bool ok = false;
    // Base 10 only: "0x10" and numbers too large for int are bad usage.
    const std::int32_t number = o.text.toInt(&ok);
    if (!ok)
        usageError(QStringLiteral("the error number must be a whole number: ") + usage);
    // Case-insensitive: "EMW" selects emw, and the lowered value is what the action compares.
    const QString style = o.value("--style", QStringLiteral("emi")).toLower();
    if (style != QLatin1String("emi") && style != QLatin1String("emw") && style != QLatin1String("msg"))
        usageError(QStringLiteral("--style is emi, emw or msg"));
    return [number, style, o](qv::client::Connection& c) {
        qv::client::ErrorValue oErr(c, number, o.value("--description"), o.value("--source"));
        qv::client::Fehler fehler(c);
        QString text = o.value("--text"), title = o.value("--title");
        // The msg branch never assigns result, so it prints the 1 set here.
        std::int32_t result = 1;  // the notice has only OK
        if (style == QLatin1String("emi"))
            result = fehler.EMI(oErr, text, title);
        else if (style == QLatin1String("emw"))
            result = fehler.EMW(oErr, text, title);
        else
            fehler.ErrorMsg(oErr, text, title);
        printResult(result);
        // The status is 0 whatever button was pressed, unlike message and msgbox.
        return 0;
    };
}

}  // namespace qvctl
