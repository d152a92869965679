#include "config/SettingsPlaces.h"

#include "config/ConfigLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qv {

namespace {

QString environmentPath(const char* name)
{
    return QFile::decodeName(qgetenv(name));
}

// $variable when it is set to an absolute path (the XDG rules ignore a
// relative one), otherwise the folder belowHome in the home directory.
QString xdgHome(const char* variable, const char* belowHome)
{
    const QString home = environmentPath(variable);
    if (home.isEmpty() || QDir::isRelativePath(home))
        return QDir::homePath() + QLatin1Char('/') + QLatin1String(belowHome);
    return home;
}

// $overrideVariable when set, otherwise `tail` in the XDG folder; cleaned.
QString placeOf(const char* overrideVariable, const char* xdgVariable, const char* belowHome, const char* tail)
{
    const QString overridden = environmentPath(overrideVariable);
    return QDir::cleanPath(overridden.isEmpty() ? xdgHome(xdgVariable, belowHome) + QLatin1String(tail) : overridden);
}

QString withSlashes(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Both paths cleaned; the folder itself is not a file in it.
bool liesIn(const QString& path, const QString& folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

}  // namespace

QString windowsDirectory()
{
    return placeOf("QV_WINDIR", "XDG_CONFIG_HOME", ".config", "/qv_Runtime");
}

bool ensureWindowsDirectory()
{
    // The Windows directory always exists on the original platform; ours is
    // made on first use.
    return QDir().mkpath(windowsDirectory());
}

QString registryStorePath()
{
    return placeOf("QV_REGISTRY", "XDG_DATA_HOME", ".local/share", "/qv_Runtime/registry.sqlite");
}

bool ensureRegistryFolder()
{
    const QString folder = QFileInfo(registryStorePath()).absolutePath();
    if (QFileInfo::exists(folder))
        return true;
    // Folders made here get the user's rights only (the umask may narrow
    // them further): the registry is the user's own.
    const mode_t previous = ::umask(077);
    const bool made = QDir().mkpath(folder);
    ::umask(previous);
    return made;
}

QString systemRoot()
{
    const QString overridden = environmentPath("QV_SYSTEM_ROOT");
    return overridden.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(overridden);
}

QString programDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath();
}

QString traceDirectory()
{
    return traceDirectoryFor(programDirectory());
}

QString traceDirectoryFor(const QString& programDir)
{
    const QFileInfo info(programDir);
    if (info.isDir() && info.isWritable())
        return programDir;
    const QString state = xdgHome("XDG_STATE_HOME", ".local/state") + QStringLiteral("/qv_Runtime");
    QDir().mkpath(state);
    return state;
}

bool isRelativeSettingsName(const QString& name)
{
    return QDir::isRelativePath(withSlashes(name));
}

QString resolveSettingsPath(const QString& name)
{
    const QString path = withSlashes(name);
    if (!QDir::isRelativePath(path))
        return QDir::cleanPath(path);
    const QString folder = windowsDirectory();
    const QString resolved = QDir::cleanPath(folder + QLatin1Char('/') + path);
    if (!liesIn(resolved, folder)) {
        qCWarning(lcConfig).noquote() << "settings file name" << name << "refused: it leads out of the Windows directory"
                                      << folder;
        return {};
    }
    return resolved;
}

QStringList systemSettingsPaths(const QString& name)
{
    const QString relative = withSlashes(name);
    if (!QDir::isRelativePath(relative))
        return {};
    QString dirs = environmentPath("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList paths;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isRelativePath(dir))
            continue;
        const QString folder = QDir::cleanPath(dir + QLatin1String("/qv_Runtime"));
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
        if (liesIn(path, folder))
            paths << path;
    }
    return paths;
}

}  // namespace qv
