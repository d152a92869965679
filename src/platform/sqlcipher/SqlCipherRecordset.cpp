/*
 * Implements the two recordset kinds on a shared connection. The base keeps the field names and
 * the open flag, and reaches rows through currentRecord, which each subclass supplies. A Snapshot
 * runs its query once into rows_ and moves an index over them. A Dynaset keeps the cleaned query
 * and its parameters and wraps it as a subquery each time it counts, moves to the first record or
 * searches, so those calls see the tables as they are then.
 */
#include "platform/sqlcipher/SqlCipherRecordset.h"

#include "platform/sqlcipher/SqlCipherConnection.h"
#include "platform/sqlcipher/SqlCipherStatement.h"

namespace qv::platform {

namespace {

db::DbError noCurrentRecord()
{
    return db::DbError(db::dberr::NoCurrentRecord, QStringLiteral("No current record."));
}

db::DbError notOnDynaset(const char* operation)
{
    return db::DbError(db::dberr::NotSupported,
                   QStringLiteral("%1 is not offered on a Dynaset; open a Snapshot to walk the records.").arg(QLatin1String(operation)));
}

// The query without the semicolons and blanks that may end it, so that it
// can stand inside parentheses.
QString asSubquery(const QString& sql)
{
    // Example: 'SELECT a FROM t; ;' becomes 'SELECT a FROM t', since a semicolon inside the
    // parentheses of a wrapping query would break it.
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

}  // namespace

// ---- common ------------------------------------------------------------------

SqlCipherRecordsetBase::SqlCipherRecordsetBase(std::shared_ptr<SqlCipherConnection> connection)
    : connection_(std::move(connection))
{
}

bool SqlCipherRecordsetBase::isOpen() const
{
    // Through the second test, closing the database closes every recordset on it.
    return open_ && connection_->isOpen();
}

void SqlCipherRecordsetBase::checkOpen() const
{
    if (!isOpen())
        throw objectClosedError();
}

void SqlCipherRecordsetBase::close()
{
    // Closing twice throws ObjectClosed.
    checkOpen();
    open_ = false;
}

int SqlCipherRecordsetBase::fieldCount() const
{
    checkOpen();
    return int(names_.size());
}

QString SqlCipherRecordsetBase::fieldName(int index) const
{
    checkOpen();
    if (index < 0 || index >= names_.size())
        throw db::DbError(db::dberr::ItemNotFound, QStringLiteral("Item not found in this collection: field %1.").arg(index));
    return names_.at(index);
}

Variant SqlCipherRecordsetBase::field(int index) const
{
    checkOpen();
    const std::vector<Variant>& record = currentRecord();
    if (index < 0 || std::size_t(index) >= record.size())
        throw db::DbError(db::dberr::ItemNotFound, QStringLiteral("Item not found in this collection: field %1.").arg(index));
    return record[std::size_t(index)];
}

Variant SqlCipherRecordsetBase::field(const QString& name) const
{
    checkOpen();
    for (qsizetype i = 0; i < names_.size(); ++i) {
        // Names match without regard to case; with duplicate names the first column wins.
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return field(int(i));
    }
    throw db::DbError(db::dberr::ItemNotFound, QStringLiteral("Item not found in this collection: field '%1'.").arg(name));
}

// ---- Snapshot ----------------------------------------------------------------

SqlCipherSnapshot::SqlCipherSnapshot(std::shared_ptr<SqlCipherConnection> connection, const QString& sql,
                                     const db::DbParams& params)
    : SqlCipherRecordsetBase(std::move(connection))
{
    // The whole result is read here, so later changes to the tables do not show in this recordset.
    SqlCipherStatement stmt(connection_->checkedHandle(), connection_->path, sql, params);
    names_ = stmt.columnNames();
    while (stmt.step())
        rows_.push_back(stmt.row());
}

std::int32_t SqlCipherSnapshot::recordCount()
{
    checkOpen();
    return std::int32_t(rows_.size());
}

bool SqlCipherSnapshot::bof() const
{
    checkOpen();
    return rows_.empty() || position_ < 0;
}

bool SqlCipherSnapshot::eof() const
{
    checkOpen();
    // With no rows, position_ 0 equals rows_.size(), so an empty Snapshot is at BOF and EOF at
    // once.
    return position_ >= qsizetype(rows_.size());
}

void SqlCipherSnapshot::moveTo(qsizetype position)
{
    checkOpen();
    // An empty result has no record to move to; otherwise the position is taken as given, and
    // currentRecord checks it.
    if (rows_.empty())
        throw noCurrentRecord();
    position_ = position;
}

void SqlCipherSnapshot::moveFirst() { moveTo(0); }
void SqlCipherSnapshot::moveLast() { moveTo(qsizetype(rows_.size()) - 1); }

void SqlCipherSnapshot::moveNext()
{
    // Moving past the last record is allowed once: position_ becomes rows_.size(), which is EOF,
    // and a further moveNext throws.
    if (eof())
        throw noCurrentRecord();
    moveTo(position_ + 1);
}

void SqlCipherSnapshot::movePrevious()
{
    // Likewise, moving back from the first record reaches -1, which is BOF, and a further
    // movePrevious throws.
    if (bof())
        throw noCurrentRecord();
    moveTo(position_ - 1);
}

void SqlCipherSnapshot::findFirst(const QString&, const db::DbParams&)
{
    checkOpen();
    throw db::DbError(db::dberr::NotSupported, QStringLiteral("FindFirst is not offered on a Snapshot; open a Dynaset to search."));
}

bool SqlCipherSnapshot::noMatch() const
{
    checkOpen();
    return false;
}

const std::vector<Variant>& SqlCipherSnapshot::currentRecord() const
{
    if (position_ < 0 || position_ >= qsizetype(rows_.size()))
        throw noCurrentRecord();
    return rows_[std::size_t(position_)];
}

// ---- Dynaset -----------------------------------------------------------------

SqlCipherDynaset::SqlCipherDynaset(std::shared_ptr<SqlCipherConnection> connection, const QString& sql,
                                   const db::DbParams& params)
    : SqlCipherRecordsetBase(std::move(connection)), sql_(asSubquery(sql)), params_(params)
{
    // Runs once for the column names and the first record; sql_ has lost its trailing semicolons,
    // so it can later stand as a subquery.
    SqlCipherStatement stmt(connection_->checkedHandle(), connection_->path, sql_, params_);
    names_ = stmt.columnNames();
    if (stmt.step())
        current_ = stmt.row();
}

std::optional<std::vector<Variant>> SqlCipherDynaset::firstRecord(const QString& condition, const db::DbParams& conditionParams)
{
    checkOpen();
    // Example: sql_ 'SELECT * FROM t' with condition 'WHERE (x = ?)' gives 'SELECT * FROM (SELECT
    // * FROM t) WHERE (x = ?) LIMIT 1'. The query's parameters come before the condition's, in the
    // order their placeholders appear.
    const QString sql = QStringLiteral("SELECT * FROM (") + sql_ + QStringLiteral(") ") + condition + QStringLiteral(" LIMIT 1");
    SqlCipherStatement stmt(connection_->checkedHandle(), connection_->path, sql, params_ + conditionParams);
    if (!stmt.step())
        return std::nullopt;
    return stmt.row();
}

std::int32_t SqlCipherDynaset::recordCount()
{
    checkOpen();
    // Counted once and cached; later changes to the tables do not change the count.
    if (!count_) {
        SqlCipherStatement stmt(connection_->checkedHandle(), connection_->path,
                                QStringLiteral("SELECT count(*) FROM (") + sql_ + QStringLiteral(")"), params_);
        count_ = stmt.step() ? stmt.row().front().toLong() : 0;
    }
    return *count_;
}

bool SqlCipherDynaset::bof() const
{
    checkOpen();
    // Without a current record a Dynaset is at BOF and EOF at once; with one, it is at neither.
    return !current_;
}

bool SqlCipherDynaset::eof() const
{
    checkOpen();
    return !current_;
}

void SqlCipherDynaset::moveFirst()
{
    // Reruns the query, so the first record is read anew; an empty result throws NoCurrentRecord
    // and leaves no current record.
    current_ = firstRecord(QString(), {});
    if (!current_)
        throw noCurrentRecord();
}

void SqlCipherDynaset::moveLast()
{
    checkOpen();
    throw notOnDynaset("MoveLast");
}

void SqlCipherDynaset::moveNext()
{
    checkOpen();
    throw notOnDynaset("MoveNext");
}

void SqlCipherDynaset::movePrevious()
{
    checkOpen();
    throw notOnDynaset("MovePrevious");
}

void SqlCipherDynaset::findFirst(const QString& criterion, const db::DbParams& params)
{
    current_ = firstRecord(QStringLiteral("WHERE (") + criterion + QStringLiteral(")"), params);
    // A failed search clears the current record, so field reads then throw NoCurrentRecord.
    noMatch_ = !current_.has_value();
}

bool SqlCipherDynaset::noMatch() const
{
    checkOpen();
    return noMatch_;
}

const std::vector<Variant>& SqlCipherDynaset::currentRecord() const
{
    if (!current_)
        throw noCurrentRecord();
    return *current_;
}

}  // namespace qv::platform
