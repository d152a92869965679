// The registry settings on the real store: one SQLite file, keys and values
// matched case-insensitively, big and deep trees, hostile names, files that
// are damaged or may not be written, another process holding the write
// lock (the waiting call suspended, not the server), and the write-ahead
// log kept short.

#include "core/Tasks.h"
#include "platform/sqlcipher/SqlCipherRegistryStore.h"
#include "registry/RegistryRoots.h"
#include "registry/RegistrySystem.h"

#include "integration/QtApp.h"
#include "unit/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "support/RunUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv {
namespace {

using test::runUntil;

using platform::SqlCipherRegistryStore;
using registry::RegistrySystem;

constexpr std::int32_t cu = registry::HKEY_CURRENT_USER;

// Takes the right to write away from a file or folder, also from root (the
// immutable flag) where permission bits do not bind; undone at the end.
class ReadOnly {
public:
    explicit ReadOnly(const QString& path) : path_(path)
    {
        const bool folder = QFileInfo(path).isDir();
        QFile::setPermissions(path, folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        if (::geteuid() == 0)
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        ok_ = ::geteuid() != 0 || immutable_;
    }
    ~ReadOnly()
    {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    bool ok() const { return ok_; }

private:
    QString path_;
    bool immutable_ = false;
    bool ok_ = false;
};

// A second connection to the store's file, as another process of the user
// would have: SQL of its own, and the write lock held as long as it likes.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db_); }
    ~OtherConnection() { sqlite3_close_v2(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // True when the statements ran.
    bool exec(const QString& sql) { return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The first column of the first row of a query.
    qint64 number(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }
    // Writes the keys top\k\k\...\k, `levels` levels in all, below top
    // (which must exist) and a value at the deepest one, in one transaction:
    // through the store it would take a transaction per level, and the store
    // takes no path this deep any more (an older one did).
    bool addDeepKey(const QString& top, int levels)
    {
        sqlite3_stmt* stmt = nullptr;
        if (!exec(QStringLiteral("BEGIN")) || sqlite3_prepare_v2(db_, "INSERT INTO reg_keys VALUES (?, ?, ?, ?)", -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        QString path = top.toCaseFolded();
        bool ok = true;
        for (int i = 1; i < levels && ok; ++i) {
            const QByteArray parent = path.toUtf8(), name("k");
            path += QLatin1Char('\\');
            path += QString::fromUtf8(name);
            const QByteArray folded = path.toUtf8();
            sqlite3_bind_int(stmt, 1, cu);
            sqlite3_bind_text(stmt, 2, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, parent.constData(), int(parent.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_reset(stmt) == SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        return ok && exec(QStringLiteral("INSERT INTO reg_values VALUES (%1, '%2', 'wert', 'Wert', 'tief'); COMMIT").arg(cu).arg(path));
    }

private:
    sqlite3* db_ = nullptr;
};

// A path of `levels` levels.
QString pathOfDepth(int levels)
{
    QStringList parts;
    for (int i = 0; i < levels; ++i)
        parts << QStringLiteral("k%1").arg(i);
    return parts.join(QLatin1Char('\\'));
}

class RegistryStoreTest : public ::testing::Test {
protected:
    void TearDown() override { tasks::cancelAllAndFinish(); }

    QString storePath() const { return dir.filePath(QStringLiteral("registry.sqlite")); }
    QStringList keysOf(const QString& path)
    {
        QStringList keys;
        std::int32_t count = 0;
        EXPECT_TRUE(reg.Registry_GetKeys(cu, path, keys, count));
        return count == 0 ? QStringList() : keys;
    }

    QTemporaryDir dir;
    SqlCipherRegistryStore store{storePath()};
    RegistrySystem reg{store};
};

// Catches the edge cases of the operations on a fresh file: levels not all
// created, a repeated creation that fails, a default value not found by the
// empty name, sKeys changed for a key without subkeys, a path not created by
// a write, a tree only partly deleted.
TEST_F(RegistryStoreTest, TheOperationsOnAFreshStore)
{
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Software\\Firma\\Programm")));
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Software\\Firma\\Programm")));
    EXPECT_EQ(keysOf(QStringLiteral("Software\\Firma")), QStringList{QStringLiteral("Programm")});

    QStringList untouched{QStringLiteral("x")};
    std::int32_t count = 3;
    EXPECT_TRUE(reg.Registry_GetKeys(cu, QStringLiteral("Software\\Firma\\Programm"), untouched, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(untouched, QStringList{QStringLiteral("x")});

    QString path = QStringLiteral("Software\\Neu\\Pfad"), name;
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("standard")));
    name = QStringLiteral("Farbe");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("rot")));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QString(), QStringLiteral("def")), QStringLiteral("standard"));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QStringLiteral("Farbe"), QStringLiteral("def")), QStringLiteral("rot"));
    EXPECT_EQ(reg.Registry_GetEntry(registry::HKEY_LOCAL_MACHINE, path, QStringLiteral("Farbe"), QStringLiteral("def")),
              QStringLiteral("def"))
        << "roots are separate trees";

    QStringList entries, values;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, entries, values, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entries, (QStringList{QString(), QStringLiteral("Farbe")}));
    EXPECT_EQ(values, (QStringList{QStringLiteral("standard"), QStringLiteral("rot")}));

    EXPECT_TRUE(reg.Registry_DeleteEntry(cu, path, QStringLiteral("Farbe")));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, path, QStringLiteral("Farbe")));

