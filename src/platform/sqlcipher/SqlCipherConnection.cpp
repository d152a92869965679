/*
 * Closes the shared connection and turns SQLite result codes into the suite's db::DbError kinds.
 * sqliteError prefers the connection's extended code and message, then maps the primary code to an
 * error kind whose text names the file.
 */
#include "platform/sqlcipher/SqlCipherConnection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace qv::platform {

void SqlCipherConnection::close()
{
    if (!handle)
        return;
    // An open transaction is rolled back explicitly, so pending changes are dropped before the
    // handle is released.
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
    // Clearing the handle makes a second close return at once, and makes checkedHandle throw
    // ObjectClosed for every holder of this connection.
    handle = nullptr;
}

sqlite3* SqlCipherConnection::checkedHandle() const
{
    if (!handle)
        throw objectClosedError();
    return handle;
}

db::DbError objectClosedError()
{
    return db::DbError(db::dberr::ObjectClosed, QStringLiteral("Object invalid or no longer set: the database or recordset is closed."));
}

db::DbError sqliteError(sqlite3* db, int rc, const QString& path)
{
    // Without a connection the code and text come from rc alone; an extended code of 0 also falls
    // back to rc.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return sqliteError(code ? code : rc, message, path);
}

db::DbError sqliteError(int rc, const QString& message, const QString& path)
{
    const QString why = QStringLiteral(" (") + message + QStringLiteral(")");
    // Masking keeps the primary code, so an extended code such as SQLITE_BUSY_SNAPSHOT (517) maps
    // like SQLITE_BUSY (5).
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return db::DbError(db::dberr::FileInUse, QStringLiteral("Could not use '%1'; file already in use.").arg(path) + why);
    case SQLITE_NOTADB:
        // A wrong key and a foreign file look the same to SQLCipher, so this one error covers both
        // and leaves out the engine's message.
        return db::DbError(db::dberr::NotValidPassword,
                       QStringLiteral("Not a valid password for '%1', or the file is not a database.").arg(path));
    case SQLITE_CORRUPT:
        return db::DbError(db::dberr::UnrecognizedFormat, QStringLiteral("Unrecognized database format '%1': the file is damaged.").arg(path) + why);
    case SQLITE_READONLY:
        return db::DbError(db::dberr::ReadOnly, QStringLiteral("Cannot update: '%1' is open read-only or may not be written.").arg(path) + why);
    case SQLITE_CONSTRAINT:
        return db::DbError(db::dberr::DuplicateValue, QStringLiteral("The change was refused by a rule of the table.") + why);
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return db::DbError(db::dberr::DiskError, QStringLiteral("Disk or network error on '%1'.").arg(path) + why);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return db::DbError(db::dberr::CannotOpen, QStringLiteral("Could not open '%1'.").arg(path) + why);
    case SQLITE_ERROR:
        return db::DbError(db::dberr::SqlError, QStringLiteral("The SQL statement could not be run") + why);
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
        return db::DbError(db::dberr::TypeMismatch, QStringLiteral("Data type mismatch") + why);
    default:
        return db::DbError(db::dberr::EngineError, QStringLiteral("Database engine error on '%1'.").arg(path) + why);
    }
}

}  // namespace qv::platform
