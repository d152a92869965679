// Where settings files lie: the Windows directory stand-in with its
// overrides, and how a settings name becomes a path.

#include "config/SettingsPlaces.h"

#include "ConfigTestSupport.h"
#include "LogCapture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(SettingsPlaces, WindowsDirectoryOverridesAndDefault)
{
    ScopedEnv home("HOME", QByteArray("/home/u"));
    {
        ScopedEnv win("QV_WINDIR", QByteArray("/tmp/win/"));
        ScopedEnv xdg("XDG_CONFIG_HOME", QByteArray("/cfg"));
        EXPECT_EQ(windowsDirectory(), "/tmp/win");
    }
    ScopedEnv win("QV_WINDIR", std::nullopt);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", QByteArray("/cfg"));
        EXPECT_EQ(windowsDirectory(), "/cfg/qv_Runtime");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", QByteArray("relative/cfg"));  // ignored by the XDG rules
        EXPECT_EQ(windowsDirectory(), "/home/u/.config/qv_Runtime");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(windowsDirectory(), "/home/u/.config/qv_Runtime");
}

TEST(SettingsPlaces, SystemRootOverride)
{
    {
        ScopedEnv root("QV_SYSTEM_ROOT", std::nullopt);
        EXPECT_EQ(systemRoot(), "/");
    }
    ScopedEnv root("QV_SYSTEM_ROOT", QByteArray("/tmp/fake-c"));
    EXPECT_EQ(systemRoot(), "/tmp/fake-c");
}

// Catches a relative name taken against the current directory (the folder
// the server happened to be started from) and one that climbs out of the
// Windows directory.
TEST(SettingsPlaces, ResolvesNamesInsideTheWindowsDirectory)
{
    ScopedEnv win("QV_WINDIR", QByteArray("/w"));
    struct Case {
        const char* name;
        const char* expected;  // "": refused
    };
    for (const Case& c : {Case{"ZELscript.INI", "/w/ZELscript.INI"}, Case{"/etc/x/a.ini", "/etc/x/a.ini"},
                          Case{"/etc/../x.ini", "/x.ini"}, Case{"\\\\a.ini", "/a.ini"}, Case{"\\a.ini", "/a.ini"},
                          Case{"sub/a.ini", "/w/sub/a.ini"}, Case{"sub\\a.ini", "/w/sub/a.ini"},
                          Case{"./a.ini", "/w/a.ini"}, Case{"sub/../a.ini", "/w/a.ini"},
                          Case{"..\\x.INI", ""}, Case{"../x.INI", ""}, Case{"sub/../../x.INI", ""},
                          Case{"sub\\..\\..\\w\\x.INI", "/w/x.INI"}, Case{"..", ""}, Case{".", ""}, Case{"sub/..", ""}}) {
        EXPECT_EQ(resolveSettingsPath(c.name), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(SettingsPlaces, RefusedNameIsLogged)
{
    ScopedEnv win("QV_WINDIR", QByteArray("/w"));
    LogCapture log;
    EXPECT_EQ(resolveSettingsPath("..\\x.INI"), QString());
    ASSERT_EQ(log.warnings().size(), 1);
    EXPECT_EQ(log.warnings().first().category, "qv.config");
    EXPECT_TRUE(log.warnings().first().text.contains("..\\x.INI")) << log.warnings().first().text.toStdString();
}

TEST(SettingsPlaces, EnsureWindowsDirectoryCreatesIt)
{
    QTemporaryDir dir;
    ScopedEnv win("QV_WINDIR", dir.filePath("a/b").toLocal8Bit());
    EXPECT_TRUE(ensureWindowsDirectory());
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b")).isDir());
}

TEST(SettingsPlaces, ProgramDirectoryWithoutAnApplicationIsTheExecutablesFolder)
{
    const QString exe = QFile::symLinkTarget("/proc/self/exe");
    EXPECT_EQ(programDirectory(), QFileInfo(exe).absolutePath());
}

// Catches a trace that goes nowhere when the program directory belongs to
// someone else (a packaged install), and one that leaves a writable program
// directory (a build tree, a private install) where people look for it.
TEST(SettingsPlaces, TheTraceGoesToTheStateFolderWhenTheProgramFolderCannotTakeIt)
{
    QTemporaryDir state;
    ScopedEnv home("XDG_STATE_HOME", state.path().toLocal8Bit());
    QTemporaryDir program;
    EXPECT_EQ(traceDirectoryFor(program.path()), program.path());

    const QString packaged = state.filePath(QStringLiteral("not-there/libexec/qv_Runtime"));
    EXPECT_EQ(traceDirectoryFor(packaged), state.filePath(QStringLiteral("qv_Runtime")));
    EXPECT_TRUE(QFileInfo(state.filePath(QStringLiteral("qv_Runtime"))).isDir()) << "made on first use";
}

// Catches the defaults of a package not found (the default folder /etc/xdg,
// the XDG order), a relative folder taken, and an absolute or escaping
// settings name looked up among them.
TEST(SettingsPlaces, SystemDefaultsLieInTheXdgConfigFolders)
{
    {
        ScopedEnv dirs("XDG_CONFIG_DIRS", std::nullopt);
        EXPECT_EQ(systemSettingsPaths(QStringLiteral("ZELscript.INI")), QStringList{"/etc/xdg/qv_Runtime/ZELscript.INI"});
    }
    ScopedEnv dirs("XDG_CONFIG_DIRS", QByteArray("/a:relative::/b/"));
    EXPECT_EQ(systemSettingsPaths(QStringLiteral("ZELscript.INI")),
              (QStringList{"/a/qv_Runtime/ZELscript.INI", "/b/qv_Runtime/ZELscript.INI"}));
    EXPECT_EQ(systemSettingsPaths(QStringLiteral("sub\\x.INI")),
              (QStringList{"/a/qv_Runtime/sub/x.INI", "/b/qv_Runtime/sub/x.INI"}));
    EXPECT_TRUE(systemSettingsPaths(QStringLiteral("/etc/passwd")).isEmpty());
    EXPECT_TRUE(systemSettingsPaths(QStringLiteral("../x.INI")).isEmpty());
}

}  // namespace
}  // namespace qv::test
