#include "config/SettingsPlaces.h"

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

bool isBareSettingsName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString resolveSettingsPath(const QString& name)
{
    if (isBareSettingsName(name))
        return QDir::cleanPath(windowsDirectory() + QLatin1Char('/') + name);
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

}  // namespace qv
