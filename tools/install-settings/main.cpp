// qv-install-settings [--version=VERSION] ID=PATH...
// The installer's step. Records the installation's directories in the group
// "Datei Verzeichnisse" of the settings file, as the installer always did:
// entries that are missing are written, entries that are there are left as
// they are. With --version it records the installed version (the splash and
// the about window show it), replacing the one of an earlier install.
// $QV_WINDIR chooses the folder of the file: a package writes the defaults
// for every user into /etc/xdg/qv_Runtime that way.

#include "config/DirectoryLookup.h"
#include "config/ProfileFile.h"
#include "config/SettingsPlaces.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QList<QPair<QString, QString>> entries;
    QString version;
    const QString versionOption = QStringLiteral("--version=");
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        if (a.startsWith(versionOption)) {
            version = a.mid(versionOption.size());
            continue;
        }
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq <= 0 || a.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "usage: qv-install-settings [--version=VERSION] ID=PATH...\n");
            return 2;
        }
        entries.append({a.left(eq), a.mid(eq + 1)});
    }
    const QString path = qv::resolveSettingsPath(QStringLiteral("ZELscript.INI"));
    const bool written = qv::ensureInstallationDirectories(path, entries)
                         && (version.isEmpty()
                             || qv::profile::writeString(path, QStringLiteral("Programm Version"),
                                                         QStringLiteral("Version"), version));
    if (!written) {
        std::fprintf(stderr, "qv-install-settings: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