    QString software = QStringLiteral("Software");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, software));
    EXPECT_TRUE(keysOf(QString()).isEmpty());
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QString(), QStringLiteral("weg")), QStringLiteral("weg")) << "values went with their key";
}

// Catches ASCII-only case folding (SQLite's NOCASE) and enumeration that
// gives the folded spelling instead of the one written.
TEST_F(RegistryStoreTest, NamesMatchInAnyCaseAndKeepTheirSpelling)
{
    QString path = QStringLiteral("Software\\Ärger\\Größe"), name = QStringLiteral("Übersicht");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("1")));
    EXPECT_EQ(reg.Registry_GetEntry(cu, QStringLiteral("SOFTWARE\\ärger\\GRÖßE"), QStringLiteral("übersicht"), {}), QStringLiteral("1"));
    QString again = QStringLiteral("software\\ÄRGER\\größe"), upper = QStringLiteral("ÜBERSICHT");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, again, upper, QStringLiteral("2")));
    EXPECT_EQ(keysOf(QStringLiteral("software")), QStringList{QStringLiteral("Ärger")});
    QStringList entries, values;
    std::int32_t count = 0;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, entries, values, count));
    EXPECT_EQ(entries, QStringList{QStringLiteral("Übersicht")});
    EXPECT_EQ(values, QStringList{QStringLiteral("2")});
}

// Catches a recursive delete that stops early, leaves part of a big tree, or
// removes a neighbour; 1 000 keys in three levels.
TEST_F(RegistryStoreTest, ATreeOfAThousandKeysIsDeletedRecursively)
{
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Baum\\A%1\\B%2\\C%3").arg(a).arg(b).arg(c)));
    QString value = QStringLiteral("Baum\\A9\\B9\\C9"), name = QStringLiteral("Wert");
    ASSERT_TRUE(reg.Registry_SetEntry(cu, value, name, QStringLiteral("x")));
    ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Baumschule")));
    EXPECT_EQ(keysOf(QStringLiteral("Baum\\A3")).size(), 10);

    QString tree = QStringLiteral("baum");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, tree));
    EXPECT_EQ(keysOf(QString()), QStringList{QStringLiteral("Baumschule")});
    EXPECT_EQ(reg.Registry_GetEntry(cu, value, name, QStringLiteral("weg")), QStringLiteral("weg"));
}

