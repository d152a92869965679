#pragma once
// A language database file as the tool sees it: created with its schema and
// password, opened with a message a translator understands when that fails,
// its texts read, its password changed. Passwords go only to the engine;
// no message carries one.

#include "db/DatabaseEngine.h"
#include "LanguageText.h"

namespace qv::langdb {

// Throws LangDbError when password cannot protect a database: empty, or
// holding ';' (the connect text ";pwd=..." could not carry it). `what`
// names it in the message ("the password", "the new password").
void checkPassword(const QString& password, const QString& what);

// Creates path with the tables "Ausgaben" and "Beschriftung", encrypted with
// password. Refuses an existing file. On failure no file is left behind.
// Throws LangDbError.
db::DatabasePtr createLanguageDatabase(db::DatabaseEngine& engine, const QString& path, const QString& password);

enum class OpenMode {
    ReadOnly,
    Shared,     // writable; other programs may use the file at the same time
    Exclusive,  // writable; no other connection while it is open
};

// Opens an existing language database. Throws LangDbError for a missing
// file, a wrong password or a file that is no database, a locked file, or a
// database without both tables.
db::DatabasePtr openLanguageDatabase(db::DatabaseEngine& engine, const QString& path, const QString& password,
                                           OpenMode mode);

struct TextsRead {
    LanguageTexts texts;
    // Rows left out: an empty Original, or an Original a row with a lower ID
    // already has (compared as the server compares: without regard to
    // letter case). The server's lookup finds only that first row.
    int leftOut = 0;
};

// The texts of the chosen tables, Ausgaben before Beschriftung, each sorted
// by Original. Throws db::DbError.
TextsRead readTexts(db::Database& db, TableChoice tables);

// Re-encrypts the open database with newPassword. Throws LangDbError.
void changePassword(db::Database& db, const QString& oldPassword, const QString& newPassword);

}  // namespace qv::langdb
