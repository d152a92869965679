#include "ErrorCommands.h"

#include "qv/ClientValue.h"
#include "qv/Proxies.h"
#include "ResultNames.h"

#include <cstdio>
#include <stdexcept>

namespace qvctl {

namespace {

[[noreturn]] void usageError(const QString& what) { throw std::invalid_argument(what.toStdString()); }

}  // namespace

int runError(qv::client::Connection& c, const QStringList& args)
{
    const QString usage = QStringLiteral("error NUMBER [--description D] [--source S] [--text T] [--title T] [--style emi|emw|msg]");
    if (args.isEmpty())
        usageError(usage);
    bool ok = false;
    const std::int32_t number = args.first().toInt(&ok);
    if (!ok)
        usageError(QStringLiteral("the error number must be a whole number: ") + usage);
    QString description, source, text, title, style = QStringLiteral("emi");
    for (qsizetype i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            usageError(args[i] + QStringLiteral(" needs a value"));
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == QLatin1String("--description"))
            description = value;
        else if (option == QLatin1String("--source"))
            source = value;
        else if (option == QLatin1String("--text"))
            text = value;
        else if (option == QLatin1String("--title"))
            title = value;
        else if (option == QLatin1String("--style"))
            style = value.toLower();
        else
            usageError(QStringLiteral("unknown option ") + option);
    }
    if (style != QLatin1String("emi") && style != QLatin1String("emw") && style != QLatin1String("msg"))
        usageError(QStringLiteral("--style is emi, emw or msg"));

    qv::client::ErrorValue oErr(c, number, description, source);
    qv::client::Fehler fehler(c);
    std::int32_t result = 1;  // the notice has only OK
    if (style == QLatin1String("emi"))
        result = fehler.EMI(oErr, text, title);
    else if (style == QLatin1String("emw"))
        result = fehler.EMW(oErr, text, title);
    else
        fehler.ErrorMsg(oErr, text, title);
    std::printf("%s (%d)\n", qPrintable(resultName(result)), result);
    std::fflush(stdout);
    return 0;
}

}  // namespace qvctl
