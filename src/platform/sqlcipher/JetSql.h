#pragma once
// The SQL texts of the suite carry date literals in the form the suite's
// former engine understood: #12/24/07 16:05:00# (month/day/year). SQLite has
// no such literal; the text is rewritten to the same date as a text literal
// '2007-12-24 16:05:00', the form the engine stores dates in, so that a
// stored date compares and sorts as a date.

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv::platform {

// The date of the inside of a date literal (without the '#'s):
// "m/d/yy", "m/d/yyyy" or "yyyy-m-d", each optionally followed by a time
// "h:mm" or "h:mm:ss" (with "AM"/"PM" allowed), or a time alone (on
// 1899-12-30, the day 0 of the automation date). A two-digit year 00..29 is
// 20xx, 30..99 is 19xx. nullopt when the text is no valid date.
std::optional<QDateTime> parseJetDate(const QString& text);

// The SQL text with every date literal outside quoted text, [names] and
// comments replaced by its text literal. Throws db::DbError SqlError for a '#'
// without its closing '#' or a literal that is no date.
QString translateJetSql(const QString& sql);

// The form dates take in the database: "yyyy-MM-dd HH:mm:ss".
QString dateToDbText(const QDateTime& dt);

}  // namespace qv::platform
