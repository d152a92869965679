#include "platform/sqlcipher/SqlCipherRegistryStore.h"

#include "platform/sqlcipher/SqlCipherConnection.h"
#include "platform/sqlcipher/SqlCipherStatement.h"
#include "registry/RegistryRoots.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>

namespace qv::platform {

using registry::RegKey;
using registry::RegStatus;

namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS reg_keys (root INTEGER NOT NULL, folded TEXT NOT NULL, parent TEXT NOT NULL,"
    " name TEXT NOT NULL, PRIMARY KEY (root, folded))",
    "CREATE INDEX IF NOT EXISTS reg_keys_parent ON reg_keys (root, parent, folded)",
    "CREATE TABLE IF NOT EXISTS reg_values (root INTEGER NOT NULL, key TEXT NOT NULL, folded TEXT NOT NULL,"
    " name TEXT NOT NULL, data TEXT NOT NULL, PRIMARY KEY (root, key, folded))",
};

QString folded(const QString& s) { return s.toCaseFolded(); }

bool validLevel(const QString& level)
{
    return !level.isEmpty() && level.size() <= SqlCipherRegistryStore::kMaxKeyLevel && !level.contains(QChar(0));
}

// The empty path (the root) or levels that are each valid.
bool validPath(const QString& path)
{
    if (path.isEmpty())
        return true;
    for (const QString& level : path.split(QLatin1Char('\\')))
        if (!validLevel(level))
            return false;
    return true;
}

bool validValueName(const QString& name) { return name.size() <= SqlCipherRegistryStore::kMaxValueName && !name.contains(QChar(0)); }

QString childPath(const QString& parent, const QString& name)
{
    return parent.isEmpty() ? name : parent + QLatin1Char('\\') + name;
}

// The rows of one statement.
std::vector<std::vector<Variant>> query(SqlCipherConnection& c, const char* sql, const db::DbParams& params)
{
    SqlCipherStatement statement(c.checkedHandle(), c.path, QString::fromLatin1(sql), params);
    std::vector<std::vector<Variant>> rows;
    while (statement.step())
        rows.push_back(statement.row());
    return rows;
}

void exec(SqlCipherConnection& c, const char* sql, const db::DbParams& params = {}) { query(c, sql, params); }

Variant text(const QString& s) { return Variant::string(s); }
Variant number(std::int32_t n) { return Variant::longValue(n); }

bool keyExists(SqlCipherConnection& c, std::int32_t root, const QString& path)
{
    if (path.isEmpty())
        return true;
    return !query(c, "SELECT 1 FROM reg_keys WHERE root = ? AND folded = ?", {number(root), text(folded(path))}).empty();
}

bool hasSubkeys(SqlCipherConnection& c, std::int32_t root, const QString& path)
{
    return !query(c, "SELECT 1 FROM reg_keys WHERE root = ? AND parent = ? LIMIT 1", {number(root), text(folded(path))})
                .empty();
}

// Runs one statement of a transaction; the connection's own error when it
// fails.
void execOrThrow(sqlite3* db, const char* sql, const QString& path)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, path);
}

}  // namespace

SqlCipherRegistryStore::SqlCipherRegistryStore(QString path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout)
{
}

SqlCipherRegistryStore::~SqlCipherRegistryStore() = default;

SqlCipherConnection& SqlCipherRegistryStore::connection()
{
    if (connection_)
        return *connection_;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path_).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    auto opened = std::make_unique<SqlCipherConnection>(handle, path_, false, PasswordDigest::of(QString()));
    if (rc != SQLITE_OK)
        throw sqliteError(handle, rc, path_);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, int(busyTimeout_.count()));
    // The schema check reads the file: a file that is no database fails here.
    if (query(*opened, "SELECT count(*) FROM sqlite_master WHERE name = 'reg_values'", {}).at(0).at(0).toLong() == 0) {
        execOrThrow(handle, "BEGIN IMMEDIATE", path_);
        for (const char* statement : kSchema)
            exec(*opened, statement);
        execOrThrow(handle, "COMMIT", path_);
    }
    connection_ = std::move(opened);
    return *connection_;
}

RegStatus SqlCipherRegistryStore::run(bool write, const std::function<RegStatus(SqlCipherConnection&)>& work)
{
    try {
        SqlCipherConnection& c = connection();
        execOrThrow(c.handle, write ? "BEGIN IMMEDIATE" : "BEGIN", path_);
        const RegStatus status = work(c);
        execOrThrow(c.handle, status == RegStatus::Ok ? "COMMIT" : "ROLLBACK", path_);
        return status;
    } catch (const db::DbError& e) {
        // Closing rolls back what the transaction did.
        connection_.reset();
        lastFailure_ = QStringLiteral("registry store %1: %2").arg(path_, e.description());
        return RegStatus::StoreFailure;
    }
}

