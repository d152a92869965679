#pragma once
// The registry on Linux: one SQLite file (opened through SQLCipher without
// a key) that any number of server processes of the user share.
//
// - Keys are rows (root, path) and values rows (root, key path, name,
//   data), all text. Paths and names are matched case-insensitively with
//   Unicode case folding ("Ä" finds "ä"); the spelling a key or value
//   was created with is what enumeration gives back. (Qt's simple folding:
//   "ß" does not match "SS".)
// - Every call is its own short transaction: one statement, or a few after
//   BEGIN IMMEDIATE (the write lock taken at once). Nothing stays open
//   between calls but the connection.
// - While another process holds the lock, a call tries again for up to
//   busyTimeout, with short pauses that grow. A pause inside a task suspends
//   it (tasks::sleepFor), so the server goes on serving everyone else; SQLite
//   itself never waits (its busy timeout would block the server's thread).
//   No transaction is open during a pause, so other calls of this store may
//   run meanwhile.
// - The file is in WAL mode with synchronous=NORMAL: readers and a writer do
//   not wait for each other, and a commit is appended to the log without a
//   sync of its own. A commit survives the end of any process (the data is
//   in the file system); only a crash of the machine may lose the last ones
//   before a checkpoint. Servers of the user share the file and its log.
// - Checkpoints (the log copied into the file, both synced: tens of
//   milliseconds on a busy disk) run on a thread of the store's own, with a
//   connection of its own, once the log holds kCheckpointPages pages; the
//   server's thread only syncs the log's new header when the next commit
//   starts the log afresh. A log that writes going on all the time made
//   longer than kLongLogPages is copied with the writers held off for the
//   checkpoint (they wait as for another process's lock). The thread starts
//   with the first checkpoint and touches nothing but its connection.
// - The schema is created on first use; the folder of the file must exist.
// - Refused (RegStatus::Refused): a root other than the seven predefined
//   ones, a path with an empty level, a level longer than 255 characters or
//   more than registry::kMaxKeyDepth levels, a name holding a NUL character,
//   a value name longer than 16383 characters, deleting the root itself.
// - A file that is not a database, is damaged, cannot be opened, or stays
//   locked longer than the busy timeout, and a call whose task was cancelled
//   while it waited, give RegStatus::StoreFailure with the reason in
//   lastFailure(); the connection is closed then, so the next call opens the
//   file afresh.

#include "registry/RegistryStore.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

struct sqlite3;

namespace qv::platform {

struct SqlCipherConnection;

class SqlCipherRegistryStore : public registry::RegistryStore {
public:
    static constexpr int kMaxKeyLevel = 255;
    static constexpr int kMaxValueName = 16383;
    static constexpr int kCheckpointPages = 1000;  // SQLite's own default
    static constexpr int kLongLogPages = 4 * kCheckpointPages;

    explicit SqlCipherRegistryStore(QString path, std::chrono::milliseconds busyTimeout = std::chrono::seconds(10));
    ~SqlCipherRegistryStore() override;

    registry::RegStatus openKey(std::int32_t root, const QString& path, registry::RegAccess access,
                                registry::RegKey& key) override;
    registry::RegStatus listKeys(const registry::RegKey& key, QStringList& names) override;
    registry::RegStatus listValues(const registry::RegKey& key, QStringList& names, QStringList& data) override;
    registry::RegStatus queryValue(const registry::RegKey& key, const QString& name, QString& data) override;
    registry::RegStatus setValue(const registry::RegKey& key, const QString& name, const QString& data) override;
    registry::RegStatus createKey(const registry::RegKey& parent, const QString& name) override;
    registry::RegStatus deleteTree(std::int32_t root, const QString& path) override;
    registry::RegStatus deleteValue(const registry::RegKey& key, const QString& name) override;
    void closeKey(registry::RegKey& key) override;
    QString lastFailure() const override { return lastFailure_; }

    // Called with the text of every statement the store runs, from now on
    // (none: stop); to see what a call costs the file.
    using StatementObserver = std::function<void(const QString& sql)>;
    void observeStatements(StatementObserver observer);

private:
    using Work = std::function<registry::RegStatus(SqlCipherConnection&)>;
    // What `work` runs in: a transaction that takes the write lock at once,
    // or none, for work of one statement (a transaction of its own).
    enum class Transaction { Write, OneStatement };

    // Runs `work`, again while the file is busy (see above); any other
    // db::DbError becomes StoreFailure.
    registry::RegStatus run(Transaction transaction, const Work& work);
    // One try: the open connection (opened, with the schema, when needed),
    // the transaction and `work`.
    registry::RegStatus attempt(Transaction transaction, const Work& work);
    // Ends a transaction a failed try left open; closes the connection when
    // that fails too.
    void abandonTransaction();
    // Closes the connection (the next call opens the file afresh) and keeps
    // the reason.
    registry::RegStatus fail(const QString& why);
    SqlCipherConnection& connection();
    static int traceStatement(unsigned type, void* store, void* statement, void* sql);
    static int logGrew(void* store, sqlite3* db, const char* name, int pages);

    class Checkpointer;

    QString path_;
    std::chrono::milliseconds busyTimeout_;
    std::unique_ptr<SqlCipherConnection> connection_;
    QString lastFailure_;
    StatementObserver observer_;
    // Declared last, so destroyed first: its connection is not the last
    // one, and the store's own close does the final checkpoint.
    std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace qv::platform
