/*
 * Opens and creates SQLCipher database files and keeps weak references to their connections for
 * idle. openDatabase checks the file, tells plain from encrypted by its header, and opens and keys
 * the connection through openConnection. It proves the key by a first read, optionally takes the
 * exclusive lock, and hands the connection to keep. keep sets the statement busy timeout and wraps
 * the connection in a SqlCipherDatabase. createDatabase takes the same route with the create flag,
 * keyed only when a password is given.
 */
#include "platform/sqlcipher/SqlCipherEngine.h"

#include "platform/sqlcipher/ConnectText.h"
#include "platform/sqlcipher/SqlCipherConnection.h"
#include "platform/sqlcipher/SqlCipherDatabase.h"
#include "platform/sqlcipher/SqlCipherKey.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qv::platform {

namespace {

// What can be told about the file before the engine opens it: the engine
// would create a missing file and take an empty one as a new database.
void checkExistingFile(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        throw db::DbError(db::dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    if (fi.isDir())
        throw db::DbError(db::dberr::CannotOpen, QStringLiteral("Could not open '%1': it is a folder.").arg(path));
    if (fi.size() == 0)
        throw db::DbError(db::dberr::UnrecognizedFormat, QStringLiteral("Unrecognized database format '%1': the file is empty.").arg(path));
}

void holdExclusiveLock(sqlite3* db, const QString& path)
{
    // locking_mode=EXCLUSIVE alone takes no lock. BEGIN EXCLUSIVE takes it, and in this mode
    // SQLite keeps it after COMMIT until the connection closes.
    for (const char* sql : {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "COMMIT"}) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw sqliteError(db, rc, path);
    }
}

}  // namespace

SqlCipherEngine::SqlCipherEngine(std::chrono::milliseconds statementBusyTimeout)
    : statementBusyTimeout_(statementBusyTimeout)
{
}

std::shared_ptr<SqlCipherConnection> SqlCipherEngine::openConnection(const QString& path, int flags, const QString& password,
                                                              bool encrypted)
{
    sqlite3* handle = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, and that handle carries the error
    // message for sqliteError.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    // The connection owns the handle from here on, also when opening failed.
    auto connection = std::make_shared<SqlCipherConnection>(handle, path, encrypted,
                                                            PasswordDigest::of(encrypted ? password : QString()));
    if (rc != SQLITE_OK)
        throw sqliteError(handle, rc, path);
    // Extended codes let sqliteError report the precise engine code in its message.
    sqlite3_extended_result_codes(handle, 1);
    if (encrypted) {
        // The key goes on before any read, since SQLCipher decrypts pages from the first access
        // on.
        const int keyed = applyKey(handle, password);
        if (keyed != SQLITE_OK)
            throw sqliteError(handle, keyed, path);
    }
    // A zero timeout makes the open and its checks fail at once on a locked file; keep raises the
    // timeout afterwards.
    sqlite3_busy_timeout(handle, 0);
    return connection;
}

db::DatabasePtr SqlCipherEngine::keep(std::shared_ptr<SqlCipherConnection> connection)
{
    sqlite3_busy_timeout(connection->handle, int(statementBusyTimeout_.count()));
    // Dropping expired entries keeps the list from growing with every open over the engine's life.
    std::erase_if(connections_, [](const auto& w) { return w.expired(); });
    connections_.push_back(connection);
    return std::make_shared<SqlCipherDatabase>(std::move(connection));
}

db::DatabasePtr SqlCipherEngine::openDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect)
{
    checkExistingFile(path);
    // A plain file needs no password; any password given is then ignored.
    const bool encrypted = !hasPlainHeader(path);
    // Neither flag includes SQLITE_OPEN_CREATE, so a file removed after the check is not
    // recreated.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    auto connection = openConnection(path, flags, connectPassword(connect), encrypted);
    // Opening succeeds even with a wrong key; only this first read finds out, and it throws.
    verifyReadable(connection->handle, path);
    if (exclusive)
        holdExclusiveLock(connection->handle, path);
    return keep(std::move(connection));
}

db::DatabasePtr SqlCipherEngine::createDatabase(const QString& path, const QString& connect)
{
    if (QFileInfo::exists(path))
        throw db::DbError(db::dberr::DatabaseExists, QStringLiteral("Database already exists: '%1'.").arg(path));
    const QString password = connectPassword(connect);
    // An empty password makes a plain SQLite file.
    auto connection = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, password, !password.isEmpty());
    // Writes the first page, so the file exists with its encryption.
    const int rc = sqlite3_exec(connection->handle, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(connection->handle, rc, path);
    return keep(std::move(connection));
}

void SqlCipherEngine::idle(db::IdleOption option)
{
    for (const auto& weak : connections_) {
        const auto connection = weak.lock();
        if (!connection || !connection->isOpen())
            continue;
        sqlite3* db = connection->handle;
        // Idle options other than these two do nothing here.
        if (option == db::IdleOption::FreeLocks) {
            // A statement left half-read keeps its read lock; a reset lets go.
            for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
                sqlite3_reset(s);
        } else if (option == db::IdleOption::RefreshCache) {
            const int rc = sqlite3_db_release_memory(db);
            if (rc != SQLITE_OK)
                throw sqliteError(db, rc, connection->path);
        }
    }
}

}  // namespace qv::platform
