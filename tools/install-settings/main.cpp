// qv-install-settings ID=PATH...
// Records the installation's directories in the group "Datei Verzeichnisse"
// of the settings file, as the installer always did: entries that are
// missing are written, entries that are there are left as they are.

#include "config/DirectoryLookup.h"
#include "config/SettingsPlaces.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QList<QPair<QString, QString>> entries;
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            std::fprintf(stderr, "usage: qv-install-settings ID=PATH...\n");
            return 2;
        }
        entries.append({a.left(eq), a.mid(eq + 1)});
    }
    const QString path = qv::resolveSettingsPath(QStringLiteral("ZELscript.INI"));
    if (!qv::ensureInstallationDirectories(path, entries)) {
        std::fprintf(stderr, "qv-install-settings: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
