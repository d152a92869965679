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
    const char* value;
    const char* expected;
};

class WinPfadPathTest : public DirectoryLookupTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(WinPfadPathTest, EndsReadyForAFileName)
{
    writeBytes(iniPath(), QByteArray("[Datei Verzeichnisse]\r\nSYSTEM=") + GetParam().value + "\r\n");
    EXPECT_EQ(WinPfad(settings, box, "SYSTEM"), QString::fromUtf8(GetParam().expected));
    EXPECT_TRUE(box.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, WinPfadPathTest,
                         ::testing::Values(PathCase{"/opt/suite/System", "/opt/suite/System/"},
                                           PathCase{"/opt/suite/System/", "/opt/suite/System/"},
                                           PathCase{"C:", "C:"},
                                           PathCase{"D:\\Suite\\System", "D:/Suite/System/"},
                                           PathCase{"D:\\Suite\\System\\", "D:/Suite/System/"},
                                           PathCase{"", "/"}));

TEST_F(DirectoryLookupTest, IdentifierWithBlanksFindsTheKey)
{
    writeBytes(iniPath(), "[Datei Verzeichnisse]\r\nSYSTEM=/s\r\n");
    EXPECT_EQ(WinPfad(settings, box, "  SYSTEM "), "/s/");
}

TEST_F(DirectoryLookupTest, MissingEntryGroupOrFileIsAnInstallationFault)
{
    const QString expectedText =
        "Eintrag 'SPRACHE'=.. oder Gruppe [Datei Verzeichnisse] oder Datei 'ZELscript.INI' Nicht gefunden !";
    for (const QByteArray& content : {QByteArray("[Datei Verzeichnisse]\r\nSYSTEM=/s\r\n"),
                                      QByteArray("[Other]\r\nSPRACHE=/s\r\n"), QByteArray()}) {
        QFile::remove(iniPath());
        if (!content.isEmpty())
            writeBytes(iniPath(), content);
        box.calls.clear();
        EXPECT_EQ(WinPfad(settings, box, " SPRACHE "), "");
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.first().text, expectedText);
        EXPECT_EQ(box.calls.first().title, "INSTALLATIONS-FEHLER");
        EXPECT_EQ(box.calls.first().style, mb::OkOnly | mb::Critical);
        EXPECT_EQ(readBytes(iniPath()), content);  // never written
    }
}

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

TEST_F(DirectoryLookupTest, UnreadableFileGivesTheSameMessageAndNoRetry)
{
    QDir().mkpath(iniPath());
    EXPECT_EQ(WinPfad(settings, box, "SYSTEM"), "");
    EXPECT_EQ(box.calls.size(), 1);
    EXPECT_TRUE(reporter.calls.isEmpty());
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

}  // namespace
}  // namespace qv::test
