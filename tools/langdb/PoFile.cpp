/*
 * Reads and writes the subset of the gettext PO format the tool uses. parsePo splits the text into
 * lines and feeds them to PoReader, a small state machine that tracks which keywords the current
 * entry has seen and which string a continuation line extends. An entry is finished when a new one
 * starts after its msgstr, or at the end of the text. Quoted strings are decoded with C escapes by
 * parseStrings and unescape, and poQuoted, appendString and formatPoEntry write escapes the reader
 * decodes again. Plural entries and unknown keywords are errors, and every error names its line,
 * counted from 1.
 */
#include "PoFile.h"

#include "LangDbError.h"

namespace qv::langdb {

namespace {

// [[noreturn]] lets callers use fail where a value is expected, as at the end of unescape.
[[noreturn]] void fail(int line, const QString& what)
{
    throw LangDbError(QStringLiteral("line %1: %2").arg(line).arg(what));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // -1 marks a non-hex character, which ends a \x sequence.
    return -1;
}

// The character of the escape sequence that begins after the backslash at
// text[pos]; pos moves past the sequence.
QChar unescape(QStringView text, qsizetype& pos, int line)
{
    // Here the backslash was the last character of the line.
    if (pos >= text.size())
        fail(line, QStringLiteral("a backslash at the end of a string"));
    const QChar c = text[pos++];
    switch (c.unicode()) {
    case 'n': return QLatin1Char('\n');
    case 't': return QLatin1Char('\t');
    case 'r': return QLatin1Char('\r');
    case 'a': return QChar(7);
    case 'b': return QChar(8);
    case 'f': return QChar(12);
    case 'v': return QChar(11);
    case '"': case '\\': case '\'': case '?': return c;
    case 'x': {
        int value = 0, digits = 0;
        // Reads at most four hex digits, one UTF-16 unit. Example: "\x41" gives 65; in "\x12345"
        // the fifth digit stays a plain character.
        for (int d; pos < text.size() && (d = hexValue(text[pos])) >= 0 && digits < 4; ++pos, ++digits)
            value = value * 16 + d;
        if (digits == 0)
            fail(line, QStringLiteral("\\x without hexadecimal digits"));
        return QChar(char16_t(value));
    }
    default:
        // Octal takes up to three digits, including this one, matching what poQuoted writes for
        // control characters. Example: "\101" gives 65, and "\007" reads back the character
        // poQuoted writes for 7.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('7')) {
            int value = c.unicode() - '0';
            for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('7'); ++digits)
                value = value * 8 + (text[pos++].unicode() - '0');
            return QChar(char16_t(value));
        }
        fail(line, QStringLiteral("unknown escape sequence \\%1").arg(c));
    }
}

// The strings of one line ("abc" or several "a" "b"), joined.
QString parseStrings(QStringView text, int line)
{
    QString value;
    qsizetype pos = 0;
    bool any = false;
    for (;;) {
        // Spaces between strings are skipped, so "a" "b" joins to "ab".
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        if (pos >= text.size())
            break;
        // Anything after a closing quote other than spaces or another quoted string is an error,
        // so a trailing comment on a keyword line fails.
        if (text[pos] != QLatin1Char('"'))
            fail(line, QStringLiteral("a string must be in double quotes"));
        ++pos;
        for (;;) {
            if (pos >= text.size())
                fail(line, QStringLiteral("a string without its closing quote"));
            const QChar c = text[pos++];
            if (c == QLatin1Char('"'))
                break;
            value += c == QLatin1Char('\\') ? unescape(text, pos, line) : c;
        }
        any = true;
    }
    // A keyword line with nothing after it fails here; an empty string "" is allowed.
    if (!any)
        fail(line, QStringLiteral("a keyword without its string"));
    return value;
}

// Builds the entries line by line.
class PoReader {
public:
    QList<PoEntry> read(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        // trimmed also removes the '\r' of CRLF files. Line numbers for messages start at 1.
        for (int i = 0; i < lines.size(); ++i)
            readLine(QStringView(lines[i]).trimmed(), i + 1);
        // The last entry has no following line to finish it. An unfinished entry lacking msgstr is
        // an error, while comments with no keyword after them yield no entry.
        if (hasMsgstr_)
            finish();
        else if (hasMsgid_ || hasContext_)
            fail(entry_.line, QStringLiteral("an entry without msgstr"));
        return entries_;
    }

private:
    void readLine(QStringView t, int line)
    {
        // Blank lines carry nothing: an entry ends when a comment or keyword follows its msgstr,
        // not at a blank line. "#~" obsolete entries are skipped line by line.
        if (t.isEmpty() || t.startsWith(QLatin1String("#~")))
            return;
        if (t.startsWith(QLatin1Char('"'))) {
            // last_ is null after a comment or a finished entry, so a string there has nothing to
            // attach to.
            if (!last_)
                fail(line, QStringLiteral("a string that belongs to no msgctxt, msgid or msgstr"));
            *last_ += parseStrings(t, line);
            return;
        }
        // The first comment or keyword after a msgstr starts the next entry, so comments above an
        // entry belong to it. A second msgstr therefore lands in a fresh entry and fails as msgstr
        // without msgid.
        if (hasMsgstr_)
            finish();
        // An entry's line is its first line, comment or keyword, for messages.
        if (entry_.line == 0)
            entry_.line = line;
        if (t.startsWith(QLatin1Char('#')))
            readComment(t);
        else
            readKeyword(t, line);
    }

