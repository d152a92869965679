#pragma once
// One open SQLCipher connection, shared by a database object and its
// recordsets: when the database is closed, the recordsets see it.

#include "db/DbError.h"
#include "platform/sqlcipher/SqlCipherKey.h"

#include <QString>

struct sqlite3;

namespace qv::platform {

struct SqlCipherConnection {
    SqlCipherConnection(sqlite3* h, QString p, bool enc, PasswordDigest key)
        : handle(h), path(std::move(p)), encrypted(enc), keyDigest(std::move(key))
    {
    }
    ~SqlCipherConnection() { close(); }
    SqlCipherConnection(const SqlCipherConnection&) = delete;
    SqlCipherConnection& operator=(const SqlCipherConnection&) = delete;

    bool isOpen() const { return handle != nullptr; }
    // Rolls back an open transaction and closes; a second call does nothing.
    void close();
    // The handle of an open connection; db::DbError ObjectClosed otherwise.
    sqlite3* checkedHandle() const;

    sqlite3* handle;
    QString path;
    bool encrypted;  // false: a plain SQLite file
    PasswordDigest keyDigest;  // of the password the file is encrypted with
};

// The db::DbError for the result code rc of the connection db (its message and
// extended code), for the file at path.
db::DbError sqliteError(sqlite3* db, int rc, const QString& path);
// The same for a result code without a connection to ask.
db::DbError sqliteError(int rc, const QString& message, const QString& path);

db::DbError objectClosedError();

}  // namespace qv::platform
