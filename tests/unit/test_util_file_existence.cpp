// The existence tests of Funktionen32: on real files in a temporary folder
// (directories, empty files and their emulated attributes, patterns, drive
// designations, the "Zugriff_Slow" setting), and with a scripted probe for
// the retries that make a slow drive answer correctly.

#include "util/Funktionen32.h"

#include "config/Settings.h"
#include "core/ProcessState.h"
#include "platform/posix/LinuxFileProbe.h"
#include "util/DosAttributes.h"

#include "ConfigTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <deque>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace qv::test {
namespace {

bool setDosAttrib(const QString& path, const QByteArray& value)
{
    return ::setxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", value.constData(), std::size_t(value.size()), 0) == 0;
}

class ExistenceTest : public ::testing::Test {
protected:
    ExistenceTest()
    {
        QDir().mkpath(winDir());
        QDir().mkpath(root());
        QDir().mkpath(files() + "/ordner");
        writeBytes(files() + "/voll.txt", "Inhalt");
        writeBytes(files() + "/leer.txt", "");
        writeBytes(files() + "/.versteckt.cfg", "x");
    }

    QString winDir() const { return dir.filePath("win"); }
    QString root() const { return dir.filePath("root"); }
    QString files() const { return dir.filePath("files"); }
    QString iniText() const { return QString::fromUtf8(readBytes(winDir() + "/ZELscript.INI")); }
    void setZugriffSlow(const QString& value) { writeBytes(winDir() + "/ZELscript.INI", ("[SYS]\r\nZugriff_Slow=" + value + "\r\n").toUtf8()); }
    void developmentMode() { writeBytes(root() + "/Vestwin32.lic", ""); }

    bool uexist(const QString& path, bool directory, bool schnell = false)
    {
        return f32.Uexist(path, directory, schnell);
    }

