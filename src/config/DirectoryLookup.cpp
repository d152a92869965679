#include "config/DirectoryLookup.h"

#include "config/ProfileFile.h"
#include "core/MessageBoxStyle.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

namespace {

QString missingEntryMessage(const QString& key, const QString& fileName)
{
    return QStringLiteral("Eintrag '") + key + QStringLiteral("'=.. oder Gruppe [") + QLatin1String(kDirectoryGroup)
        + QStringLiteral("] oder Datei '") + fileName + QStringLiteral("' Nicht gefunden !");
}

// File paths use '/' here; a value written on Windows may still use '\'.
QString asDirectoryPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char(':')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}  // namespace

QString WinPfad(Settings& settings, MessageBox& messageBox, const QString& sKennung)
{
    // Failure style: ignore and go on. An unreadable file gives the default,
    // the marker, and so the same message as a missing one.
    const QString key = sKennung.trimmed();
    const QString marker = QString::fromLatin1(Settings::kEntryNotFound);
    const auto read = settings.readEntry(QLatin1String(kDirectoryGroup), key, marker, 255);
    if (read.text == marker) {
        // Not translated: the installation is broken, the language database
        // may be what is missing.
        messageBox.show(missingEntryMessage(key, settings.fileName()), QStringLiteral("INSTALLATIONS-FEHLER"),
                        mb::OkOnly | mb::Critical);
        return QString();
    }
    return asDirectoryPath(read.text);
}

bool ensureInstallationDirectories(const QString& settingsPath, const QList<QPair<QString, QString>>& entries)
{
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    bool allThere = true;
    for (const auto& [key, path] : entries) {
        // Decided under the file's lock, so a concurrent installer or user
        // edit is never overwritten.
        if (!profile::writeString(settingsPath, QLatin1String(kDirectoryGroup), key, path,
                                  profile::WriteMode::KeepExisting))
            allThere = false;
    }
    return allThere;
}

}  // namespace qv
