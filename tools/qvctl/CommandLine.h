#pragma once
// The small pieces every qvctl command line is read with. A command is
// read whole before any connection is made: what is wrong with it is said
// without starting the server.

#include "Output.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qvctl {

// Bad usage: main() prints the text and exits with status 2.
[[noreturn]] void usageError(const QString& what);

// True when the words ask for help (-h or --help before a "--").
bool asksForHelp(const QStringList& args);

// A command line: one text first, then options; each option named in
// `withValue` takes the next word ("--title T") or the part after "="
// ("--title=T"). "--" ends the options: every later word is text.
struct Options {
    QString text;
    QMap<QString, QString> values;
    QStringList flags;

    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
    QString value(const char* option, const QString& fallback = {}) const { return values.value(QLatin1String(option), fallback); }
};

Options parse(const QStringList& args, const QStringList& withValue, const QStringList& flags, const QString& usage,
              bool textRequired = true);

// A whole number (decimal, 0x hexadecimal); `what` names it in the error.
std::int32_t number(const QString& word, const char* what);
// One of `names` (compared in lower case) or a whole number.
std::int32_t named(const QString& word, const QMap<QString, std::int32_t>& names, const char* what);

// Takes the global options that may follow a command's name too out of
// args: "--format json" or "--format=json" (applied at once) and
// "--unattended" (set in `unattended`).
QStringList takeGlobalOptions(QStringList args, bool& unattended);

}  // namespace qvctl
