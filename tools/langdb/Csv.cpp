/*
 * Reads and writes CSV text. A CsvReader walks the string once: records calls readRecord for each
 * record, readRecord calls readField for each field, and readField chooses readQuoted or readPlain
 * by the field's first character. pos_ is the shared cursor, line_ counts line breaks so errors
 * and records can name their line, and lastWasQuoted_ lets records tell an empty line from a lone
 * "". formatCsvRecord works the other way, quoting only the fields that need it.
 */
#include "Csv.h"

#include "LangDbError.h"

namespace qv::langdb {

namespace {

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// Reads the records one character at a time; pos_ and line_ follow the text.
class CsvReader {
public:
    explicit CsvReader(const QString& text) : text_(text) {}

    QList<CsvRecord> records()
    {
        QList<CsvRecord> result;
        while (pos_ < text_.size()) {
            // The line is taken before reading, so a record that spans lines carries the line it
            // starts on.
            CsvRecord record{{}, line_};
            readRecord(record.fields);
            // An empty line reads as one unquoted empty field and is dropped, while a line holding
            // just "" is kept as a record with one empty field.
            const bool emptyLine = record.fields.size() == 1 && record.fields.front().isEmpty() && !lastWasQuoted_;
            if (!emptyLine)
                result.append(record);
        }
        return result;
    }

private:
    QChar at() const { return text_.at(pos_); }
    bool atEnd() const { return pos_ >= text_.size(); }

    [[noreturn]] void fail(const QString& what) const
    {
        throw LangDbError(QStringLiteral("line %1: %2").arg(line_).arg(what));
    }

    // Consumes one line break (CRLF, LF or CR alone).
    void skipLineBreak()
    {
        // CRLF counts as a single break and raises line_ by one.
        if (at() == QLatin1Char('\r') && pos_ + 1 < text_.size() && text_.at(pos_ + 1) == QLatin1Char('\n'))
            ++pos_;
        ++pos_;
        ++line_;
    }

    void readRecord(QStringList& fields)
    {
        for (;;) {
            // A field stops only at a comma, a line break or the end. So "a," at the end of the
            // text yields ["a", ""]: after the comma, readPlain returns an empty field.
            fields.append(readField());
            if (atEnd())
                return;
            if (isLineBreak(at())) {
                skipLineBreak();
                return;
            }
            ++pos_;  // the comma
        }
    }

    QString readField()
    {
        // A field is quoted only when its very first character is a quote; a blank before the
        // quote makes it plain, and readPlain then rejects the quote.
        lastWasQuoted_ = !atEnd() && at() == QLatin1Char('"');
        return lastWasQuoted_ ? readQuoted() : readPlain();
    }

    QString readPlain()
    {
        const qsizetype start = pos_;
        while (!atEnd() && at() != QLatin1Char(',') && !isLineBreak(at())) {
            if (at() == QLatin1Char('"'))
                fail(QStringLiteral("a quote inside a field that does not begin with a quote"));
            ++pos_;
        }
        return text_.mid(start, pos_ - start);
    }

    QString readQuoted()
    {
        const int startLine = line_;
        QString value;
        ++pos_;  // the opening quote
        for (;;) {
            if (atEnd())
                throw LangDbError(QStringLiteral("line %1: a quoted field that is never closed").arg(startLine));
            const QChar c = at();
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote inside the field, for example "a""b" reads
                // as a"b.
                if (pos_ + 1 < text_.size() && text_.at(pos_ + 1) == QLatin1Char('"')) {
                    value += c;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            // A CR followed by LF is not counted, so the pair raises line_ once, when the LF is
            // reached.
            if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (pos_ + 1 >= text_.size() || text_.at(pos_ + 1) != QLatin1Char('\n'))))
                ++line_;
            value += c;
            ++pos_;
        }
        // After the closing quote only a comma, a line break or the end may follow.
        if (!atEnd() && at() != QLatin1Char(',') && !isLineBreak(at()))
            fail(QStringLiteral("text after the closing quote of a field"));
        return value;
    }

    // This is a reference to the caller's string; parseCsv uses the reader as a temporary within
    // one expression, so the string outlives it.
    const QString& text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    bool lastWasQuoted_ = false;
};

bool needsQuotes(const QString& field)
{
    if (field.isEmpty())
        return false;
    // Leading or trailing whitespace forces quotes, so " a" is written as " a" in quotes.
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || isLineBreak(c))
            return true;
    }
    return false;
}

}  // namespace

QList<CsvRecord> parseCsv(const QString& text)
{
    return CsvReader(text).records();
}

QString formatCsvRecord(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) {
        if (needsQuotes(f))
            out.append(QLatin1Char('"') + QString(f).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"'));
        else
            out.append(f);
    }
    // Every record ends with CRLF, including the header.
    return out.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

}  // namespace qv::langdb
