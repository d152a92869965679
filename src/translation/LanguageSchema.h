#pragma once
// The tables of the language database: "Ausgaben" (output texts) and
// "Beschriftung" (window labels), each with the German source text
// "Original" (compared without regard to letter case, indexed) and its
// translations "Uebersetzt2" to "Uebersetzt4".

#include "db/DatabaseEngine.h"

#include <QStringList>

namespace qv::translation {

inline constexpr const char* kTextTable = "Ausgaben";
inline constexpr const char* kLabelTable = "Beschriftung";
inline constexpr int kFirstTranslatedLanguage = 2;
inline constexpr int kLastLanguage = 4;

// Creates both tables and their indexes in an empty database (one
// transaction). Throws db::DbError.
void createLanguageSchema(db::Database& db);

// "Uebersetzt" followed by the language number (2..4).
QString translationColumn(int language);

// True when the database holds both tables.
bool hasLanguageSchema(db::Database& db);

}  // namespace qv::translation
