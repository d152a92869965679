#pragma once
// The ISO code of each translation language ("en", "pt_BR"), which PO
// files name in their Language header and their file names. The language
// database keeps them in a table of their own, "Sprachen" (Sprache: the
// language number 2..4, IsoCode), that the tool adds: a file made before
// it has no codes and opens as before; the server never reads the table.

#include "db/DatabaseEngine.h"

#include <QString>

#include <map>
#include <optional>

namespace qv::langdb {

inline constexpr const char* kLanguageTable = "Sprachen";

// Language number (2..4) to its code; a language without a code is absent.
using LanguageCodes = std::map<int, QString>;

// A code as gettext names languages: ll or lll (ISO 639, lower case),
// optionally _CC (ISO 3166 country, upper case) and @variant ("sr@latin").
bool isIsoCode(const QString& code);

// "N=CODE" (the form of --code) read into codes; throws UsageError for a
// bad number, a bad code or a language named twice.
void addLanguageCode(LanguageCodes& codes, const QString& assignment);

// The codes kept in db; empty for a file without the table. Throws
// db::DbError.
LanguageCodes readLanguageCodes(db::Database& db);

// Keeps codes in db (adding the table when the file has none), replacing
// the codes of the same languages, in one transaction. Throws LangDbError
// when another language already has one of the codes, db::DbError for a
// failing statement.
void writeLanguageCodes(db::Database& db, const LanguageCodes& codes);

// The language with that code, if any.
std::optional<int> languageWithCode(const LanguageCodes& codes, const QString& code);

// gettext's Plural-Forms value for the language of code ("nplurals=2;
// plural=(n != 1);"); empty for a language the table below does not know.
QString pluralForms(const QString& code);

}  // namespace qv::langdb
