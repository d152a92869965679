#pragma once
// The small pieces every qvctl command line is read with.

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qvctl {

// Bad usage: main() prints the text and exits with status 2.
[[noreturn]] void usageError(const QString& what);
// One line on standard output, flushed (scripts read it at once).
void print(const QString& line);

// A command line: one text first, then options; each option named in
// `withValue` takes the next word.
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

}  // namespace qvctl
