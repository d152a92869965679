#include "platform/sqlcipher/SqlCipherRegistryStore.h"

#include "core/Tasks.h"
#include "platform/sqlcipher/SqlCipherConnection.h"
#include "platform/sqlcipher/SqlCipherStatement.h"
#include "registry/RegistryRoots.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// The empty path (the root) or up to kMaxKeyDepth levels that are each
// valid. The depth is counted first: a hostile path of a million levels is
// not split into a million texts.
qsizetype depthOf(const QString& path) { return path.isEmpty() ? 0 : path.count(QLatin1Char('\\')) + 1; }

bool validPath(const QString& path)
{
    if (depthOf(path) > registry::kMaxKeyDepth)
        return false;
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

// Changes the data of a value that is there, in a key that is there (the
// key's folded path "" is the root); true when it did.
bool updateValue(SqlCipherConnection& c, const Variant& root, const Variant& keyPath, const Variant& name, const QString& data)
{
    exec(c,
         "UPDATE reg_values SET data = ? WHERE root = ? AND key = ? AND folded = ?"
         " AND (? = '' OR EXISTS (SELECT 1 FROM reg_keys WHERE root = ? AND folded = ?))",
         {text(data), root, keyPath, name, keyPath, root, keyPath});
    return sqlite3_changes(c.handle) > 0;
}

// The folded paths below a key's folded path p are exactly the texts from
// p + "\" up to, not including, p + "]": in UTF-8 (SQLite's default for a
// new file, compared byte by byte) "\" and "]" are single bytes next to each
// other that occur in no other character, so the texts between are those
// that go on with "\" after p. A tree is one index range, whatever its depth.
struct Below {
    explicit Below(const QString& foldedPath)
        : from(text(foldedPath + QLatin1Char('\\'))), to(text(foldedPath + QLatin1Char(']')))
    {
    }
    Variant from, to;
};

bool isBusy(const db::DbError& e) { return e.number() == db::dberr::FileInUse; }

// Runs one statement of a transaction; the connection's own error when it
// fails.
void execOrThrow(sqlite3* db, const char* sql, const QString& path)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, path);
}

}  // namespace

// Runs the checkpoints asked for on a thread of its own (see the header).
class SqlCipherRegistryStore::Checkpointer {
public:
    explicit Checkpointer(const QString& path) : path_(QFile::encodeName(path)) {}
    ~Checkpointer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Asks for a checkpoint; the requests that come while one runs make one
    // more.
    void request()
    {
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        if (thread_.joinable())
            wake_.notify_one();
        else
            thread_ = std::thread([this] { run(); });
    }

private:
    void run()
    {
        sqlite3* db = nullptr;
        while (nextRequest()) {
            if (!db && sqlite3_open_v2(path_.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db);
                db = nullptr;
                continue;  // tried again on the next request
            }
            sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
            // This thread may wait: for the writers in a checkpoint that
            // holds them off (below).
            sqlite3_busy_timeout(db, 2000);
            checkpoint(db);
        }
        sqlite3_close_v2(db);
    }
    // What this cannot copy now (a checkpoint of another process running, a
    // damaged file) waits for the next request, a commit later.
    static void checkpoint(sqlite3* db)
    {
        // Waits for no reader or writer.
        int logPages = 0, copied = 0;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied) != SQLITE_OK)
            return;
        // The log starts afresh only with a commit that finds it all copied:
        // writes that go on all the time would make it longer for ever. Such
        // a long log is copied with the writers held off; they wait as for
        // any other writer (suspended: see run()).
        if (copied < logPages && logPages >= kLongLogPages)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    }
    // Waits for a request; false when the store is going.
    bool nextRequest()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        requested_ = false;
        return !stopping_;
    }

    const QByteArray path_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
};

SqlCipherRegistryStore::SqlCipherRegistryStore(QString path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout)
{
}

SqlCipherRegistryStore::~SqlCipherRegistryStore() = default;

