/*
 * Splits command-line words into a text, valued options and flags, converts numbers and names, and
 * reports every misuse through usageError. splitAssignments runs inside parse, so the main loop
 * only sees separate "--name" "value" words. takeGlobalOptions separately strips the shared
 * options and applies the output format at once.
 */
#include "CommandLine.h"

#include <stdexcept>

namespace qvctl {

namespace {

const QString kEndOfOptions = QStringLiteral("--");

// "--name=value" split in two; other words unchanged.
QStringList splitAssignments(const QStringList& args)
{
    QStringList words;
    bool optionsEnded = false;
    for (const QString& w : args) {
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        // Only words that start with "--" and have "=" after a name are split, and only before a
        // "--". Example: "--ids=1,2" becomes "--ids" "1,2", while "--=x" and "a=b" stay whole.
        if (!optionsEnded && w.startsWith(kEndOfOptions) && eq > 2) {
            words << w.left(eq) << w.mid(eq + 1);
            continue;
        }
        optionsEnded = optionsEnded || w == kEndOfOptions;
        words << w;
    }
    return words;
}

}  // namespace

void usageError(const QString& what) { throw std::invalid_argument(what.toStdString()); }

bool asksForHelp(const QStringList& args)
{
    for (const QString& w : args) {
        if (w == kEndOfOptions)
            return false;
        if (w == QLatin1String("-h") || w == QLatin1String("--help"))
            return true;
    }
    return false;
}

Options parse(const QStringList& arguments, const QStringList& withValue, const QStringList& flags, const QString& usage,
              bool textRequired)
{
    const QStringList args = splitAssignments(arguments);
    Options o;
    bool haveText = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& w = args[i];
        if (!optionsEnded && w == kEndOfOptions) {
            optionsEnded = true;
        } else if (!optionsEnded && withValue.contains(w)) {
            if (i + 1 >= args.size())
                usageError(w + QStringLiteral(" needs a value: ") + usage);
            // The next word is taken as the value whatever it looks like, even "--x". A repeated
            // option keeps its last value.
            o.values.insert(w, args[++i]);
        } else if (!optionsEnded && flags.contains(w)) {
            o.flags << w;
        } else if (!optionsEnded && w.startsWith(kEndOfOptions)) {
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
    // Base 0 reads the prefix the C way: "0x1F" is 31 and a leading 0 means octal. A word outside
    // the int range also fails.
    const std::int32_t n = word.toInt(&ok, 0);
    if (!ok)
        usageError(QStringLiteral("%1 must be a whole number or a name: %2").arg(QLatin1String(what), word));
    return n;
}

std::int32_t named(const QString& word, const QMap<QString, std::int32_t>& names, const char* what)
{
    // The keys of names must be lower case for this lookup to find them.
    const auto it = names.find(word.toLower());
    return it != names.end() ? *it : number(word, what);
}

QStringList takeGlobalOptions(QStringList args, bool& unattended)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& w = args[i];
        if (w == kEndOfOptions)
            break;
        if (w == QLatin1String("--unattended")) {
            unattended = true;
            // i-- makes the loop look again at the word that moved into this place.
            args.remove(i--);
        } else if (w.startsWith(QLatin1String("--format="))) {
            // mid(9) skips "--format=". The format takes effect at once, before the rest of the
            // line is read.
            useFormat(formatNamed(w.mid(9)));
            args.remove(i--);
        } else if (w == QLatin1String("--format")) {
            if (i + 1 >= args.size())
                usageError(QStringLiteral("--format needs a value: text or json"));
            useFormat(formatNamed(args[i + 1]));
            args.remove(i, 2);
            --i;
        }
    }
    return args;
}

}  // namespace qvctl
