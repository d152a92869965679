// The database wrappers against a scripted engine: attempts, waits and idle
// calls of the open retry, the standard password and where it comes from,
// the trace lines (and that they never carry a password), the close
// wrappers. The real engine and a real lock are in the integration tests.

#include "db/DatabaseConstants.h"
#include "db/DatabasePassword.h"

#include "config/Settings.h"
#include "trace/TraceLog.h"
#include "trace/TraceText.h"

#include "ConfigTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>

namespace qv::test {
namespace {

using namespace std::chrono_literals;
using db::DbError;
using db::IdleOption;

// An engine whose opens fail as scripted (one entry per attempt: an error
// number, or 0 for success; an empty script succeeds).
class ScriptedEngine : public db::DatabaseEngine {
public:
    struct FakeDatabase : db::Database {
        QString name() const override { return path; }
        db::RecordsetPtr openRecordset(const QString&, const db::DbParams&, db::RecordsetType) override { return {}; }
        std::int32_t execute(const QString&, const db::DbParams&) override { return 0; }
        void beginTrans() override {}
        void commitTrans() override {}
        void rollback() override {}
        void newPassword(const QString&, const QString&) override {}
        bool isOpen() const override { return open; }
        void close() override
        {
            if (!open)
                throw DbError(db::dberr::ObjectClosed, "closed");
            open = false;
        }
        QString path;
        bool open = true;
    };

    db::DatabasePtr openDatabase(const QString& path, bool, bool, const QString& connect) override
    {
        connects.append(connect);
        const int outcome = script.empty() ? 0 : script.front();
        if (!script.empty())
            script.pop_front();
        if (outcome == -1)
            return nullptr;  // no object and no error
        if (outcome != 0)
            throw DbError(outcome, "Could not use '" + path + "'; file already in use.");
        auto db = std::make_shared<FakeDatabase>();
        db->path = path;
        return db;
    }
    db::DatabasePtr createDatabase(const QString&, const QString&) override { return {}; }
    void idle(IdleOption option) override
    {
        events.append(QString("idle %1").arg(int(option)));
        if (failIdle)
            throw DbError(3043, "Disk or network error.");
    }

