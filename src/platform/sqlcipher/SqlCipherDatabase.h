/*
 * Declares the db::Database implementation over one shared SQLCipher connection; the recordsets it
 * opens share that connection, so closing the database closes them too.
 */
#pragma once
// A database on one SQLCipher connection (see DatabaseEngine.h).

#include "db/DatabaseEngine.h"

#include <memory>

namespace qv::platform {

struct SqlCipherConnection;

class SqlCipherDatabase : public db::Database {
public:
    explicit SqlCipherDatabase(std::shared_ptr<SqlCipherConnection> connection);

    QString name() const override;
    db::RecordsetPtr openRecordset(const QString& sql, const db::DbParams& params, db::RecordsetType type) override;
    std::int32_t execute(const QString& sql, const db::DbParams& params) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollback() override;
    void newPassword(const QString& oldPassword, const QString& newPassword) override;
    bool isOpen() const override;
    void close() override;

private:
    // Runs one SQL text without parameters; a failing result becomes a db::DbError.
    void run(const char* sql);

    std::shared_ptr<SqlCipherConnection> connection_;
};

}  // namespace qv::platform
