#include "CommandLine.h"

#include <cstdio>
#include <stdexcept>

namespace qvctl {

void usageError(const QString& what) { throw std::invalid_argument(what.toStdString()); }

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

Options parse(const QStringList& args, const QStringList& withValue, const QStringList& flags, const QString& usage,
              bool textRequired)
{
    Options o;
    bool haveText = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& w = args[i];
        if (withValue.contains(w)) {
            if (i + 1 >= args.size())
                usageError(w + QStringLiteral(" needs a value: ") + usage);
            o.values.insert(w, args[++i]);
        } else if (flags.contains(w)) {
            o.flags << w;
        } else if (w.startsWith(QLatin1String("--"))) {
            usageError(QStringLiteral("unknown option ") + w + QStringLiteral(": ") + usage);
        } else if (!haveText) {
            o.text = w;
            haveText = true;
        } else {
            usageError(QStringLiteral("one text only (quote it): ") + usage);
        }
    }
    if (textRequired && !haveText)
        usageError(usage);
    return o;
}

std::int32_t number(const QString& word, const char* what)
{
    bool ok = false;
    const std::int32_t n = word.toInt(&ok, 0);
    if (!ok)
        usageError(QStringLiteral("%1 must be a whole number or a name: %2").arg(QLatin1String(what), word));
    return n;
}

std::int32_t named(const QString& word, const QMap<QString, std::int32_t>& names, const char* what)
{
    const auto it = names.find(word.toLower());
    return it != names.end() ? *it : number(word, what);
}

}  // namespace qvctl
