#pragma once
// gettext PO files: the part of the format that the usual PO editors read
// and write for singular messages. An entry is optional translator and
// extracted comments, flags ("#, fuzzy"), an optional msgctxt, msgid and
// msgstr; each string may continue over several quoted lines. The entry
// with an empty msgid and no context is the header.
//
// Read and skipped: translator comments ("# "), references ("#:"),
// previous strings ("#|") and obsolete entries ("#~"). Refused: plural
// forms (msgid_plural, msgstr[n]), which a language database cannot hold.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::langdb {

struct PoEntry {
    std::optional<QString> context;  // msgctxt; nullopt when the entry has none
    QString msgid;
    QString msgstr;
    QStringList extractedComments;   // "#." lines, without the "#. "
    bool fuzzy = false;
    int line = 0;                    // the line (1-based) the entry starts on

    bool isHeader() const { return !context && msgid.isEmpty(); }
};

// The entries of text, in file order. Throws LangDbError naming the line
// for anything outside the format above.
QList<PoEntry> parsePo(const QString& text);

// An entry as the file shows it, followed by an empty line. Strings with
// line breaks are written one line per line of text.
QString formatPoEntry(const PoEntry& entry);

// The C-style quoted form of one line of a PO string: backslash, quote, tab,
// CR, LF and other control characters escaped.
QString poQuoted(const QString& text);

// The value of a header field ("Content-Type: text/plain; charset=UTF-8")
// of the header entry's msgstr; empty when the field is missing.
QString poHeaderField(const QString& header, const QString& name);

}  // namespace qv::langdb
