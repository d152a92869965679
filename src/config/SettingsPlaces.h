#pragma once
// Where the server finds its files on Linux: the stand-ins for the Windows
// directory, the root of the Windows drive, the program directory and the
// registry, and
// how a settings file name turns into a path.

#include <QString>
#include <QStringList>

namespace qv {

// The folder that holds settings files given by a bare name (the stand-in for
// the Windows directory): $QV_WINDIR when set, otherwise
// $XDG_CONFIG_HOME/qv_Runtime (default ~/.config/qv_Runtime). The folder may
// not exist yet; see ensureWindowsDirectory().
QString windowsDirectory();

// Creates windowsDirectory() when it is missing. Returns false when it is
// missing and cannot be created.
bool ensureWindowsDirectory();

// The registry store: $QV_REGISTRY when set, otherwise
// $XDG_DATA_HOME/qv_Runtime/registry.sqlite (default
// ~/.local/share/qv_Runtime/registry.sqlite).
QString registryStorePath();

// Creates the folder of registryStorePath() (for the user only) when it is
// missing. Returns false when it is missing and cannot be created; the store
// then fails on every call.
bool ensureRegistryFolder();

// Where the trace file goes by default: the program directory when this user
// may write there (a build tree, a private install), otherwise
// $XDG_STATE_HOME/qv_Runtime (default ~/.local/state/qv_Runtime), made on
// first use: a packaged install's program directory belongs to root.
QString traceDirectory();
// The same for a given program directory.
QString traceDirectoryFor(const QString& programDir);

// The stand-in for the root of the Windows drive: $QV_SYSTEM_ROOT or "/".
QString systemRoot();

// The directory of the running executable: the application's directory when
// a QCoreApplication exists, otherwise taken from /proc/self/exe.
QString programDirectory();

// True when a settings file name is not an absolute path ('\' read as '/'):
// it is taken against windowsDirectory().
bool isRelativeSettingsName(const QString& name);

// The path of a settings file, absolute and cleaned. '\' is a path separator
// as on the original platform. An absolute name is taken as it is; a relative
// one (a bare name or one with folders) lies in windowsDirectory(). A
// relative name that leads out of windowsDirectory() ("..\x.INI",
// "sub/../../x.INI", "..") is refused: the result is empty and the reason goes
// to the qv.config warning log. An empty path reads as a missing file and
// cannot be written.
QString resolveSettingsPath(const QString& name);

// The system-wide defaults of a settings file given by a relative name, most
// important first: <dir>/qv_Runtime/<name> for each absolute dir of
// $XDG_CONFIG_DIRS (default /etc/xdg), where a package puts the
// installation's entries for every user. Empty for an absolute name or one
// that leads out of those folders.
QStringList systemSettingsPaths(const QString& name);

}  // namespace qv
