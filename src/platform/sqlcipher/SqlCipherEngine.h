#pragma once
// The database engine on SQLCipher (Debian libsqlcipher): encrypted SQLite
// files keyed with the connect text's password; plain SQLite files open too.
//
// Locks: the open itself does not wait for a lock (a locked file fails at
// once with FileInUse, and the caller's retry decides how long to wait).
// Statements on an open database wait up to statementBusyTimeout for another
// process's lock before they fail with FileInUse, the way the former engine
// retried its page locks. An exclusive open holds the file's exclusive lock
// until it is closed.

#include "db/DatabaseEngine.h"

#include <chrono>
#include <memory>
#include <vector>

namespace qv::platform {

struct SqlCipherConnection;

class SqlCipherEngine : public db::DatabaseEngine {
public:
    static constexpr std::chrono::milliseconds kDefaultStatementBusyTimeout{250};

    explicit SqlCipherEngine(std::chrono::milliseconds statementBusyTimeout = kDefaultStatementBusyTimeout);

    db::DatabasePtr openDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect) override;
    db::DatabasePtr createDatabase(const QString& path, const QString& connect) override;
    void idle(db::IdleOption option) override;

private:
    std::shared_ptr<SqlCipherConnection> openConnection(const QString& path, int flags, const QString& password, bool encrypted);
    db::DatabasePtr keep(std::shared_ptr<SqlCipherConnection> connection);

    std::chrono::milliseconds statementBusyTimeout_;
    // Every connection this engine opened, for the idle call.
    std::vector<std::weak_ptr<SqlCipherConnection>> connections_;
};

}  // namespace qv::platform