    std::deque<int> script;
    QStringList connects;
    QStringList events;
    bool failIdle = false;
};

class OpenDatabaseTest : public ::testing::Test {
protected:
    OpenDatabaseTest()
    {
        QDir().mkpath(dir.filePath("win"));
        writeBytes(dir.filePath("win/ZELscript.INI"), "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + tracePath().toUtf8() + "\r\n");
    }

    trace::TraceEnvironment traceEnvironment()
    {
        trace::TraceEnvironment env;
        env.readSwitch = [this] { return traceOn ? QString("1") : QString(); };
        env.readDebugSetting = [this](const QString& key) { return key == "SaveDebugIN" ? tracePath() : QString(); };
        env.serverDirectory = [this] { return dir.path(); };
        env.executableName = "qv_Runtime";
        env.version = "1.0.0";
        env.now = [] { return QDateTime(QDate(2007, 12, 24), QTime(16, 5)); };
        return env;
    }

    QString tracePath() const { return dir.filePath("trace.txt"); }
    // The trace lines without number, name and time; the header left out.
    QStringList traceTexts() const
    {
        QStringList texts;
        for (const QString& line : QString::fromUtf8(readBytes(tracePath())).split("\r\n", Qt::SkipEmptyParts)) {
            const QString text = line.section('\t', 1);
            if (!text.startsWith("HEADER: "))
                texts << text;
        }
        return texts;
    }

    db::DatabaseConstants wrappers(Settings* settings = nullptr)
    {
        return db::DatabaseConstants(engine, log, settings, {}, [this](std::chrono::milliseconds d) {
            engine.events.append(QString("wait %1").arg(d.count()));
        });
    }

    QTemporaryDir dir;
    ScopedEnv winDir{"QV_WINDIR", dir.filePath("win").toLocal8Bit()};
    bool traceOn = true;
    trace::TraceLog log{traceEnvironment()};
    ScriptedEngine engine;
};

const QString kUse = "Could not use '/daten/Language2.qv3db'; file already in use.";

// Catches an empty name that still tries, waits or keeps quiet.
TEST_F(OpenDatabaseTest, EmptyNameGivesNoObjectAtOnce)
{
    auto w = wrappers();
    EXPECT_EQ(w.OpenDatabase("", false, false, ";pwd=", false), nullptr);
    EXPECT_TRUE(engine.connects.isEmpty());
    EXPECT_TRUE(engine.events.isEmpty());
    EXPECT_EQ(traceTexts(), QStringList{"Für OpenDatabase wurde kein DB-Name gesetzt."});
}

// Catches waits in the wrong order or size, missing idle calls, a missing
// error line per failed attempt, or a retry after success.
TEST_F(OpenDatabaseTest, LockedForTheFirstAttemptOnlyOpensOnTheSecond)
{
    engine.script = {3045, 0};
    ErrState last{1, "alt", "x"};
    auto w = wrappers();
    const auto db = w.OpenDatabase("/daten/Language2.qv3db", false, false, ";pwd=", false, &last);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(engine.connects.size(), 2);
    EXPECT_EQ(engine.events, (QStringList{"wait 100", "idle 1", "wait 200", "idle 8"}));
    EXPECT_EQ(traceTexts(), QStringList{"ERROR 3045 in PROC DatabaseConstants.OpenDatabase2 1 | Description: " + kUse
                                        + " | Source: SQLCipher"});
    EXPECT_FALSE(last.isSet());
}

// The whole failing path: 3 attempts with 300/600/900 ms of waits, then one
// last attempt, three error lines and the closing line.
TEST_F(OpenDatabaseTest, FailingEveryAttemptGivesNoObjectAfterAllWaits)
{
    engine.script = {3045, 3045, 3045, 3024};
    ErrState last;
    auto w = wrappers();
    EXPECT_EQ(w.OpenDatabase("/daten/Language2.qv3db", false, false, ";pwd=", false, &last), nullptr);
    EXPECT_EQ(engine.connects.size(), 4);
    EXPECT_EQ(engine.events, (QStringList{"wait 100", "idle 1", "wait 200", "idle 8", "wait 200", "idle 1", "wait 400",
                                          "idle 8", "wait 300", "idle 1", "wait 600", "idle 8"}));
    const QStringList texts = traceTexts();
    ASSERT_EQ(texts.size(), 4);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(texts[n - 1].startsWith(QString("ERROR 3045 in PROC DatabaseConstants.OpenDatabase2 %1 |").arg(n)));
    EXPECT_EQ(texts[3], "DB '/daten/Language2.qv3db' konnte nicht geöffnet werden.ERROR 3024 in PROC "
                        "DatabaseConstants.OpenDatabase | Description: Could not use '/daten/Language2.qv3db'; file "
                        "already in use. | Source: SQLCipher");
    EXPECT_EQ(last.number, 3024);
}

// With tracing off, the closing line is not even built; nothing is written.
TEST_F(OpenDatabaseTest, FailingWithTracingOffWritesNothing)
{
    traceOn = false;
    trace::TraceLog quiet(traceEnvironment());
    engine.script = {3045, 3045, 3045, 3045};
    db::DatabaseConstants w(engine, quiet, nullptr, {}, [](std::chrono::milliseconds) {});
    EXPECT_EQ(w.OpenDatabase("/x.db", false, false, ";pwd=", false), nullptr);
    EXPECT_FALSE(QFile::exists(tracePath()));
}

// Catches a swallowed error when the caller asked for it.
TEST_F(OpenDatabaseTest, RaiseErrorLetsTheLastAttemptsErrorThrough)
{
    engine.script = {3045, 3045, 3045, 3031};
    auto w = wrappers();
    try {
        w.OpenDatabase("/x.db", false, false, ";pwd=", true);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3031);
    }
    EXPECT_EQ(traceTexts().size(), 3) << "no closing line when the error is raised";
}

TEST_F(OpenDatabaseTest, NoObjectWithoutErrorAndFailingIdleAreTraced)
{
    engine.script = {-1, 0};
    engine.failIdle = true;
    auto w = wrappers();
    EXPECT_NE(w.OpenDatabase("/x.db", false, false, ";pwd=", false), nullptr);
    EXPECT_EQ(traceTexts(), (QStringList{"OpenDatabase gibt Nothing zurück, Err.Nummber ist jedoch 0.",
                                         "ERROR 3043 in PROC DatabaseConstants.OpenDatabase2 Idle 1 | Description: "
                                         "Disk or network error. | Source: SQLCipher"}));
}

// Catches the standard password not filled in, a given password replaced,
// the setting ignored, the built-in password written into the settings file,
// and a password in the trace.
TEST_F(OpenDatabaseTest, StandardPasswordFromTheSettingOrBuiltIn)
{
    ScriptedErrorReporter reporter;
    Settings settings([] { return QString(); }, reporter);
    const QByteArray iniBefore = readBytes(dir.filePath("win/ZELscript.INI"));
    engine.script = {3045, 0, 0, 0};
    auto w = wrappers(&settings);
    w.OpenDatabase("/a.db", false, false, ";pwd=", false);
    EXPECT_EQ(engine.connects.last(), ";pwd=KT4RN_WOLFRAMEN9");
    EXPECT_EQ(readBytes(dir.filePath("win/ZELscript.INI")), iniBefore) << "the built-in password must not be written";

    w.OpenDatabase("/a.db", false, false, ";pwd=eigenes", false);
    EXPECT_EQ(engine.connects.last(), ";pwd=eigenes");

    ASSERT_EQ(settings.Vestwin_Schreiben("SYS", "DBPasswort", Variant::string("Standort-7")), -1);
    w.OpenDatabase("/a.db", false, false, ";pwd=", false);
    EXPECT_EQ(engine.connects.last(), ";pwd=Standort-7");

    const QByteArray trace = readBytes(tracePath());
    EXPECT_FALSE(trace.contains("KT4RN")) << trace.constData();
    EXPECT_FALSE(trace.contains("Standort-7"));
    EXPECT_EQ(db::standardPassword(nullptr), "KT4RN_WOLFRAMEN9");
}

// Catches a close wrapper that crashes on nothing or traps the close error.
TEST_F(OpenDatabaseTest, CloseWrappers)
{
    auto w = wrappers();
    db::RecordsetPtr rs;
    db::DatabasePtr none;
    w.DBW_RecSetClose(rs);
    w.DBW_DBClose(none);
    EXPECT_EQ(traceTexts(), (QStringList{"DBW_RecSetClose - Recordset is Nothing", "DBW_DBClose - Database is Nothing"}));

    db::DatabasePtr db = w.OpenDatabase("/x.db", false, false, ";pwd=", false);
    w.DBW_DBClose(db);
    ASSERT_NE(db, nullptr) << "the variable keeps its reference";
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(w.DBW_DBClose(db), DbError);
}

}  // namespace
}  // namespace qv::test
