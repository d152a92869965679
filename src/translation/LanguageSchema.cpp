/*
 * Creates and checks the two-table layout of the language database. createLanguageSchema runs all
 * table and index statements inside one transaction, translationColumn builds the name of a
 * language's translation column, and hasLanguageSchema counts the two tables in SQLite's
 * catalogue.
 */
#include "translation/LanguageSchema.h"

namespace qv::translation {

// Language 3 gives "Uebersetzt3"; the number is appended without a range check.
QString translationColumn(int language) { return QStringLiteral("Uebersetzt") + QString::number(language); }

void createLanguageSchema(db::Database& db)
{
    const QStringList statements{
        QStringLiteral("CREATE TABLE Ausgaben (ID INTEGER PRIMARY KEY AUTOINCREMENT, Original TEXT COLLATE NOCASE, "
                       "Uebersetzt2 TEXT, Uebersetzt3 TEXT, Uebersetzt4 TEXT, Aktualisierung DATETIME, ApplicationName TEXT)"),
        QStringLiteral("CREATE INDEX Ausgaben_Original ON Ausgaben (Original COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE Beschriftung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Original TEXT COLLATE NOCASE, "
                       "FormName TEXT, ApplicationName TEXT, Aktualisierung DATETIME, "
                       "Uebersetzt2 TEXT, Uebersetzt3 TEXT, Uebersetzt4 TEXT)"),
        QStringLiteral("CREATE INDEX Beschriftung_Original ON Beschriftung (Original COLLATE NOCASE)"),
    };
    db.beginTrans();
    // A failing statement rolls back every statement before it and rethrows the same exception, so
    // a half-built schema is never committed.
    try {
        for (const QString& sql : statements)
            db.execute(sql);
        db.commitTrans();
    } catch (...) {
        db.rollback();
        throw;
    }
}

bool hasLanguageSchema(db::Database& db)
{
    const auto rs = db.openRecordset(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('Ausgaben', 'Beschriftung')"), {},
        db::RecordsetType::Snapshot);
    // Table names are unique in sqlite_master, so the IN list yields at most two rows; two means
    // both tables exist.
    return rs->recordCount() == 2;
}

}  // namespace qv::translation