int SqlCipherRegistryStore::logGrew(void* store, sqlite3*, const char*, int pages)
{
    if (pages >= kCheckpointPages) {
        auto* self = static_cast<SqlCipherRegistryStore*>(store);
        if (!self->checkpointer_)
            self->checkpointer_ = std::make_unique<Checkpointer>(self->path_);
        self->checkpointer_->request();
    }
    return SQLITE_OK;
}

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
    if (observer_)
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &SqlCipherRegistryStore::traceStatement, this);
    // A file that cannot change its journal (read-only, or not a database:
    // the schema check below says so) keeps the one it has.
    const int journal = sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if ((journal & 0xFF) == SQLITE_BUSY)
        throw sqliteError(handle, journal, path_);
    execOrThrow(handle, "PRAGMA synchronous = NORMAL", path_);
    // In place of SQLite's own checkpoints, which would run in the commit.
    sqlite3_wal_hook(handle, &SqlCipherRegistryStore::logGrew, this);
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

RegStatus SqlCipherRegistryStore::run(Transaction transaction, const Work& work)
{
    // Writers hold the lock for a few statements, so the first pauses are
    // short; the bound keeps a stopped process from holding a call for ever.
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout_;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        try {
            return attempt(transaction, work);
        } catch (const db::DbError& e) {
            if (!isBusy(e))
                return fail(e.description());
        }
        abandonTransaction();
        if (std::chrono::steady_clock::now() >= deadline)
            return fail(QStringLiteral("another process kept it locked for more than %1 ms").arg(busyTimeout_.count()));
        if (!tasks::sleepFor(pause))
            return fail(QStringLiteral("the call waiting for its lock was abandoned (its client left)"));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

RegStatus SqlCipherRegistryStore::attempt(Transaction transaction, const Work& work)
{
    SqlCipherConnection& c = connection();
    if (transaction == Transaction::OneStatement)
        return work(c);
    execOrThrow(c.handle, "BEGIN IMMEDIATE", path_);
    const RegStatus status = work(c);
    execOrThrow(c.handle, status == RegStatus::Ok ? "COMMIT" : "ROLLBACK", path_);
    return status;
}

void SqlCipherRegistryStore::abandonTransaction()
{
    if (connection_ && !sqlite3_get_autocommit(connection_->handle)
        && sqlite3_exec(connection_->handle, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        connection_.reset();
}

RegStatus SqlCipherRegistryStore::fail(const QString& why)
{
    // Closing rolls back what a transaction did.
    connection_.reset();
    lastFailure_ = QStringLiteral("registry store %1: %2").arg(path_, why);
    return RegStatus::StoreFailure;
}

void SqlCipherRegistryStore::observeStatements(StatementObserver observer)
{
    observer_ = std::move(observer);
    if (connection_)
        sqlite3_trace_v2(connection_->handle, observer_ ? SQLITE_TRACE_STMT : 0, &SqlCipherRegistryStore::traceStatement, this);
}

int SqlCipherRegistryStore::traceStatement(unsigned, void* store, void*, void* sql)
{
    const auto* self = static_cast<SqlCipherRegistryStore*>(store);
    if (self->observer_)
        self->observer_(QString::fromUtf8(static_cast<const char*>(sql)));
    return 0;
}

RegStatus SqlCipherRegistryStore::openKey(std::int32_t root, const QString& path, registry::RegAccess access, RegKey& key)
{
    if (!registry::isPlatformRoot(root) || !validPath(path))
        return RegStatus::Refused;
    const RegStatus status = run(Transaction::OneStatement, [&](SqlCipherConnection& c) {
        return keyExists(c, root, path) ? RegStatus::Ok : RegStatus::NotFound;
    });
    if (status == RegStatus::Ok)
        key = RegKey{root, path, access, true};
    return status;
}

RegStatus SqlCipherRegistryStore::listKeys(const RegKey& key, QStringList& names)
{
    return run(Transaction::OneStatement, [&](SqlCipherConnection& c) {
        QStringList found;
        for (const auto& row : query(c, "SELECT name FROM reg_keys WHERE root = ? AND parent = ? ORDER BY folded",
                                     {number(key.root), text(folded(key.path))}))
            found << row.front().toText();
        names = std::move(found);
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::listValues(const RegKey& key, QStringList& names, QStringList& data)
{
    return run(Transaction::OneStatement, [&](SqlCipherConnection& c) {
        QStringList foundNames, foundData;
        for (const auto& row : query(c, "SELECT name, data FROM reg_values WHERE root = ? AND key = ? ORDER BY folded",
                                     {number(key.root), text(folded(key.path))})) {
            foundNames << row.at(0).toText();
            foundData << row.at(1).toText();
        }
        names = std::move(foundNames);
        data = std::move(foundData);
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::queryValue(const RegKey& key, const QString& name, QString& data)
{
    if (!validValueName(name))
        return RegStatus::Refused;
    return run(Transaction::OneStatement, [&](SqlCipherConnection& c) {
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
    // A value written again keeps the spelling of its name; a key another
    // process deleted since it was opened takes no value. Most writes change
    // a value that is there: one statement, which checks the key as it
    // writes. A new value is added in a transaction of its own.
    const Variant root = number(key.root), keyPath = text(folded(key.path)), valueName = text(folded(name));
    const RegStatus changed = run(Transaction::OneStatement, [&](SqlCipherConnection& c) {
        return updateValue(c, root, keyPath, valueName, data) ? RegStatus::Ok : RegStatus::NotFound;
    });
    if (changed != RegStatus::NotFound)
        return changed;
    return run(Transaction::Write, [&](SqlCipherConnection& c) {
        if (updateValue(c, root, keyPath, valueName, data))
            return RegStatus::Ok;
        exec(c,
             "INSERT INTO reg_values (root, key, folded, name, data) SELECT ?, ?, ?, ?, ?"
             " WHERE ? = '' OR EXISTS (SELECT 1 FROM reg_keys WHERE root = ? AND folded = ?)",
             {root, keyPath, valueName, text(name), text(data), keyPath, root, keyPath});
        return sqlite3_changes(c.handle) > 0 ? RegStatus::Ok : RegStatus::NotFound;
    });
}

RegStatus SqlCipherRegistryStore::createKey(const RegKey& parent, const QString& name)
{
    if (!validLevel(name) || depthOf(parent.path) >= registry::kMaxKeyDepth)
        return RegStatus::Refused;
    const QString path = childPath(parent.path, name);
    return run(Transaction::Write, [&](SqlCipherConnection& c) {
        if (!keyExists(c, parent.root, parent.path))
            return RegStatus::NotFound;
        exec(c, "INSERT OR IGNORE INTO reg_keys (root, folded, parent, name) VALUES (?, ?, ?, ?)",
             {number(parent.root), text(folded(path)), text(folded(parent.path)), text(name)});
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::deleteTree(std::int32_t root, const QString& path)
{
    if (!registry::isPlatformRoot(root) || path.isEmpty() || !validPath(path))
        return RegStatus::Refused;
    const Variant key = text(folded(path));
    const Below below(folded(path));
    return run(Transaction::Write, [&](SqlCipherConnection& c) {
        if (!keyExists(c, root, path))
            return RegStatus::NotFound;
        exec(c, "DELETE FROM reg_values WHERE root = ? AND key >= ? AND key < ?", {number(root), below.from, below.to});
        exec(c, "DELETE FROM reg_values WHERE root = ? AND key = ?", {number(root), key});
        exec(c, "DELETE FROM reg_keys WHERE root = ? AND folded >= ? AND folded < ?", {number(root), below.from, below.to});
        exec(c, "DELETE FROM reg_keys WHERE root = ? AND folded = ?", {number(root), key});
        return RegStatus::Ok;
    });
}

RegStatus SqlCipherRegistryStore::deleteValue(const RegKey& key, const QString& name)
{
    if (!validValueName(name))
        return RegStatus::Refused;
    return run(Transaction::OneStatement, [&](SqlCipherConnection& c) {
        exec(c, "DELETE FROM reg_values WHERE root = ? AND key = ? AND folded = ?",
             {number(key.root), text(folded(key.path)), text(folded(name))});
        return sqlite3_changes(c.handle) > 0 ? RegStatus::Ok : RegStatus::NotFound;
    });
}

void SqlCipherRegistryStore::closeKey(RegKey& key) { key.isOpen = false; }

}  // namespace qv::platform
