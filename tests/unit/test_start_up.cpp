// The start-up routine fills the web-address table and writes nothing; the
// development-mode flag is looked at once.

#include "ConfigTestSupport.h"

#include "config/DevelopmentMode.h"
#include "config/Settings.h"
#include "config/StartUp.h"
#include "core/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each test gets its own temporary directory, so the settings file starts absent and never leaks
// between cases.
struct StartUpFixture : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedErrorReporter reporter;
    QString file() const { return dir.filePath(QStringLiteral("suite.ini")); }
    // Declared after dir and reporter because members are initialised in declaration order, so
    // both exist before settings binds to them. The path is handed over as a callable rather than
    // a fixed string.
    Settings settings{[this] { return file(); }, reporter};

    void write(const QByteArray& content)
    {
        QFile f(file());
        // A fatal assertion inside a helper only leaves write(), so the test body goes on after a
        // failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read() const
    {
        QFile f(file());
        // A missing file reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(StartUpFixture, FillsTheSevenAddressesInTheirIndices)
{
    // The seven keys land in indices 1 to 7 in this key order, from Info to 16Bit. Indices 0 and 8
    // to 10 stay empty. The doubled backslash puts a single one into the group name in the file.
    write("[GLOBAL\\WWW]\r\nInfo=i\r\nService=s\r\nLearning=l\r\nContact=c\r\nOrder=o\r\nHomepage=h\r\n16Bit=x\r\n");
    ProcessState state;
    runStartUp(settings, state);
    const std::array<QString, 11> expected{"", "i", "s", "l", "c", "o", "h", "x", "", "", ""};
    EXPECT_EQ(state.gsWWW, expected);
}

TEST_F(StartUpFixture, MissingGroupOrEmptyValuesGiveEmptyAddressesAndWriteNothing)
{
    // Homepage under the unrelated group must not be taken. The lower-case group still matches,
    // and its empty Homepage overrides nothing.
    const QByteArray content = "[Andere]\r\nHomepage=nicht hier\r\n[global\\www]\r\nHomepage=\r\nInfo=i\r\n";
    write(content);
    ProcessState state;
    runStartUp(settings, state);
    EXPECT_EQ(state.gsWWW[6], QString()) << "an empty value reads as the empty default";
    EXPECT_EQ(state.gsWWW[1], QStringLiteral("i")) << "the group name matches without regard to case";
    // Equal bytes show that start-up rewrote nothing, not even the group name's case.
    EXPECT_EQ(read(), content);

    QFile::remove(file());
    ProcessState fresh;
    runStartUp(settings, fresh);
    EXPECT_FALSE(QFile::exists(file())) << "no settings file is created at start-up";
    EXPECT_TRUE(reporter.calls.isEmpty());
}

TEST(DevelopmentMode, TheMarkerIsLookedAtOnceAndTheFirstAnswerKept)
{
    QTemporaryDir root;
    qputenv("QV_SYSTEM_ROOT", root.path().toUtf8());
    ProcessState state;
    // The false answer is kept in state, so the marker created below is never seen through this
    // state.
    EXPECT_FALSE(bIstEntwicklung(state));
    QFile marker(QDir(root.path()).filePath(QStringLiteral("Vestwin32.lic")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_FALSE(bIstEntwicklung(state)) << "a marker created later has no effect";

    // A fresh ProcessState looks again, finds the marker and keeps true even after the marker is
    // removed.
    ProcessState next;
    EXPECT_TRUE(bIstEntwicklung(next));
    QFile::remove(marker.fileName());
    EXPECT_TRUE(bIstEntwicklung(next));
    qunsetenv("QV_SYSTEM_ROOT");
}
