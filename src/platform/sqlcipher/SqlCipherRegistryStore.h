#pragma once
// The registry on Linux: one SQLite file (opened through SQLCipher without
// a key) that any number of server processes of the user share.
//
// - Keys are rows (root, path) and values rows (root, key path, name,
//   data), all text. Paths and names are matched case-insensitively with
//   Unicode case folding ("Ä" finds "ä"); the spelling a key or value
//   was created with is what enumeration gives back. (Qt's simple folding:
//   "ß" does not match "SS".)
// - Every call is its own short transaction; writes take the write lock at
//   once (BEGIN IMMEDIATE) and wait up to busyTimeout for another process
//   that holds it. Nothing stays open between calls but the connection.
// - The schema is created on first use; the folder of the file must exist.
// - Refused (RegStatus::Refused): a root other than the seven predefined
//   ones, a path with an empty level or a level longer than 255 characters,
//   a name holding a NUL character, a value name longer than 16383
//   characters, deleting a key that has subkeys or the root itself.
// - A file that is not a database, is damaged, cannot be opened, or stays
//   locked longer than the busy timeout gives RegStatus::StoreFailure with
//   the reason in lastFailure(); the connection is closed then, so the next
//   call opens the file afresh.

#include "registry/RegistryStore.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace qv::platform {

struct SqlCipherConnection;

class SqlCipherRegistryStore : public registry::RegistryStore {
public:
    static constexpr int kMaxKeyLevel = 255;
    static constexpr int kMaxValueName = 16383;

    explicit SqlCipherRegistryStore(QString path, std::chrono::milliseconds busyTimeout = std::chrono::seconds(10));
    ~SqlCipherRegistryStore() override;

    registry::RegStatus openKey(std::int32_t root, const QString& path, registry::RegAccess access,
                                registry::RegKey& key) override;
    registry::RegStatus enumKey(const registry::RegKey& key, int index, QString& name) override;
    registry::RegStatus enumValue(const registry::RegKey& key, int index, QString& name, QString& data) override;
    registry::RegStatus queryValue(const registry::RegKey& key, const QString& name, QString& data) override;
    registry::RegStatus setValue(const registry::RegKey& key, const QString& name, const QString& data) override;
    registry::RegStatus createKey(const registry::RegKey& parent, const QString& name) override;
    registry::RegStatus deleteKey(std::int32_t root, const QString& path) override;
    registry::RegStatus deleteValue(const registry::RegKey& key, const QString& name) override;
    void closeKey(registry::RegKey& key) override;
    QString lastFailure() const override { return lastFailure_; }

private:
    // Runs `work` on the open connection (opening it and creating the schema
    // first when needed) inside a transaction; a db::DbError becomes
    // StoreFailure and closes the connection.
    registry::RegStatus run(bool write, const std::function<registry::RegStatus(SqlCipherConnection&)>& work);
    SqlCipherConnection& connection();

    QString path_;
    std::chrono::milliseconds busyTimeout_;
    std::unique_ptr<SqlCipherConnection> connection_;
    QString lastFailure_;
};

}  // namespace qv::platform