// Catches hostile names that the store takes (empty levels, a level past
// 255 characters, NUL characters), values cut when written, and a long
// value read past the fixed read buffer.
TEST_F(RegistryStoreTest, HostileNamesAreRefusedAndLongValuesKept)
{
    const QString longName(10000, QLatin1Char('n'));
    const QString longValue(10000, QLatin1Char('v'));
    for (const QString& bad : {QStringLiteral("A\\\\B"), QStringLiteral("\\A"), QStringLiteral("A\\"), QStringLiteral("A\\") + longName,
                               QStringLiteral("A") + QChar(0) + QStringLiteral("B")}) {
        QString path = bad, name = QStringLiteral("Wert");
        EXPECT_FALSE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x"))) << bad.size();
        EXPECT_EQ(reg.Registry_GetEntry(cu, bad, QStringLiteral("Wert"), QStringLiteral("def")), QStringLiteral("def"));
    }
    EXPECT_EQ(keysOf(QString()), QStringList{QStringLiteral("A")}) << "only the first level of A\\\\B and A\\ is created";
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QString(255, QLatin1Char('k'))));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, QString(256, QLatin1Char('k'))));

    QString path = QStringLiteral("Lang"), name = longName;
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, longValue));
    QString nulName = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_FALSE(reg.Registry_SetEntry(cu, path, nulName, QStringLiteral("x")));
    QString nulValue = QStringLiteral("Nul");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, nulValue, QStringLiteral("vor") + QChar(0) + QStringLiteral("nach")));

    EXPECT_EQ(reg.Registry_GetEntry(cu, path, longName, QStringLiteral("def")), QStringLiteral("def")) << "longer than the read buffer";
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QStringLiteral("Nul"), QStringLiteral("def")), QStringLiteral("vor"));
    QStringList entries, values;
    std::int32_t count = 0;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, entries, values, count));
    // Compared as truths: a failure must not print 40 000 characters.
    EXPECT_TRUE(entries == (QStringList{longName, QStringLiteral("Nul")}));
    EXPECT_TRUE(values == (QStringList{longValue, QStringLiteral("vor")}));
}

// Catches a damaged file that crashes, throws, or fails silently, and a
// store that stays broken after the file was replaced.
TEST_F(RegistryStoreTest, ADamagedFileGivesTheFailureValuesAndAWarning)
{
    {
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    test::LogCapture log;
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    QStringList keys{QStringLiteral("bleibt")}, values;
    std::int32_t count = 0;
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x")));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, path));
    EXPECT_FALSE(reg.Registry_GetKeys(cu, path, keys, count));
    EXPECT_FALSE(reg.Registry_GetEntries(cu, path, keys, values, count));
    EXPECT_FALSE(reg.Registry_DeleteKey(cu, path));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, path, name));
    EXPECT_EQ(keys, QStringList{QStringLiteral("bleibt")});
    ASSERT_FALSE(log.warnings().isEmpty());
    EXPECT_EQ(log.warnings().first().category, QStringLiteral("qv.registry"));
    EXPECT_TRUE(log.warnings().first().text.contains(storePath())) << qPrintable(log.warnings().first().text);

    ASSERT_TRUE(QFile::remove(storePath()));
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x"))) << "the next call opens the file afresh";
}

// Catches a read-only file that cannot even be read, or a write to it that
// reports success.
TEST_F(RegistryStoreTest, AReadOnlyFileIsReadButNotWritten)
{
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    ASSERT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("1")));
    SqlCipherRegistryStore other(storePath());
    RegistrySystem fresh(other);
    ReadOnly readOnlyFile(storePath());
    ReadOnly readOnlyFolder(dir.path());
    if (!readOnlyFile.ok() || !readOnlyFolder.ok())
        GTEST_SKIP() << "cannot take the right to write away here";
    test::LogCapture log;
    EXPECT_EQ(fresh.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("1"));
    EXPECT_FALSE(fresh.Registry_SetEntry(cu, path, name, QStringLiteral("2")));
    EXPECT_FALSE(fresh.Registry_CreateKey(cu, QStringLiteral("Neu")));
    EXPECT_EQ(fresh.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("1"));
    EXPECT_FALSE(log.warnings().isEmpty());
}

