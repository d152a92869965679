/*
 * Prepares one SQL statement (the text first passed through translateJetSql) on an open SQLite
 * handle, binds its '?' parameters from Variants, and reads rows back as Variants. The constructor
 * throws db::DbError for text with no statement, more than one statement, named or numbered
 * parameters, or the wrong number of parameters. The caller then calls step() until it returns
 * false, reading the current row with row(), value() or columnNames() after each true. The
 * prepared handle is finalized by Finalize when the statement goes.
 */
#include "platform/sqlcipher/SqlCipherStatement.h"

#include "core/OleDate.h"
#include "platform/sqlcipher/JetSql.h"
#include "platform/sqlcipher/SqlCipherConnection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <limits>

namespace qv::platform {

namespace {

// True for a null or empty tail, or one holding only semicolons and blanks, so "SELECT 1; " still
// counts as one statement.
bool onlyBlanksAndSemicolons(const char* tail)
{
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && !QChar::isSpace(uchar(*tail)))
            return false;
    }
    return true;
}

void bindParameter(sqlite3_stmt* stmt, int index, const Variant& v)
{
    int rc = SQLITE_OK;
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Boolean:  // True is -1, as the suite's databases store it
        rc = sqlite3_bind_int64(stmt, index, v.toLong());
        break;
    case VarType::Single:
    case VarType::Double:
        rc = sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case VarType::Date: {
        const QDateTime dt = fromOleDate(v.toDouble());
        if (!dt.isValid())
            throw db::DbError(db::dberr::TypeMismatch, QStringLiteral("Parameter %1 is no valid date.").arg(index));
        // The UTF-8 bytes are a temporary that ends with this statement, so SQLITE_TRANSIENT makes
        // SQLite copy them before binding returns.
        rc = sqlite3_bind_text(stmt, index, dateToDbText(dt).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        break;
    }
    case VarType::String: {
        const QByteArray utf8 = v.stringValue().toUtf8();
        rc = sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        throw db::DbError(db::dberr::TypeMismatch,
                      QStringLiteral("Parameter %1 (%2) has no database form.").arg(index).arg(varTypeName(v.type())));
    }
    // A bind error has no connection message here: the text comes from the result code alone and
    // the path is left empty.
    if (rc != SQLITE_OK)
        throw sqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)), QString());
}

// Case-insensitive substring match, so "datetime" and "TIMESTAMP" both count; a column with no
// declared type (an expression) gives null and is never a date.
bool declaredAsDate(const char* declType)
{
    if (!declType)
        return false;
    const QByteArray t = QByteArray(declType).toUpper();
    return t.contains("DATE") || t.contains("TIME");
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" and the 'T' form, seconds fractions
// allowed.
QDateTime parseDbDate(const QString& text)
{
    // Exactly ten characters is a bare date, taken as midnight; longer text keeps its first 19
    // characters with position 10 set to 'T', so both the space and 'T' forms parse and any
    // seconds fraction is dropped.
    if (text.size() == 10)
        return QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    QString iso = text.left(19);
    iso[10] = QLatin1Char('T');
    return QDateTime::fromString(iso, Qt::ISODate);
}

}  // namespace

SqlCipherStatement::SqlCipherStatement(sqlite3* db, const QString& path, const QString& sql, const db::DbParams& params)
    : db_(db), path_(path)
{
    const QByteArray utf8 = translateJetSql(sql).toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* prepared = nullptr;
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &prepared, &tail);
    // Owned before rc is checked, so a handle prepare returned is finalized even when this throws.
    stmt_.reset(prepared);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, path_);
    // Prepare succeeds with no statement for text that is empty or only comments.
    if (!stmt_)
        throw db::DbError(db::dberr::SqlError, QStringLiteral("The SQL text holds no statement."));
    if (!onlyBlanksAndSemicolons(tail))
        throw db::DbError(db::dberr::SqlError, QStringLiteral("The SQL text holds more than one statement; only one is run per call."));
    const int count = sqlite3_bind_parameter_count(stmt_.get());
    for (int i = 1; i <= count; ++i) {
        // SQLite names every parameter except a plain '?', so any non-null name means a form other
        // than '?'.
        if (sqlite3_bind_parameter_name(stmt_.get(), i))
            throw db::DbError(db::dberr::SqlError, QStringLiteral("Only '?' parameters are allowed in the SQL text."));
    }
    if (count != params.size())
        throw db::DbError(db::dberr::TooFewParameters,
                      QStringLiteral("The SQL text expects %1 parameters; %2 were given.").arg(count).arg(params.size()));
    for (int i = 1; i <= count; ++i)
        bindParameter(stmt_.get(), i, params.at(i - 1));
}

void SqlCipherStatement::Finalize::operator()(sqlite3_stmt* stmt) const
{
    sqlite3_finalize(stmt);
}

bool SqlCipherStatement::step()
{
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw sqliteError(db_, rc, path_);
}

QStringList SqlCipherStatement::columnNames() const
{
    QStringList names;
    const int n = sqlite3_column_count(stmt_.get());
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt_.get(), i));
    return names;
}

std::vector<Variant> SqlCipherStatement::row() const
{
    std::vector<Variant> values;
    const int n = sqlite3_column_count(stmt_.get());
    values.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        values.push_back(value(i));
    return values;
}

Variant SqlCipherStatement::value(int column) const
{
    switch (sqlite3_column_type(stmt_.get(), column)) {
    case SQLITE_NULL:
        return Variant::null();
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt_.get(), column);
        // Values fitting 32 bits stay integers; 3000000000 exceeds 2147483647 and comes back as
        // the double 3e9.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return Variant::longValue(std::int32_t(v));
        return Variant::dbl(double(v));
    }
    case SQLITE_FLOAT:
        return Variant::dbl(sqlite3_column_double(stmt_.get(), column));
    default: {
        // Text and blob columns both land here; the explicit byte count keeps embedded NUL bytes.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
        const QString text = QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_.get(), column));
        // Text shorter than ten characters, or text that does not parse, stays a string even in a
        // date column.
        if (declaredAsDate(sqlite3_column_decltype(stmt_.get(), column)) && text.size() >= 10) {
            const QDateTime dt = parseDbDate(text);
            if (dt.isValid())
                return Variant::date(toOleDate(dt));
        }
        return Variant::string(text);
    }
    }
}

}  // namespace qv::platform
