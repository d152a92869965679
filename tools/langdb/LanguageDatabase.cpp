/*
 * Wraps the database engine for language database files. It creates a file with its schema, opens
 * one with engine errors reworded into messages naming the file, reads the two text tables into
 * LanguageText lists, and changes the password. Every password reaches the engine only inside the
 * connect text built by connectText, which is why checkPassword refuses empty passwords and ';'
 * before a create or a password change. Engine DbErrors become LangDbError here, while readTexts
 * lets DbError through.
 */
#include "LanguageDatabase.h"

#include "db/DbError.h"
#include "LangDbError.h"
#include "translation/LanguageSchema.h"

#include <QFile>

namespace qv::langdb {

namespace {

using db::DbError;
namespace dberr = db::dberr;

// The password ends the connect text as its last option; a ';' in it would start a further option.
QString connectText(const QString& password) { return QStringLiteral(";pwd=") + password; }

// Maps the engine's error numbers to reasons a translator can act on; any other error keeps the
// engine's own description.
QString openFailure(const QString& path, const DbError& e)
{
    switch (e.number()) {
    case dberr::FileNotFound:
        return QStringLiteral("'%1' does not exist").arg(path);
    case dberr::NotValidPassword:
        return QStringLiteral("cannot open '%1': wrong password, or not a database file "
                              "(give the password with --password or QV_LANGDB_PASSWORD)").arg(path);
    case dberr::UnrecognizedFormat:
        return QStringLiteral("'%1' is not a database file").arg(path);
    case dberr::FileInUse:
        return QStringLiteral("'%1' is in use by another program; close it and try again").arg(path);
    default:
        return QStringLiteral("cannot open '%1': %2").arg(path, e.description());
    }
}

// Strings pass unchanged, NULL and empty values become an empty QString, and any other value (a
// number in a text column) is converted to its text.
QString textOf(const Variant& v) { return v.isString() ? v.stringValue() : v.isNull() || v.isEmpty() ? QString() : v.toText(); }

// The first row of every Original, without empty ones; ORDER BY and GROUP BY
// compare Original with the column's collation, as the server's lookup does.
QString selectTexts(TextTable table)
{
    const QString t = tableName(table);
    // Ausgaben has no FormName column. Selecting NULL in its place keeps every column at the same
    // position for both tables, so appendTexts reads fields 0 to 5 the same way.
    const QString formName = table == TextTable::Beschriftung ? QStringLiteral("FormName") : QStringLiteral("NULL AS FormName");
    return QStringLiteral("SELECT Original, %2, ApplicationName, Uebersetzt2, Uebersetzt3, Uebersetzt4 FROM %1 "
                          "WHERE ID IN (SELECT MIN(ID) FROM %1 WHERE TRIM(Original) <> '' GROUP BY Original) "
                          "ORDER BY Original, ID")
        .arg(t, formName);
}

int rowCount(db::Database& db, TextTable table)
{
    const auto rs = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tableName(table)), {},
                                     db::RecordsetType::Snapshot);
    rs->moveFirst();
    return rs->field(0).toLong();
}

void appendTexts(db::Database& db, TextTable table, TextsRead& read)
{
    const auto rs = db.openRecordset(selectTexts(table), {}, db::RecordsetType::Snapshot);
    const int count = rs->recordCount();
    // leftOut counts the rows the SELECT dropped. Example: 10 rows, of which 2 have a blank
    // Original and one repeats an earlier Original, give count 7 and add 3.
    read.leftOut += rowCount(db, table) - count;
    // Returns before moveFirst when nothing was selected.
    if (count == 0)
        return;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        LanguageText text;
        text.table = table;
        text.original = textOf(rs->field(0));
        text.formName = textOf(rs->field(1));
        text.applicationName = textOf(rs->field(2));
        // translationColumn(n) chooses the field. The SELECT lists Uebersetzt2 to Uebersetzt4 as
        // fields 3 to 5, so the two must stay in step.
        for (int n = translation::kFirstTranslatedLanguage; n <= translation::kLastLanguage; ++n)
            text.translation(n) = textOf(rs->field(translation::translationColumn(n)));
        read.texts.append(text);
    }
}

}  // namespace

void checkPassword(const QString& password, const QString& what)
{
    if (password.isEmpty())
        throw LangDbError(QStringLiteral("%1 is empty; a language database is always encrypted").arg(what));
    if (password.contains(QLatin1Char(';')))
        throw LangDbError(QStringLiteral("%1 holds ';', which the programs of the suite cannot pass on").arg(what));
}

db::DatabasePtr createLanguageDatabase(db::DatabaseEngine& engine, const QString& path, const QString& password)
{
    // The password is checked before the disk is touched, so a bad password never creates a file.
    checkPassword(password, QStringLiteral("the password"));
    if (QFile::exists(path))
        throw LangDbError(QStringLiteral("'%1' already exists; create never overwrites a file").arg(path));
    db::DatabasePtr db;
    try {
        db = engine.createDatabase(path, connectText(password));
        translation::createLanguageSchema(*db);
    } catch (const DbError& e) {
        // Only when the engine returned a database is there a file to clean up; it is closed
        // before it is removed.
        if (db) {
            db->close();
            QFile::remove(path);
        }
        throw LangDbError(QStringLiteral("cannot create '%1': %2").arg(path, e.description()));
    }
    return db;
}

db::DatabasePtr openLanguageDatabase(db::DatabaseEngine& engine, const QString& path, const QString& password,
                                           OpenMode mode)
{
    db::DatabasePtr db;
    try {
        // Shared passes false for both the exclusive and the read-only flag; ReadOnly opens
        // without exclusivity.
        db = engine.openDatabase(path, mode == OpenMode::Exclusive, mode == OpenMode::ReadOnly, connectText(password));
        // A file that opens with the password but lacks the schema is closed before the error is
        // thrown, so no connection stays open.
        if (!translation::hasLanguageSchema(*db)) {
            db->close();
            throw LangDbError(QStringLiteral("'%1' is a database, but not a language database: "
                                             "it lacks the tables Ausgaben and Beschriftung").arg(path));
        }
    } catch (const DbError& e) {
        throw LangDbError(openFailure(path, e));
    }
    return db;
}

TextsRead readTexts(db::Database& db, TableChoice tables)
{
    TextsRead read;
    // The order is fixed, Ausgaben first, whatever the choice; each table adds its own rows and
    // its own leftOut count.
    for (TextTable t : {TextTable::Ausgaben, TextTable::Beschriftung}) {
        if (includes(tables, t))
            appendTexts(db, t, read);
    }
    return read;
}

void changePassword(db::Database& db, const QString& oldPassword, const QString& newPassword)
{
    // Only the new password is checked; the old one is the one the open file already accepted.
    checkPassword(newPassword, QStringLiteral("the new password"));
    try {
        db.newPassword(oldPassword, newPassword);
    } catch (const DbError& e) {
        throw LangDbError(QStringLiteral("cannot change the password of '%1': %2").arg(db.name(), e.description()));
    }
}

}  // namespace qv::langdb