// Catches a store in a folder that may not be written that crashes or
// reports success.
TEST_F(RegistryStoreTest, AStoreThatCannotBeCreatedFailsEveryCall)
{
    QDir().mkpath(dir.filePath(QStringLiteral("zu")));
    ReadOnly folder(dir.filePath(QStringLiteral("zu")));
    if (!folder.ok())
        GTEST_SKIP() << "cannot take the right to write away here";
    SqlCipherRegistryStore closed(dir.filePath(QStringLiteral("zu/registry.sqlite")));
    RegistrySystem blocked(closed);
    test::LogCapture log;
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    EXPECT_FALSE(blocked.Registry_SetEntry(cu, path, name, QStringLiteral("1")));
    EXPECT_EQ(blocked.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(log.warnings().isEmpty());
}

// Catches a delete that walks the tree with a stack frame per level: a
// client could build 3 000 levels, and the task running the call (on a
// fiber's stack, as in the server) overflowed its stack. Also a tree deeper
// than paths may be now (built by an older store) left half deleted.
TEST_F(RegistryStoreTest, AKeyThreeThousandLevelsDeepIsDeletedInsideATask)
{
    ASSERT_TRUE(test::ensureWidgetsApplication());
    ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Tief")));
    ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Tiefer")));
    OtherConnection other(storePath());
    ASSERT_TRUE(other.addDeepKey(QStringLiteral("Tief"), 3000));
    QString top = QStringLiteral("tief");
    bool done = false, deleted = false;
    tasks::spawn({}, [&] {
        deleted = reg.Registry_DeleteKey(cu, top);
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }, 20000));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(keysOf(QString()), QStringList{QStringLiteral("Tiefer")}) << "its neighbour stays";
    EXPECT_EQ(other.number("SELECT count(*) FROM reg_keys"), 1);
    EXPECT_EQ(other.number("SELECT count(*) FROM reg_values"), 0);
}

// Catches paths of any depth taken (each level costs the path's whole text
// again, and the tree a walk per level), a too deep path refused only after
// its first levels were created, and the deepest allowed path refused.
TEST_F(RegistryStoreTest, APathOfMoreThan512LevelsIsRefused)
{
    QString deepest = pathOfDepth(registry::kMaxKeyDepth), name = QStringLiteral("Wert");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, deepest, name, QStringLiteral("unten")));
    EXPECT_EQ(reg.Registry_GetEntry(cu, deepest, name, QStringLiteral("def")), QStringLiteral("unten"));
    QString root = QStringLiteral("k0");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, root));

    QString tooDeep = pathOfDepth(registry::kMaxKeyDepth + 1);
    EXPECT_FALSE(reg.Registry_SetEntry(cu, tooDeep, name, QStringLiteral("x")));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, tooDeep));
    EXPECT_TRUE(keysOf(QString()).isEmpty()) << "nothing of the path was created";

    // One built by an older store is not reached either, only deleted whole.
    ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Tief")));
    OtherConnection other(storePath());
    ASSERT_TRUE(other.addDeepKey(QStringLiteral("Tief"), registry::kMaxKeyDepth + 1));
    QString below = QStringLiteral("Tief") + QStringLiteral("\\k").repeated(registry::kMaxKeyDepth);
    EXPECT_EQ(reg.Registry_GetEntry(cu, below, name, QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(reg.Registry_DeleteKey(cu, below));
    QString top = QStringLiteral("Tief");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, top));
    EXPECT_EQ(other.number("SELECT count(*) FROM reg_keys"), 0);
}

// Catches listings that read the store once per subkey or value (an OFFSET
// query per index: 20 000 subkeys took 11 s): a listing is one query.
TEST_F(RegistryStoreTest, AListingReadsTheStoreOnce)
{
    QString path = QStringLiteral("Liste");
    for (int i = 0; i < 100; ++i) {
        QString name = QStringLiteral("Wert%1").arg(i);
        ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Liste\\Unter%1").arg(i)));
        ASSERT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("v%1").arg(i)));
    }
    QStringList statements;
    store.observeStatements([&](const QString& sql) { statements << sql; });
    const auto reads = [&](const char* table) { return statements.filter(QString::fromLatin1(table)).size(); };

    QStringList keys, values;
    std::int32_t count = 0;
    EXPECT_TRUE(reg.Registry_GetKeys(cu, path, keys, count));
    EXPECT_EQ(count, 100);
    EXPECT_EQ(keys.value(99), QStringLiteral("Unter99"));
    EXPECT_EQ(reads("FROM reg_keys"), 2) << "the key opened and its subkeys listed:\n" << qPrintable(statements.mid(0, 8).join(QLatin1Char('\n')));

    statements.clear();
    keys.clear();
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, keys, values, count));
    EXPECT_EQ(count, 100);
    EXPECT_EQ(reads("FROM reg_values"), 1) << qPrintable(statements.mid(0, 8).join(QLatin1Char('\n')));
    store.observeStatements({});
}

