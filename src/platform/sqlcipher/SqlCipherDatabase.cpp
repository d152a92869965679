/*
 * Carries the suite's database calls onto a shared SqlCipherConnection. Queries become Snapshot or
 * Dynaset recordsets, statements run through SqlCipherStatement, and transactions are plain BEGIN,
 * COMMIT and ROLLBACK texts. Calls that use the handle take it through checkedHandle, so a closed
 * connection yields ObjectClosed.
 */
#include "platform/sqlcipher/SqlCipherDatabase.h"

#include "platform/sqlcipher/SqlCipherConnection.h"
#include "platform/sqlcipher/SqlCipherKey.h"
#include "platform/sqlcipher/SqlCipherRecordset.h"
#include "platform/sqlcipher/SqlCipherStatement.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace qv::platform {

SqlCipherDatabase::SqlCipherDatabase(std::shared_ptr<SqlCipherConnection> connection)
    : connection_(std::move(connection))
{
}

QString SqlCipherDatabase::name() const
{
    return connection_->path;
}

db::RecordsetPtr SqlCipherDatabase::openRecordset(const QString& sql, const db::DbParams& params, db::RecordsetType type)
{
    // Checked here so that a closed database fails with ObjectClosed before a recordset is built.
    connection_->checkedHandle();
    if (type == db::RecordsetType::Snapshot)
        return std::make_shared<SqlCipherSnapshot>(connection_, sql, params);
    return std::make_shared<SqlCipherDynaset>(connection_, sql, params);
}

std::int32_t SqlCipherDatabase::execute(const QString& sql, const db::DbParams& params)
{
    sqlite3* db = connection_->checkedHandle();
    SqlCipherStatement stmt(db, connection_->path, sql, params);
    // Steps until the statement is done; the count comes from sqlite3_changes, the rows changed by
    // the last completed INSERT, UPDATE or DELETE on the connection.
    while (stmt.step()) {
    }
    return sqlite3_changes(db);
}

void SqlCipherDatabase::run(const char* sql)
{
    sqlite3* db = connection_->checkedHandle();
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, connection_->path);
}

void SqlCipherDatabase::beginTrans() { run("BEGIN"); }
void SqlCipherDatabase::commitTrans() { run("COMMIT"); }
void SqlCipherDatabase::rollback() { run("ROLLBACK"); }

void SqlCipherDatabase::newPassword(const QString& oldPassword, const QString& newPassword)
{
    sqlite3* db = connection_->checkedHandle();
    if (!connection_->encrypted)
        throw db::DbError(db::dberr::NotSupported, QStringLiteral("'%1' is a plain database file; it cannot be given a password here.").arg(connection_->path));
    if (newPassword.isEmpty())
        throw db::DbError(db::dberr::NotSupported, QStringLiteral("An encrypted database keeps a password; an empty one is not taken."));
    // These checks run before any key change, so a plain file, an empty new password or a wrong
    // old one leave the file as it is.
    if (!connection_->keyDigest.matches(oldPassword))
        throw db::DbError(db::dberr::NotValidPassword, QStringLiteral("Not a valid password for '%1'.").arg(connection_->path));
    SecretBytes key(newPassword);
    const int rc = sqlite3_rekey(db, key.data(), key.size());
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, connection_->path);
    // The digest is replaced only after the rekey succeeded, so a failed rekey leaves it matching
    // the key the file still has.
    connection_->keyDigest = PasswordDigest::of(newPassword);
}

bool SqlCipherDatabase::isOpen() const
{
    return connection_->isOpen();
}

void SqlCipherDatabase::close()
{
    // Closing a closed database throws ObjectClosed; the close reaches every recordset sharing
    // this connection.
    connection_->checkedHandle();
    connection_->close();
}

}  // namespace qv::platform