    QTemporaryDir dir;
    ScopedEnv winEnv{"QV_WINDIR", dir.filePath("win").toLocal8Bit()};
    ScopedEnv rootEnv{"QV_SYSTEM_ROOT", dir.filePath("root").toLocal8Bit()};
    ScriptedErrorReporter reporter;
    Settings settings{[] { return QString(); }, reporter};
    ProcessState state;
    RecordingMessageBox messageBox;
    LinuxFileProbe probe;
    Funktionen32 f32{settings, state, messageBox, probe};
};

struct PathCase {
    const char* what;
    const char* path;  // "<f>" is the files folder
    bool directory;
    bool expected;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }

class UexistPathTest : public ExistenceTest, public ::testing::WithParamInterface<PathCase> {};

// Catches a directory taken for a file and the other way round, an empty
// file lost for lack of the archive attribute, hidden files found by a
// pattern, a trailing separator that is not refused.
TEST_P(UexistPathTest, AnswersForRealFiles)
{
    const PathCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path).replace("<f>", files());
    EXPECT_EQ(uexist(path, c.directory), c.expected);
    EXPECT_TRUE(messageBox.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UexistPathTest,
    ::testing::Values(PathCase{"non-empty file", "<f>/voll.txt", false, true},
                      PathCase{"empty file counts as archive", "<f>/leer.txt", false, true},
                      PathCase{"missing file", "<f>/fehlt.txt", false, false},
                      PathCase{"directory is no file", "<f>/ordner", false, false},
                      PathCase{"directory", "<f>/ordner", true, true},
                      PathCase{"trailing slash without directory flag", "<f>/ordner/", false, false},
                      PathCase{"trailing backslash without directory flag", "<f>/ordner\\", false, false},
                      PathCase{"trailing colon without directory flag", "c:", false, false},
                      PathCase{"trailing slash with directory flag", "<f>/ordner/", true, true},
                      PathCase{"missing directory", "<f>/keiner", true, false},
                      PathCase{"pattern that matches", "<f>/*.txt", false, true},
                      PathCase{"pattern *.* matches names", "<f>/*.*", false, true},
                      PathCase{"pattern with ? and *", "<f>/v?ll*", false, true},
                      PathCase{"pattern without match", "<f>/*.doc", false, false},
                      PathCase{"pattern finds no hidden file", "<f>/*.cfg", false, false},
                      PathCase{"letter case counts", "<f>/VOLL.TXT", false, false},
                      PathCase{"empty path", "", false, false}));

// An empty file the attributes say nothing about is "not there".
TEST_F(ExistenceTest, EmptyFileWithoutAnyAttributeIsNotFound)
{
    const QString path = files() + "/ohne.txt";
    writeBytes(path, "");
    if (!setDosAttrib(path, "0x0"))
        GTEST_SKIP() << "no user extended attributes on this file system";
    EXPECT_FALSE(uexist(path, false));
    setDosAttrib(path, QByteArray("0x20\0\x03\x00", 7));  // Samba's binary form after the hex text
    EXPECT_TRUE(uexist(path, false));
}

// The drive designations of the former platform name the file system root.
TEST_F(ExistenceTest, DriveLetterTestsTheRoot)
{
    for (const char* drive : {"c", "C:", "c:/", "c:\\"}) {
        bool schnell = false;
        EXPECT_TRUE(f32.UexistGenau(drive, true, schnell)) << drive;
    }
    EXPECT_EQ(attributePath("c"), root());
    EXPECT_EQ(attributePath("cd"), "cd");
}

// Catches a missing write-back of the default and a value not kept.
TEST_F(ExistenceTest, MissingZugriffSlowIsWrittenAsOne)
{
    EXPECT_FALSE(uexist("", false));
    EXPECT_EQ(state.giZugriffSlow, 0) << "an empty path decides before the setting is read";
    EXPECT_TRUE(uexist(files() + "/voll.txt", false));
    EXPECT_EQ(state.giZugriffSlow, 1);
    EXPECT_TRUE(iniText().contains("[SYS]\r\nZugriff_Slow=1")) << iniText().toStdString();
}

struct SlowCase {
    const char* value;
    int expected;
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.value; }

class ZugriffSlowTest : public ExistenceTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(ZugriffSlowTest, ReadAsSmallPositiveNumber)
{
    setZugriffSlow(GetParam().value);
    EXPECT_EQ(f32.zugriffSlow(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ZugriffSlowTest,
                         ::testing::Values(SlowCase{"3", 3}, SlowCase{"-2", 2}, SlowCase{"2.5", 2}, SlowCase{"3.5", 4},
                                           SlowCase{"0", 1}, SlowCase{"abc", 1}, SlowCase{"70000", 1}));

// Slow installations clear the caller's quick flag; normal ones keep it.
TEST_F(ExistenceTest, ZugriffSlowThreeClearsTheCallersQuickFlag)
{
    bool schnell = true;
    EXPECT_TRUE(f32.Uexist(files() + "/voll.txt", false, schnell));
    EXPECT_TRUE(schnell) << "a normal installation takes the quick listing";

    ProcessState slowState;
    setZugriffSlow("3");
    Funktionen32 slow(settings, slowState, messageBox, probe);
    EXPECT_TRUE(slow.Uexist(files() + "/voll.txt", false, schnell));
    EXPECT_FALSE(schnell);
}

// A directory asked for, a file found: development mode says so; a name
// with an extension counts as found after all.
TEST_F(ExistenceTest, DirectoryTestOnAFileInDevelopmentMode)
{
    developmentMode();
    bool schnell = false;
    EXPECT_TRUE(f32.UexistGenau(files() + "/voll.txt", true, schnell));
    ASSERT_EQ(messageBox.calls.size(), 2);
    EXPECT_EQ(messageBox.calls[0].title, "bIstEntwicklung");
    EXPECT_EQ(messageBox.calls[0].text, "Es wurde nach einem Dir gesucht - gibts nicht --- richtig?\n" + files() + "/voll.txt");
    EXPECT_EQ(messageBox.calls[0].style, mb::OkOnly + mb::SystemModal);
    EXPECT_TRUE(messageBox.calls[1].text.startsWith(
        "Aber den File gibt es!\n<Uexist> bringt nun trotzdem True zurück - 2. Param ändern!!!\n"));

    writeBytes(files() + "/Makefile", "all:");
    EXPECT_FALSE(f32.UexistGenau(files() + "/Makefile", true, schnell)) << "no '.' in the last six characters";
    EXPECT_EQ(messageBox.calls.size(), 3);
}

TEST_F(ExistenceTest, DirectoryTestOnAFileOutsideDevelopmentModeIsSilent)
{
    bool schnell = false;
    EXPECT_TRUE(f32.UexistGenau(files() + "/voll.txt", true, schnell));
    EXPECT_TRUE(messageBox.calls.isEmpty());
}

// ---- retries on a slow drive ------------------------------------------------

// Answers the queries from scripts (nullopt = the query fails) and records
// every call, waits included.
class ScriptedProbe : public FileProbe {
public:
    std::optional<std::int64_t> fileLength(const QString&) override { return next(lengths, "length"); }
    bool isDirectory(const QString&) override { return false; }
    std::optional<std::uint32_t> attributes(const QString&) override { return next(attrs, "attributes"); }
    bool findsNormalFile(const QString&) override
    {
        calls << "list";
        return false;
    }
    void processPendingEvents() override { calls << "events"; }
    void sleepMs(int ms) override { calls << QString("sleep %1").arg(ms); }

    template <typename T>
    std::optional<T> next(std::deque<std::optional<T>>& script, const char* name)
    {
        calls << name;
        if (script.empty())
            return std::nullopt;
        const auto v = script.front();
        script.pop_front();
        return v;
    }

    std::deque<std::optional<std::int64_t>> lengths;
    std::deque<std::optional<std::uint32_t>> attrs;
    QStringList calls;
};

class SlowDriveTest : public ExistenceTest {
protected:
    ScriptedProbe scripted;
    Funktionen32 slowDrive{settings, state, messageBox, scripted};
};

// Catches a test that answers "no" on the first failed query.
TEST_F(SlowDriveTest, TransientLengthFailureStillFindsTheFile)
{
    scripted.lengths = {std::nullopt, 512};
    bool schnell = true;
    EXPECT_TRUE(slowDrive.UexistGenau("/netz/datei.txt", false, schnell));
    EXPECT_EQ(scripted.calls, (QStringList{"length", "events", "sleep 1", "events", "length"}));
    EXPECT_TRUE(schnell);
}

TEST_F(SlowDriveTest, TransientAttributeFailuresAreRetriedThreeTimes)
{
    scripted.lengths = {0};
    scripted.attrs = {std::nullopt, std::nullopt, dosattr::Archive};
    bool schnell = false;
    EXPECT_TRUE(slowDrive.UexistGenau("/netz/leer.txt", false, schnell));
}

// The documented cost of a missing file: two length queries, three
// attribute queries, four 1 ms waits and one yield.
TEST_F(SlowDriveTest, MissingFileCostsTheFullRetryPattern)
{
    bool schnell = false;
    EXPECT_FALSE(slowDrive.UexistGenau("/netz/fehlt.txt", false, schnell));
    EXPECT_EQ(scripted.calls, (QStringList{"length", "events", "sleep 1", "events", "length",         // length pass
                                           "events", "sleep 0",                                          // yield
                                           "attributes", "events", "sleep 1", "events",                  // try 1
                                           "attributes", "events", "sleep 1", "events",                  // try 2
                                           "attributes", "events", "sleep 1", "events"}));               // try 3
}

// Quick mode gives up after the retried length query and says so.
TEST_F(SlowDriveTest, QuickModeGivesUpAfterTheFirstRetryAndClearsTheFlag)
{
    bool schnell = true;
    EXPECT_FALSE(slowDrive.UexistGenau("/netz/fehlt.txt", false, schnell));
    EXPECT_FALSE(schnell);
    EXPECT_EQ(scripted.calls.count("attributes"), 0);
}

// A path with '?' skips the length pass (it cannot be a file name).
TEST_F(SlowDriveTest, WildcardPathGoesStraightToTheAttributes)
{
    bool schnell = false;
    slowDrive.UexistGenau("/netz/d?tei.txt", false, schnell);
    EXPECT_EQ(scripted.calls.count("length"), 0);
    EXPECT_EQ(scripted.calls.count("attributes"), 3);
}

// A fast installation with bSchnell lists once, processes the pending
// messages and lists again before it answers "no".
TEST_F(SlowDriveTest, QuickListingListsTwice)
{
    setZugriffSlow("1");
    bool schnell = true;
    EXPECT_FALSE(slowDrive.Uexist("/netz/fehlt.txt", false, schnell));
    EXPECT_EQ(scripted.calls, (QStringList{"list", "events", "list"}));
}

// ---- bFileExists -----------------------------------------------------------

TEST_F(ExistenceTest, FileExistsMeansOpenableForReading)
{
    EXPECT_TRUE(bFileExists(files() + "/voll.txt"));
    EXPECT_TRUE(bFileExists(files() + "/leer.txt"));
    EXPECT_FALSE(bFileExists(files() + "/fehlt.txt"));
    EXPECT_FALSE(bFileExists(files() + "/ordner")) << "a directory opens on Linux, but is no file";
    EXPECT_FALSE(bFileExists(""));
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(files() + "/voll.txt").constData(), 0);
        EXPECT_FALSE(bFileExists(files() + "/voll.txt"));
    }
}

}  // namespace
}  // namespace qv::test
