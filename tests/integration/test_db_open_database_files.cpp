// OpenDatabase on real SQLCipher files: a file another process holds
// exclusively for the first attempt only (qv_db_locker, from
// QV_DB_LOCKER or beside this test binary) is opened on the second attempt
// with one error line in the trace; a missing file gives no object, the
// full trace, and never the password.

#include "db/DatabaseConstants.h"

#include "platform/sqlcipher/SqlCipherEngine.h"
#include "trace/TraceLog.h"

#include "HelperProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace qv::db {
namespace {

using namespace std::chrono_literals;

const QString kPassword = QStringLiteral("Werk-Kennwort_42");

const test::HelperProgram kLocker("QV_DB_LOCKER", "qv_db_locker");

class OpenDatabaseFileTest : public ::testing::Test {
protected:
    OpenDatabaseFileTest()
    {
        platform::SqlCipherEngine creator;
        auto db = creator.createDatabase(path, ";pwd=" + kPassword);
        db->execute("CREATE TABLE Ausgaben (ID INTEGER PRIMARY KEY, Original TEXT COLLATE NOCASE)");
        db->execute("INSERT INTO Ausgaben (Original) VALUES (?)", {Variant::string("Datei")});
        db->close();
    }

    trace::TraceEnvironment traceEnvironment()
    {
        trace::TraceEnvironment env;
        env.readSwitch = [] { return QStringLiteral("1"); };
        env.readDebugSetting = [this](const QString& key) { return key == "SaveDebugIN" ? tracePath : QString(); };
        env.serverDirectory = [this] { return dir.path(); };
        env.executableName = "qv_Runtime";
        env.version = "1.0.0";
        env.now = [] { return QDateTime::currentDateTime(); };
        return env;
    }

    QStringList traceTexts() const
    {
        QFile f(tracePath);
        QStringList texts;
        if (!f.open(QIODevice::ReadOnly))
            return texts;
        for (const QString& line : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
            const QString text = line.section('\t', 1);
            if (!text.startsWith("HEADER: "))
                texts << text;
        }
        return texts;
    }

    QTemporaryDir dir;
    QString path = dir.filePath("Language2.qv3db");
    QString tracePath = dir.filePath("qvDebug.txt");
    platform::SqlCipherEngine engine;
    trace::TraceLog log{traceEnvironment()};
};

// The real thing: another process has the file open exclusively. The test
// lets it go during the first wait, so the second attempt finds it free;
// the waits themselves are the real ones.
TEST_F(OpenDatabaseFileTest, FileLockedByAnotherProcessForTheFirstAttemptOpensOnTheSecond)
{
    ASSERT_TRUE(kLocker.isRunnable());
    QProcess locker;
    locker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    locker.start(kLocker.path(), {path, kPassword});
    ASSERT_TRUE(locker.waitForReadyRead(10000));
    ASSERT_EQ(locker.readLine().trimmed(), "locked");

    int waits = 0;
    bool released = false;
    DatabaseConstants wrappers(engine, log, nullptr, {}, [&](std::chrono::milliseconds d) {
        ++waits;
        if (!released) {
            locker.write("release\n");
            locker.waitForReadyRead(10000);
            released = locker.readLine().trimmed() == "released";
        }
        std::this_thread::sleep_for(d);
    });
    ErrState last;
    auto db = wrappers.OpenDatabase(path, false, false, ";pwd=" + kPassword, false, &last);
    ASSERT_TRUE(released);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(last.isSet());
    EXPECT_EQ(waits, 2) << "one failed attempt: one wait before freeing locks, one before refreshing";
    EXPECT_EQ(db->openRecordset("SELECT Original FROM Ausgaben", {}, db::RecordsetType::Snapshot)->field(0).stringValue(),
              "Datei");

    const QStringList texts = traceTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith("ERROR 3045 in PROC DatabaseConstants.OpenDatabase2 1 | Description: Could not use '" + path))
        << texts[0].toStdString();
    EXPECT_TRUE(locker.waitForFinished(10000));
    EXPECT_EQ(locker.exitCode(), 0);
}

// A missing file with short waits: no object, three error lines, the last
// line, no file created, no password anywhere in the trace.
TEST_F(OpenDatabaseFileTest, MissingFileGivesNoObjectAndTheFullTrace)
{
    const QString missing = dir.filePath("fehlt.qv3db");
    std::chrono::milliseconds waited{0};
    DatabaseConstants wrappers(engine, log, nullptr, {2ms, 4ms}, [&](std::chrono::milliseconds d) {
        waited += d;
        std::this_thread::sleep_for(d);
    });
    EXPECT_EQ(wrappers.OpenDatabase(missing, false, false, ";pwd=", false), nullptr);
    EXPECT_EQ(waited, 36ms) << "(2+4) x (1+2+3)";
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QStringList texts = traceTexts();
    ASSERT_EQ(texts.size(), 4) << texts.join('\n').toStdString();
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(texts[n].startsWith(QString("ERROR 3024 in PROC DatabaseConstants.OpenDatabase2 %1 | ").arg(n + 1)));
    EXPECT_EQ(texts[3], "DB '" + missing + "' konnte nicht geöffnet werden.ERROR 3024 in PROC DatabaseConstants.OpenDatabase | "
                        "Description: Could not find file '" + missing + "'. | Source: SQLCipher");

    QFile f(tracePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_FALSE(all.contains("KT4RN_WOLFRAMEN9"));
    EXPECT_FALSE(all.contains(kPassword.toUtf8()));
}

// A wrong password is not retried into success, and its error reaches a
// caller that asks for it.
TEST_F(OpenDatabaseFileTest, WrongPasswordWithRaiseErrorThrowsTheEnginesError)
{
    DatabaseConstants wrappers(engine, log, nullptr, {0ms, 0ms});
    try {
        wrappers.OpenDatabase(path, false, false, ";pwd=", true);  // the standard password is not this file's
        ADD_FAILURE() << "opened";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::dberr::NotValidPassword);
        EXPECT_FALSE(e.description().contains("KT4RN"));
    }
    EXPECT_EQ(traceTexts().size(), 3);
}

}  // namespace
}  // namespace qv::db
