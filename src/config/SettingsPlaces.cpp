#include "config/SettingsPlaces.h"

#include "config/ConfigLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

QString environmentPath(const char* name)
{
    return QFile::decodeName(qgetenv(name));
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
    const QString overridden = environmentPath("QV_WINDIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    QString configHome = environmentPath("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/qv_Runtime"));
}

bool ensureWindowsDirectory()
{
    // The Windows directory always exists on the original platform; ours is
    // made on first use.
    return QDir().mkpath(windowsDirectory());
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

}  // namespace qv
