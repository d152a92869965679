/*
 * Rewrites the suite's '#...#' date literals in SQL text into quoted 'yyyy-MM-dd HH:mm:ss' text
 * literals. translateJetSql walks the text once and copies quoted text, [names] and comments
 * unchanged through skipQuoted and skipComment. It hands the inside of each '#' pair to
 * parseJetDate, which splits date from time at the first blank and tries parseDatePart and
 * parseTimePart. dateToDbText then formats the result. A literal that does not parse stops the
 * whole translation with an SqlError.
 */
#include "platform/sqlcipher/JetSql.h"

#include "db/DbError.h"

#include <QRegularExpression>

namespace qv::platform {

namespace {

int fullYear(int year, int digits)
{
    // Four-digit years pass unchanged; a two-digit year pivots at 30, so 07 gives 2007 and 95
    // gives 1995.
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// "h:mm[:ss] [AM|PM]"; an empty text is midnight.
std::optional<QTime> parseTimePart(const QString& text)
{
    if (text.isEmpty())
        return QTime(0, 0);
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toUpper();
    if (!half.isEmpty()) {
        // With AM/PM the hour must be 1..12; hour % 12 maps 12 AM to 0 and 12 PM to 12, while 1 PM
        // becomes 13.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = (hour % 12) + (half == QLatin1String("PM") ? 12 : 0);
    }
    // Without AM/PM a value such as 25:00 passes the pattern but makes an invalid QTime, which is
    // caught below.
    const QTime t(hour, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

std::optional<QDate> parseDatePart(const QString& text)
{
    static const QRegularExpression us(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    QDate d;
    // The US form is month/day/year, so 12/24/07 gives 2007-12-24. The pattern allows only 2 or 4
    // year digits, so the capture's size tells fullYear which. An impossible day such as 2/30/2007
    // gives an invalid QDate and so nullopt.
    if (const auto m = us.match(text); m.hasMatch())
        d = QDate(fullYear(m.captured(3).toInt(), int(m.captured(3).size())), m.captured(1).toInt(), m.captured(2).toInt());
    else if (const auto i = iso.match(text); i.hasMatch())
        d = QDate(i.captured(1).toInt(), i.captured(2).toInt(), i.captured(3).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

db::DbError dateSyntaxError(const QString& literal)
{
    return db::DbError(db::dberr::SqlError, QStringLiteral("Syntax error in date in query expression '%1'.").arg(literal));
}

// Index just past the end of the quoted or bracketed part starting at i
// (which holds the opening character); the text's end when it is open.
qsizetype skipQuoted(const QString& sql, qsizetype i, QChar close)
{
    for (qsizetype j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != close)
            continue;
        // A doubled quote stands for the quote itself; ']' has no escape.
        if (close != QLatin1Char(']') && j + 1 < sql.size() && sql[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return sql.size();
}

qsizetype skipComment(const QString& sql, qsizetype i)
{
    if (sql.mid(i, 2) == QLatin1String("--")) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? sql.size() : end + 1;
    }
    const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
    return end < 0 ? sql.size() : end + 2;
}

}  // namespace

std::optional<QDateTime> parseJetDate(const QString& text)
{
    // simplified() collapses runs of blanks, so the first blank reliably separates the date from
    // the time.
    const QString t = text.simplified();
    if (t.isEmpty())
        return std::nullopt;
    // A date, optionally followed by a time after the first blank; or a time.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString first = blank < 0 ? t : t.left(blank);
    if (const auto date = parseDatePart(first)) {
        // Once the first word is a date, the rest must be a time; the code does not fall back to
        // reading the whole text as a time.
        const auto time = parseTimePart(blank < 0 ? QString() : t.mid(blank + 1));
        if (!time)
            return std::nullopt;
        return QDateTime(*date, *time);
    }
    if (const auto time = parseTimePart(t))
        return QDateTime(QDate(1899, 12, 30), *time);
    return std::nullopt;
}

QString dateToDbText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString translateJetSql(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // Ordinary characters advance by one and are copied singly; quoted parts and comments are
        // copied whole, so a '#' inside them stays as it is.
        qsizetype next = i + 1;
        if (c == QLatin1Char('\''))
            next = skipQuoted(sql, i, QLatin1Char('\''));
        else if (c == QLatin1Char('"'))
            next = skipQuoted(sql, i, QLatin1Char('"'));
        else if (c == QLatin1Char('['))
            next = skipQuoted(sql, i, QLatin1Char(']'));
        else if (sql.mid(i, 2) == QLatin1String("--") || sql.mid(i, 2) == QLatin1String("/*"))
            next = skipComment(sql, i);
        else if (c == QLatin1Char('#')) {
            // Example: WHERE d > #12/24/07 4:05 PM# becomes WHERE d > '2007-12-24 16:05:00'.
            // Without a closing '#' the error quotes the rest of the text from the '#'.
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            const QString literal = sql.mid(i, close < 0 ? -1 : close - i + 1);
            const auto date = close < 0 ? std::nullopt : parseJetDate(sql.mid(i + 1, close - i - 1));
            if (!date)
                throw dateSyntaxError(literal);
            out += QLatin1Char('\'') + dateToDbText(*date) + QLatin1Char('\'');
            i = close + 1;
            continue;
        }
        out += QStringView(sql).mid(i, next - i);
        i = next;
    }
    return out;
}

}  // namespace qv::platform