// Catches a call that waits for another process's write lock on the
// server's one thread (SQLite's busy timeout): every other client and timer
// stood still with it, for up to 10 s per call. The call's task must be
// suspended while it waits, and go on when the lock is released.
TEST_F(RegistryStoreTest, AHeldWriteLockSuspendsOnlyTheCallThatWaits)
{
    ASSERT_TRUE(test::ensureWidgetsApplication());
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    ASSERT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("alt")));
    OtherConnection other(storePath());
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));

    bool done = false, written = false, readMeanwhile = false;
    tasks::spawn({}, [&] {
        QString p = path, n = name;
        written = reg.Registry_SetEntry(cu, p, n, QStringLiteral("neu"));
        done = true;
    });
    EXPECT_FALSE(done) << "the call waits for the lock";
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    tasks::spawn({}, [&] { readMeanwhile = reg.Registry_GetEntry(cu, path, name, {}) == QStringLiteral("alt"); });
    ASSERT_TRUE(runUntil([&] { return ticks >= 20; }, 20000));
    EXPECT_TRUE(readMeanwhile) << "another call ran while the first one waited";
    EXPECT_FALSE(done);

    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    ASSERT_TRUE(runUntil([&] { return done; }, 20000));
    EXPECT_TRUE(written);
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, {}), QStringLiteral("neu"));
}

// Catches a wait without end, one that ignores that its client left, and a
// lock held too long that does not give the failure value and a warning.
TEST_F(RegistryStoreTest, AWriteLockHeldTooLongOrAnAbandonedCallGivesTheFailureValue)
{
    ASSERT_TRUE(test::ensureWidgetsApplication());
    SqlCipherRegistryStore impatient(storePath(), std::chrono::seconds(1));
    RegistrySystem waiting(impatient);
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    ASSERT_TRUE(waiting.Registry_SetEntry(cu, path, name, QStringLiteral("alt")));
    OtherConnection other(storePath());
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    test::LogCapture log;

    struct Call {
        QString owner;
        bool cancel;
        bool done = false, written = true;
    };
    Call calls[] = {{QStringLiteral(":1.7"), false}, {QStringLiteral(":1.8"), true}};
    for (Call& call : calls)
        tasks::spawn(call.owner, [&] {
            QString p = path, n = name;
            call.written = waiting.Registry_SetEntry(cu, p, n, QStringLiteral("neu"));
            call.done = true;
        });
    EXPECT_FALSE(calls[0].done || calls[1].done) << "both wait";
    tasks::cancelOwnedBy(calls[1].owner);
    ASSERT_TRUE(runUntil([&] { return calls[1].done; }, 20000));
    EXPECT_FALSE(calls[0].done) << "the abandoned call ends at once, the other one waits on";
    ASSERT_TRUE(runUntil([&] { return calls[0].done; }, 20000));
    for (const Call& call : calls)
        EXPECT_FALSE(call.written) << qPrintable(call.owner);
    ASSERT_EQ(log.warnings().size(), 2);
    EXPECT_TRUE(log.warnings().at(1).text.contains(QStringLiteral("locked for more than 1000 ms"))) << qPrintable(log.warnings().at(1).text);

    ASSERT_TRUE(other.exec(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, {}), QStringLiteral("alt"));
}

// Catches a log that is never started afresh, with checkpoints that do not
// run or that never catch up with writes that go on all the time: it grew by
// a page per write for ever. The log file keeps the size it grew to, so its
// size after many writes says how long it ever got; the checkpoints run on
// a thread of their own, so the bound leaves time for them.
TEST_F(RegistryStoreTest, WritesThatGoOnAllTheTimeKeepTheLogShort)
{
    constexpr int kWrites = 4 * SqlCipherRegistryStore::kLongLogPages;
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    for (int i = 0; i < kWrites; ++i)
        ASSERT_TRUE(reg.Registry_SetEntry(cu, path, name, QString::number(i)));
    const qint64 logPages = QFileInfo(storePath() + QStringLiteral("-wal")).size() / 4096;
    EXPECT_GT(logPages, 0) << "the file is in WAL mode";
    EXPECT_LT(logPages, kWrites * 3 / 4);
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, {}), QString::number(kWrites - 1));
}

}  // namespace
}  // namespace qv
