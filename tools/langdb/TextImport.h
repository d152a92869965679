#pragma once
// Bringing texts into a language database: all of them in one transaction,
// so that an import either happens whole or leaves the file as it was.
//
// A text is matched to the rows of its table by its Original, compared as
// the server compares it (without regard to letter case). Its Original is
// first put in the form the server looks texts up in: apostrophes become
// blanks, blanks at both ends are trimmed, and in a file of the current
// format (named Language2.qv3db) the umlauts are folded (Größe → Groesse).
//
// A text with no row yet gets one (with the import time as Aktualisierung).
// For a text that has rows, every translation the text brings that differs
// from the stored one is written to all of its rows; an empty translation
// leaves the stored one alone, and FormName and ApplicationName stay as
// they were.

#include "db/DatabaseEngine.h"
#include "LanguageText.h"

namespace qv::langdb {

struct ImportCounts {
    int inserted = 0;
    int updated = 0;    // at least one translation changed
    int unchanged = 0;  // the row was there with the same translations
};

// Whether the server folds umlauts for the file at path: its name ends in
// "Language2.qv3db" in any letter case.
bool serverFoldsUmlauts(const QString& path);

// The Original as the server looks it up (see above).
QString normalisedOriginal(const QString& original, bool foldUmlauts);

// Imports texts in one transaction; with dryRun the transaction is rolled
// back at the end, so only the counts remain. Throws LangDbError (naming
// the text's line) for a text whose Original is empty once normalised or for
// a failing statement; the transaction is then rolled back and the database
// is as it was.
ImportCounts importTexts(db::Database& db, const LanguageTexts& texts, bool foldUmlauts, bool dryRun = false);

}  // namespace qv::langdb