RegStatus SqlCipherRegistryStore::openKey(std::int32_t root, const QString& path, registry::RegAccess access, RegKey& key)
{
    if (!registry::isPlatformRoot(root) || !validPath(path))
        return RegStatus::Refused;
    const RegStatus status = run(false, [&](SqlCipherConnection& c) {
        return keyExists(c, root, path) ? RegStatus::Ok : RegStatus::NotFound;
    });
    if (status == RegStatus::Ok)
        key = RegKey{root, path, access, true};
    return status;
}

RegStatus SqlCipherRegistryStore::enumKey(const RegKey& key, int index, QString& name)
{
    return run(false, [&](SqlCipherConnection& c) {
        const auto rows = query(c, "SELECT name FROM reg_keys WHERE root = ? AND parent = ? ORDER BY folded LIMIT 1 OFFSET ?",
                                {number(key.root), text(folded(key.path)), number(index)});
        if (rows.empty())
            return RegStatus::NoMoreItems;
        name = rows.front().front().toText();
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::enumValue(const RegKey& key, int index, QString& name, QString& data)
{
    return run(false, [&](SqlCipherConnection& c) {
        const auto rows =
            query(c, "SELECT name, data FROM reg_values WHERE root = ? AND key = ? ORDER BY folded LIMIT 1 OFFSET ?",
                  {number(key.root), text(folded(key.path)), number(index)});
        if (rows.empty())
            return RegStatus::NoMoreItems;
        name = rows.front().at(0).toText();
        data = rows.front().at(1).toText();
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::queryValue(const RegKey& key, const QString& name, QString& data)
{
    if (!validValueName(name))
        return RegStatus::Refused;
    return run(false, [&](SqlCipherConnection& c) {
        const auto rows = query(c, "SELECT data FROM reg_values WHERE root = ? AND key = ? AND folded = ?",
                                {number(key.root), text(folded(key.path)), text(folded(name))});
        if (rows.empty())
            return RegStatus::NotFound;
        data = rows.front().front().toText();
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::setValue(const RegKey& key, const QString& name, const QString& data)
{
    if (!validValueName(name))
        return RegStatus::Refused;
    return run(true, [&](SqlCipherConnection& c) {
        // A key another process deleted since it was opened takes no value.
        if (!keyExists(c, key.root, key.path))
            return RegStatus::NotFound;
        // A value written again keeps the spelling of its name.
        exec(c, "UPDATE reg_values SET data = ? WHERE root = ? AND key = ? AND folded = ?",
             {text(data), number(key.root), text(folded(key.path)), text(folded(name))});
        if (sqlite3_changes(c.handle) == 0)
            exec(c, "INSERT INTO reg_values (root, key, folded, name, data) VALUES (?, ?, ?, ?, ?)",
                 {number(key.root), text(folded(key.path)), text(folded(name)), text(name), text(data)});
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::createKey(const RegKey& parent, const QString& name)
{
    if (!validLevel(name))
        return RegStatus::Refused;
    const QString path = childPath(parent.path, name);
    return run(true, [&](SqlCipherConnection& c) {
        if (!keyExists(c, parent.root, parent.path))
            return RegStatus::NotFound;
        exec(c, "INSERT OR IGNORE INTO reg_keys (root, folded, parent, name) VALUES (?, ?, ?, ?)",
             {number(parent.root), text(folded(path)), text(folded(parent.path)), text(name)});
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::deleteKey(std::int32_t root, const QString& path)
{
    if (!registry::isPlatformRoot(root) || path.isEmpty() || !validPath(path))
        return RegStatus::Refused;
    return run(true, [&](SqlCipherConnection& c) {
        if (!keyExists(c, root, path))
            return RegStatus::NotFound;
        if (hasSubkeys(c, root, path))
            return RegStatus::Refused;
        exec(c, "DELETE FROM reg_values WHERE root = ? AND key = ?", {number(root), text(folded(path))});
        exec(c, "DELETE FROM reg_keys WHERE root = ? AND folded = ?", {number(root), text(folded(path))});
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::deleteValue(const RegKey& key, const QString& name)
{
    if (!validValueName(name))
        return RegStatus::Refused;
    return run(true, [&](SqlCipherConnection& c) {
        exec(c, "DELETE FROM reg_values WHERE root = ? AND key = ? AND folded = ?",
             {number(key.root), text(folded(key.path)), text(folded(name))});
        return sqlite3_changes(c.handle) > 0 ? RegStatus::Ok : RegStatus::NotFound;
    });
}

void SqlCipherRegistryStore::closeKey(RegKey& key) { key.isOpen = false; }

}  // namespace qv::platform
