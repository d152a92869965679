// Where settings files lie: the Windows directory stand-in with its
// overrides, and how a settings name becomes a path.

#include "config/SettingsPlaces.h"

#include "ConfigTestSupport.h"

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

TEST(SettingsPlaces, ResolvesBareNamesAndPaths)
{
    ScopedEnv win("QV_WINDIR", QByteArray("/w"));
    const QString cwd = QDir::currentPath();
    struct Case {
        const char* name;
        QString expected;
    };
    for (const Case& c : {Case{"ZELscript.INI", "/w/ZELscript.INI"}, Case{"/etc/x/a.ini", "/etc/x/a.ini"},
                          Case{"sub/a.ini", cwd + "/sub/a.ini"}, Case{"sub\\a.ini", cwd + "/sub/a.ini"},
                          Case{"./a.ini", cwd + "/a.ini"}, Case{"\\\\a.ini", "/a.ini"}}) {
        EXPECT_EQ(resolveSettingsPath(c.name), c.expected) << c.name;
    }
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

}  // namespace
}  // namespace qv::test
