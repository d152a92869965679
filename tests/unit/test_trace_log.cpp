// The debug trace on real files in a temporary Windows directory: the
// switch and where it is read from, the header and line format, the file
// name rules, start afresh / keep file, lost lines on an unwritable path,
// and that a trace call leaves errno alone.

#include "trace/ProgDebug.h"
#include "trace/TraceLog.h"
#include "trace/TraceText.h"

#include "config/Settings.h"
#include "config/SettingsPlaces.h"
#include "core/ProcessState.h"

#include "ConfigTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

namespace qv::test {
namespace {

class TraceLogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        processState().gsIniDatei.clear();
        trace::useSettingsForTrace(nullptr);
    }

    QString winDir() const { return dir.filePath("win"); }
    QString serverDir() const { return dir.filePath("server"); }
    QString tracePath() const { return dir.filePath("trace.txt"); }

    // Writes a settings file in the Windows directory.
    void writeIni(const QString& name, const QString& text)
    {
        QDir().mkpath(winDir());
        writeBytes(winDir() + "/" + name, text.toUtf8());
    }
    // ZELscript.INI with the switch on and the trace going to path.
    void traceOnInto(const QString& path, const QString& extra = {})
    {
        writeIni("ZELscript.INI", "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + path + "\r\n" + extra);
    }

    trace::TraceEnvironment environment()
    {
        trace::TraceEnvironment env = trace::processTraceEnvironment();
        env.serverDirectory = [this] { return serverDir(); };
        env.traceDirectory = [this] { return traceDirectoryFor(serverDir()); };
        env.executableName = QStringLiteral("qv_Runtime");
        env.version = QStringLiteral("3.1.4");
        env.now = [this] { return clock; };
        return env;
    }

    QString line(int number, const QString& text) const
    {
        return trace::traceLine(number, "qv_Runtime", clock.time(), text);
    }
    QString header() const
    {
        return "HEADER: Path = " + serverDir() + " | Version = 3.1.4 | Now = " + trace::defaultDateTimeText(clock);
    }
    static QString fileText(const QString& path) { return QString::fromUtf8(readBytes(path)); }

    QTemporaryDir dir;
    ScopedEnv env{"QV_WINDIR", dir.filePath("win").toLocal8Bit()};
    QDateTime clock{QDate(2007, 12, 24), QTime(16, 5, 7)};
};

// ---- the switch --------------------------------------------------------------

struct SwitchCase {
    const char* debugOnLine;  // the line in [Debug]; nullptr: no such line
    bool on;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << (c.debugOnLine ? c.debugOnLine : "<no key>"); }

class TraceSwitchTest : public TraceLogTest, public ::testing::WithParamInterface<SwitchCase> {};

// Catches a switch rule that is too strict (lower case, the blank) or too
// loose (any non-zero number, "yes"), and a trace that touches the file
// while it is off.
TEST_P(TraceSwitchTest, DecidesWhetherAnyFileIsWritten)
{
    const SwitchCase& c = GetParam();
    const QString switchLine = c.debugOnLine ? QString::fromUtf8(c.debugOnLine) + "\r\n" : QString();
    writeIni("ZELscript.INI", "[Debug]\r\n" + switchLine + "SaveDebugIN=" + tracePath() + "\r\n");
    trace::TraceLog log(environment());
    EXPECT_EQ(log.ProgDebug_IsOn(), c.on);
    log.ProgDebug_Text(0, "Zeile");
    EXPECT_EQ(QFileInfo::exists(tracePath()), c.on);
}

INSTANTIATE_TEST_SUITE_P(Values, TraceSwitchTest,
                         ::testing::Values(SwitchCase{"DebugON=\"true \"", true}, SwitchCase{"DebugON=TRUE", true},
                                           SwitchCase{"DebugON=1", true}, SwitchCase{"DebugON=-1", true},
                                           SwitchCase{"DebugON=- 1", true}, SwitchCase{"DebugON=yes", false},
                                           SwitchCase{"DebugON=2", false}, SwitchCase{"DebugON=0", false},
                                           SwitchCase{"DebugON=", false},
                                           SwitchCase{"DebugON=Entry Not Found", false},
                                           SwitchCase{nullptr, false}));

// Catches reading the switch from the file gsIniDatei names (it is read
// from ZELscript.INI itself) and reading it again on every call.
TEST_F(TraceLogTest, SwitchComesFromZelscriptIniOnceAndIsKept)
{
    processState().gsIniDatei = "Other.INI";
    writeIni("Other.INI", "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + tracePath() + "\r\n");
    writeIni("ZELscript.INI", "[Debug]\r\nDebugON=0\r\n");
    trace::TraceLog log(environment());
    EXPECT_FALSE(log.ProgDebug_IsOn());

    writeIni("ZELscript.INI", "[Debug]\r\nDebugON=1\r\n");
    EXPECT_FALSE(log.ProgDebug_IsOn()) << "a change takes effect with the next process";
    log.ProgDebug_Text(0, "Zeile");
    EXPECT_FALSE(QFileInfo::exists(tracePath()));

    trace::TraceLog restarted(environment());
    restarted.ProgDebug_Text(0, "Zeile");
    EXPECT_EQ(fileText(tracePath()), line(1, header()) + line(2, "Zeile"))
        << "SaveDebugIN comes from the file gsIniDatei names";
}

// ---- lines and file names ----------------------------------------------------

// Catches a missing or misnumbered header and a wrong line shape.
TEST_F(TraceLogTest, FirstLineOfAProcessIsTheHeaderThenTheTextNumberedOn)
{
    traceOnInto(tracePath());
    trace::TraceLog log(environment());
    log.ProgDebug_Text(0, "Erste Zeile");
    log.ProgDebug_Text(0, "Zweite Zeile");
    log.ProgDebug_Text(-1, "übersprungen");
    EXPECT_EQ(fileText(tracePath()), line(1, header()) + line(2, "Erste Zeile") + line(3, "Zweite Zeile"));
    EXPECT_EQ(line(2, "x"), "2 - qv_Runtime 16:05:07\tx\r\n");
}

struct FileNameCase {
    const char* what;
    const char* saveDebugIn;  // "" for none; "<dir>" is the test folder
    const char* addition;
    const char* expected;     // "<dir>" and "<server>" are replaced
};

void PrintTo(const FileNameCase& c, std::ostream* os) { *os << c.what; }

class TraceFileNameTest : public TraceLogTest, public ::testing::WithParamInterface<FileNameCase> {};

// Catches the addition put after the extension, or put into a path that
// does not end in .TXT, and a wrong default place.
TEST_P(TraceFileNameTest, PathFromTheSettings)
{
    const FileNameCase& c = GetParam();
    const auto expand = [this](const char* s) {
        return QString::fromUtf8(s).replace("<dir>", dir.path()).replace("<server>", serverDir());
    };
    writeIni("ZELscript.INI", "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + expand(c.saveDebugIn)
                                  + "\r\nDebugDateiZusatz=" + QString::fromUtf8(c.addition) + "\r\n");
    QDir().mkpath(serverDir());
    trace::TraceLog log(environment());
    EXPECT_EQ(log.ProgDebug_FileName(), expand(c.expected));
    log.ProgDebug_Text(0, "Zeile");
    EXPECT_TRUE(QFileInfo::exists(expand(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TraceFileNameTest,
    ::testing::Values(FileNameCase{"default", "", "", "<server>/qvDebug.txt"},
                      FileNameCase{"default with addition", "", "_2", "<server>/qvDebug_2.txt"},
                      FileNameCase{"own file, upper case TXT", "<dir>/Spur.TXT", "_b", "<dir>/Spur_b.TXT"},
                      FileNameCase{"other extension ignores the addition", "<dir>/spur.log", "_2", "<dir>/spur.log"},
                      FileNameCase{"no extension ignores the addition", "<dir>/spur", "_2", "<dir>/spur"}));

// Catches bKeepFile reading the settings again, bNewFile not emptying the
// file or resetting the numbering.
TEST_F(TraceLogTest, KeepFileReusesThePathAndNewFileStartsAfresh)
{
    const QString first = dir.filePath("eins.txt");
    const QString second = dir.filePath("zwei.txt");
    traceOnInto(first);
    trace::TraceLog log(environment());
    log.ProgDebug_Write("A", 0, 0);
    traceOnInto(second);
    log.ProgDebug_Write("B", 0, -1);
    log.ProgDebug_Write("C", 0, 0);
    log.ProgDebug_Write("D", -1, 0);
    EXPECT_EQ(fileText(first), line(1, header()) + line(2, "A") + line(3, "B"));
    EXPECT_EQ(fileText(second), line(5, "D"));
}

// The header takes part in starting afresh: a first line that empties the
// file must not empty away its own header.
TEST_F(TraceLogTest, FirstLineThatStartsAfreshKeepsItsHeader)
{
    writeBytes(tracePath(), "alter Inhalt\r\n");
    traceOnInto(tracePath());
    trace::TraceLog log(environment());
    log.ProgDebug_Write("neu", -1, 0);
    EXPECT_EQ(fileText(tracePath()), line(1, header()) + line(2, "neu"));
}

// ---- failures and the caller's error ----------------------------------------

// Catches a trace that throws or changes errno when the file cannot be
// written, or that does not count the lost lines. (The caller's pending
// error cannot change: the trace takes it as const ErrState&.)
TEST_F(TraceLogTest, UnwritablePathLosesTheLineQuietlyAndLeavesErrnoAlone)
{
    traceOnInto(dir.filePath("fehlt/ganz/spur.txt"));
    trace::TraceLog log(environment());
    errno = EDOM;
    EXPECT_NO_THROW(log.ProgDebug_Error(ErrState{53, "Datei nicht gefunden", "qv_Test"}, "modTest", "Proc"));
    EXPECT_EQ(errno, EDOM);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fehlt"))) << "the trace makes no folders";

    traceOnInto(tracePath());
    log.ProgDebug_Text(0, "wieder da");
    EXPECT_EQ(fileText(tracePath()), line(3, "wieder da")) << "lines 1 and 2 are lost but counted";
}

TEST_F(TraceLogTest, ErrorTextWithAndWithoutAPendingError)
{
    trace::TraceLog log(environment());
    EXPECT_EQ(log.ProgDebug_ErrorText(ErrState{3024, "Could not find file 'x'.", "SQLCipher"}, "DatabaseConstants", "OpenDatabase2 1"),
              "ERROR 3024 in PROC DatabaseConstants.OpenDatabase2 1 | Description: Could not find file 'x'. | Source: SQLCipher");
    EXPECT_EQ(log.ProgDebug_ErrorText(ErrState{}, "modAllgTran", "TRT"), "NO ERROR in PROC modAllgTran.TRT");

    traceOnInto(tracePath());
    log.ProgDebug_Error(ErrState{}, "modAllgTran", "TRT");
    EXPECT_EQ(fileText(tracePath()), line(1, header()) + line(2, "NO ERROR in PROC modAllgTran.TRT"));
}

// With the settings bound, the file name settings are read through them;
// their empty default must not be written into the settings file.
TEST_F(TraceLogTest, FileNameSettingsThroughBoundSettingsWriteNothingBack)
{
    traceOnInto(tracePath());
    const QByteArray iniBefore = readBytes(winDir() + "/ZELscript.INI");
    ScriptedErrorReporter reporter;
    Settings settings([] { return QString(); }, reporter);
    trace::useSettingsForTrace(&settings);
    trace::TraceLog log(environment());
    log.ProgDebug_Text(0, "Zeile");
    EXPECT_EQ(fileText(tracePath()), line(1, header()) + line(2, "Zeile"));
    EXPECT_EQ(readBytes(winDir() + "/ZELscript.INI"), iniBefore) << "DebugDateiZusatz must not be added";
    EXPECT_TRUE(reporter.calls.isEmpty());
}

}  // namespace
}  // namespace qv::test
