// WinPfad: the path of a directory identifier, the installation-fault
// message, and the installer's write of missing entries.

#include "config/DirectoryLookup.h"

#include "config/ProfileFile.h"

#include "ConfigTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class DirectoryLookupTest : public ::testing::Test {
protected:
    QString iniPath(const QString& name = QStringLiteral("ZELscript.INI")) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScopedEnv env{"QV_WINDIR", dir.path().toLocal8Bit()};
    QString iniName;
    ScriptedErrorReporter reporter;
    Settings settings{[this] { return iniName; }, reporter};
    RecordingMessageBox box;
};

struct PathCase {
    const char* identifier;
    const char* value;
    const char* expected;
};

class WinPfadPathTest : public DirectoryLookupTest, public ::testing::WithParamInterface<PathCase> {};

// Catches a path without its closing slash (or with two), backslashes left
// in, and an identifier not trimmed before it is looked up.
TEST_P(WinPfadPathTest, EndsReadyForAFileName)
{
    writeBytes(iniPath(), QByteArray("[Datei Verzeichnisse]\r\nSYSTEM=") + GetParam().value + "\r\n");
    EXPECT_EQ(WinPfad(settings, box, QString::fromUtf8(GetParam().identifier)), QString::fromUtf8(GetParam().expected));
    EXPECT_TRUE(box.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, WinPfadPathTest,
                         ::testing::Values(PathCase{"SYSTEM", "/opt/suite/System", "/opt/suite/System/"},
                                           PathCase{"SYSTEM", "/opt/suite/System/", "/opt/suite/System/"},
                                           PathCase{"SYSTEM", "C:", "C:"},
                                           PathCase{"SYSTEM", "D:\\Suite\\System", "D:/Suite/System/"},
                                           PathCase{"SYSTEM", "D:\\Suite\\System\\", "D:/Suite/System/"},
                                           PathCase{"SYSTEM", "", "/"},
                                           PathCase{"  SYSTEM ", "/s", "/s/"}));

struct FaultCase {
    const char* what;
    const char* file;  // the settings file's content; nullptr: no file; "<folder>": a folder in its place
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class WinPfadFaultTest : public DirectoryLookupTest, public ::testing::WithParamInterface<FaultCase> {};

// Catches a missing entry that gives a made-up path, a box with another
// text, title or style, a Retry offered (the installation is at fault, not
// the file), and a lookup that writes the missing entry.
TEST_P(WinPfadFaultTest, IsAnInstallationFaultThatChangesNothing)
{
    const FaultCase& c = GetParam();
    const bool folder = c.file && QByteArray(c.file) == "<folder>";
    if (folder)
        QDir().mkpath(iniPath());
    else if (c.file)
        writeBytes(iniPath(), c.file);

    EXPECT_EQ(WinPfad(settings, box, " SPRACHE "), "");
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.first().text,
              "Eintrag 'SPRACHE'=.. oder Gruppe [Datei Verzeichnisse] oder Datei 'ZELscript.INI' Nicht gefunden !");
    EXPECT_EQ(box.calls.first().title, "INSTALLATIONS-FEHLER");
    EXPECT_EQ(box.calls.first().style, mb::OkOnly | mb::Critical);
    EXPECT_TRUE(reporter.calls.isEmpty());
    EXPECT_EQ(QFileInfo::exists(iniPath()), c.file != nullptr) << "a missing file is not made";
    if (folder) {
        EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    } else {
        EXPECT_EQ(readBytes(iniPath()), QByteArray(c.file)) << "never written";
    }
}

INSTANTIATE_TEST_SUITE_P(Missing, WinPfadFaultTest,
                         ::testing::Values(FaultCase{"entry missing", "[Datei Verzeichnisse]\r\nSYSTEM=/s\r\n"},
                                           FaultCase{"group missing", "[Other]\r\nSPRACHE=/s\r\n"},
                                           FaultCase{"file missing", nullptr},
                                           FaultCase{"file unreadable", "<folder>"}));

TEST_F(DirectoryLookupTest, ReadsAndNamesTheProgramKeysFile)
{
    writeBytes(iniPath(), "[Datei Verzeichnisse]\r\nSYSTEM=/default\r\n");
    writeBytes(iniPath("Prog.INI"), "[Datei Verzeichnisse]\r\nSYSTEM=/prog\r\n");
    iniName = "Prog.INI";
    EXPECT_EQ(WinPfad(settings, box, "SYSTEM"), "/prog/");
    EXPECT_EQ(WinPfad(settings, box, "PROGRAMM"), "");
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_TRUE(box.calls.first().text.contains("Datei 'Prog.INI'"));
}

TEST_F(DirectoryLookupTest, InstallerAddsMissingEntriesAndOverwritesNone)
{
    const QString path = dir.filePath("new/folder/ZELscript.INI");
    ASSERT_TRUE(ensureInstallationDirectories(path, {{"PROGRAMM", "/usr/lib/qv"}}));
    EXPECT_EQ(readBytes(path), "[Datei Verzeichnisse]\r\nPROGRAMM=/usr/lib/qv\r\n");

    profile::writeString(path, "Datei Verzeichnisse", "SYSTEM", "");  // present, even if empty
    ASSERT_TRUE(ensureInstallationDirectories(
        path, {{"PROGRAMM", "/elsewhere"}, {"SYSTEM", "/usr/share/qv"}, {"Styles", "/usr/share/qv/Styles"}}));
    EXPECT_EQ(readBytes(path),
              "[Datei Verzeichnisse]\r\nPROGRAMM=/usr/lib/qv\r\nSYSTEM=\r\nStyles=/usr/share/qv/Styles\r\n");
}

// The defaults a package writes for every user under $XDG_CONFIG_DIRS: read
// where the user's own file lacks an entry, never copied into it.
class SystemDefaultsTest : public DirectoryLookupTest {
protected:
    void writeSystem(const QString& folder, const QByteArray& content)
    {
        QDir().mkpath(system.filePath(folder + QStringLiteral("/qv_Runtime")));
        writeBytes(system.filePath(folder + QStringLiteral("/qv_Runtime/ZELscript.INI")), content);
    }

    QTemporaryDir system;
    ScopedEnv dirs{"XDG_CONFIG_DIRS",
                   (system.filePath("first") + QLatin1Char(':') + system.filePath("second"))
                       .toLocal8Bit()};
};

// Catches defaults that are not read (a second user gets the installation
// box), defaults that win over the user's own entry or are written into the
// user's file, and the folders' order ignored.
TEST_F(SystemDefaultsTest, AreReadWhereTheUsersFileHasNoEntryAndNeverCopied)
{
    writeSystem(QStringLiteral("second"), "[Datei Verzeichnisse]\r\nSYSTEM=/usr/share/second\r\nHILFE=/usr/share/help\r\n"
                                          "[Programm Version]\r\nVersion=1.2.3\r\n");
    writeSystem(QStringLiteral("first"), "[Datei Verzeichnisse]\r\nSYSTEM=/usr/share/first\r\n");

    EXPECT_EQ(WinPfad(settings, box, QStringLiteral("SYSTEM")), "/usr/share/first/");
    EXPECT_EQ(WinPfad(settings, box, QStringLiteral("HILFE")), "/usr/share/help/");
    EXPECT_EQ(settings.Vestwin_Eintrag(QStringLiteral("Programm Version"), QStringLiteral("Version"),
                                       Variant::string(QStringLiteral("NoInit")))
                  .toText(),
              "1.2.3");
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(iniPath())) << "a read through wrote the user's file";

    writeBytes(iniPath(), "[Datei Verzeichnisse]\r\nSYSTEM=/home/own\r\n");
    EXPECT_EQ(WinPfad(settings, box, QStringLiteral("SYSTEM")), "/home/own/");
    EXPECT_EQ(WinPfad(settings, box, QStringLiteral("NOPE")), "");
    EXPECT_EQ(box.calls.size(), 1);
}

}  // namespace
}  // namespace qv::test