    void readComment(QStringView t)
    {
        // A comment ends any continuation, so a string line right after it is an error.
        last_ = nullptr;
        // Only the fuzzy flag is kept; other flags, and comment kinds other than "#." such as "#:"
        // and "#|", are dropped.
        if (t.startsWith(QLatin1String("#,"))) {
            for (QStringView flag : t.mid(2).split(QLatin1Char(','))) {
                if (flag.trimmed() == QLatin1String("fuzzy"))
                    entry_.fuzzy = true;
            }
        } else if (t.startsWith(QLatin1String("#."))) {
            entry_.extractedComments.append(t.mid(2).trimmed().toString());
        }
    }

    void readKeyword(QStringView t, int line)
    {
        qsizetype end = 0;
        // The keyword ends at a space or at a quote, so msgid"x" also reads.
        while (end < t.size() && !t[end].isSpace() && t[end] != QLatin1Char('"'))
            ++end;
        const QStringView keyword = t.left(end);
        const QStringView rest = t.mid(end);
        if (keyword == QLatin1String("msgctxt")) {
            // msgctxt is allowed only before msgid and only once per entry.
            if (hasContext_ || hasMsgid_)
                fail(line, QStringLiteral("msgctxt must come first in an entry, once"));
            hasContext_ = true;
            entry_.context = parseStrings(rest, line);
            // Points into the optional inside entry_; finish clears last_ before entry_ is
            // replaced.
            last_ = &*entry_.context;
        } else if (keyword == QLatin1String("msgid")) {
            if (hasMsgid_)
                fail(line, QStringLiteral("a second msgid without msgstr between"));
            hasMsgid_ = true;
            entry_.msgid = parseStrings(rest, line);
            last_ = &entry_.msgid;
        } else if (keyword == QLatin1String("msgstr")) {
            if (!hasMsgid_)
                fail(line, QStringLiteral("msgstr without msgid"));
            hasMsgstr_ = true;
            entry_.msgstr = parseStrings(rest, line);
            last_ = &entry_.msgstr;
        } else if (keyword == QLatin1String("msgid_plural") || keyword.startsWith(QLatin1String("msgstr["))) {
            fail(line, QStringLiteral("plural forms are not used by the language database"));
        } else {
            // Only the first 20 characters of the keyword go into the message.
            fail(line, QStringLiteral("unknown keyword '%1'").arg(keyword.left(20)));
        }
    }

    void finish()
    {
        entries_.append(entry_);
        entry_ = PoEntry{};
        hasContext_ = hasMsgid_ = hasMsgstr_ = false;
        last_ = nullptr;
    }

    QList<PoEntry> entries_;
    PoEntry entry_;
    // Records which keywords the current entry has seen; they enforce the order msgctxt, msgid,
    // msgstr.
    bool hasContext_ = false, hasMsgid_ = false, hasMsgstr_ = false;
    QString* last_ = nullptr;  // the string a continuation line adds to
};

void appendString(QString& out, const char* keyword, const QString& value)
{
    out += QLatin1String(keyword) + QLatin1Char(' ');
    const qsizetype firstBreak = value.indexOf(QLatin1Char('\n'));
    // A value is written on one line when it has no line break, or only a final one. Otherwise an
    // empty first string is written, then one string per line, each ending in its break: "a\nb"
    // gives msgid "" then "a\n" then "b".
    if (firstBreak < 0 || firstBreak == value.size() - 1) {
        out += QLatin1Char('"') + poQuoted(value) + QLatin1String("\"\n");
        return;
    }
    out += QLatin1String("\"\"\n");
    qsizetype start = 0;
    while (start < value.size()) {
        const qsizetype br = value.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = br < 0 ? value.size() : br + 1;
        out += QLatin1Char('"') + poQuoted(value.mid(start, end - start)) + QLatin1String("\"\n");
        start = end;
    }
}

}  // namespace

QList<PoEntry> parsePo(const QString& text)
{
    return PoReader().read(text);
}

QString poQuoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            // Other control characters become three-digit octal, for example 7 gives "\007", which
            // unescape reads back.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\%1").arg(uint(c.unicode()), 3, 8, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString formatPoEntry(const PoEntry& entry)
{
    QString out;
    for (const QString& comment : entry.extractedComments)
        out += QLatin1String("#. ") + QString(comment).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')) + QLatin1Char('\n');
    if (entry.fuzzy)
        out += QLatin1String("#, fuzzy\n");
    if (entry.context)
        appendString(out, "msgctxt", *entry.context);
    appendString(out, "msgid", entry.msgid);
    appendString(out, "msgstr", entry.msgstr);
    // The blank line after each entry separates entries in the output.
    return out + QLatin1Char('\n');
}

QString poHeaderField(const QString& header, const QString& name)
{
    for (const QString& line : header.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // colon > 0 skips lines without a name. Names match without regard to letter case, and the
        // first matching line wins. A missing field and an empty one both give an empty string.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

}  // namespace qv::langdb
