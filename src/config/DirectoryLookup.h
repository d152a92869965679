#pragma once
// The installation's directories: group "Datei Verzeichnisse" of the settings
// file maps a directory identifier ("SYSTEM", "PROGRAMM", ...) to a path.

#include "config/Settings.h"
#include "core/MessageBox.h"

#include <QList>
#include <QPair>
#include <QString>

namespace qv {

inline constexpr const char* kDirectoryGroup = "Datei Verzeichnisse";

// The path of directory identifier sKennung (blanks around it ignored), ready
// for appending a file name: it ends in '/' or ':' ('/' appended otherwise;
// '\' of a value brought over from Windows read as '/'; an empty value gives
// "/"). A missing entry, group or file is an installation fault: the
// untranslated critical message "INSTALLATIONS-FEHLER" names key, group and
// file, and the result is the empty text. A file that cannot be read counts
// as missing. Never writes the settings file. Failure style: ignore and go on.
QString WinPfad(Settings& settings, MessageBox& messageBox, const QString& sKennung);

// The installer's step: writes each (identifier, path) of entries into group
// "Datei Verzeichnisse" of the settings file at settingsPath when the
// identifier is missing there; entries that are present are never changed.
// Creates the settings file's folder when needed. Returns false when an entry
// that was missing could not be written.
bool ensureInstallationDirectories(const QString& settingsPath, const QList<QPair<QString, QString>>& entries);

}  // namespace qv
