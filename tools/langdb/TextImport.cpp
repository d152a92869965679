/*
 * Imports language texts into their tables, matching each one by its normalised Original. A text
 * that no row has is inserted; otherwise only its changed translations are written to every
 * matching row. importTexts runs the whole import in one transaction, turns a database error into
 * a LangDbError that carries the text's source line, and rolls back on any failure or on a dry
 * run.
 */
#include "TextImport.h"

#include "core/OleDate.h"
#include "db/DbError.h"
#include "LangDbError.h"
#include "translation/TextForms.h"

#include <QDateTime>
#include <QFileInfo>

namespace qv::langdb {

namespace {

using translation::kFirstTranslatedLanguage;
using translation::kLastLanguage;
using translation::translationColumn;

// An empty string is stored as NULL, so a missing name or translation leaves the column NULL
// rather than "".
Variant textOrNull(const QString& s) { return s.isEmpty() ? Variant::null() : Variant::string(s); }

// NULL and non-string values read as "", so they compare equal to an empty translation.
QString storedText(const Variant& v) { return v.isString() ? v.stringValue() : QString(); }

void insertText(db::Database& db, const LanguageText& text, const QString& original)
{
    const bool label = text.table == TextTable::Beschriftung;
    // For Beschriftung both the column list and the placeholders gain FormName. The parameters
    // below follow that order: Original, FormName, ApplicationName, Aktualisierung, then one per
    // language.
    const QString sql = QStringLiteral("INSERT INTO %1 (Original, %2ApplicationName, Aktualisierung, Uebersetzt2, "
                                       "Uebersetzt3, Uebersetzt4) VALUES (?, %3?, ?, ?, ?, ?)")
                            .arg(tableName(text.table), label ? QStringLiteral("FormName, ") : QString(),
                                 label ? QStringLiteral("?, ") : QString());
    db::DbParams params{Variant::string(original)};
    if (label)
        params.append(textOrNull(text.formName));
    params.append(textOrNull(text.applicationName));
    params.append(Variant::date(platform::toOleDate(QDateTime::currentDateTime())));
    // There is one parameter per language from kFirstTranslatedLanguage to kLastLanguage, and
    // their count has to match the Uebersetzt columns named in the statement.
    for (int n = kFirstTranslatedLanguage; n <= kLastLanguage; ++n)
        params.append(textOrNull(text.translation(n)));
    db.execute(sql, params);
}

// The languages whose translation the text brings and some row lacks.
QList<int> changedLanguages(db::Recordset& rows, const LanguageText& text)
{
    QList<int> changed;
    for (int n = kFirstTranslatedLanguage; n <= kLastLanguage; ++n) {
        if (text.translation(n).isEmpty())
            continue;
        // The recordset is rewound for each language, and one differing row is enough to mark that
        // language. Example: a text bringing "Haus" against rows holding "Haus" and NULL marks the
        // language.
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            if (storedText(rows.field(translationColumn(n))) != text.translation(n)) {
                changed.append(n);
                break;
            }
        }
    }
    return changed;
}

void updateText(db::Database& db, const LanguageText& text, const QString& original, const QList<int>& languages)
{
    QStringList assignments;
    db::DbParams params;
    for (int n : languages) {
        assignments.append(translationColumn(n) + QStringLiteral(" = ?"));
        params.append(Variant::string(text.translation(n)));
    }
    params.append(Variant::string(original));
    // This is only called with a non-empty list. The WHERE on Original updates every row with that
    // Original, and the parameters run in the order of languages, then the Original.
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE Original = ?").arg(tableName(text.table), assignments.join(QStringLiteral(", "))),
               params);
}

void importText(db::Database& db, const LanguageText& text, bool foldUmlauts, ImportCounts& counts)
{
    const QString original = normalisedOriginal(text.original, foldUmlauts);
    // The check comes after normalising, so an Original made only of apostrophes and blanks is
    // refused too.
    if (original.isEmpty())
        throw LangDbError(QStringLiteral("line %1: the Original is empty").arg(text.sourceLine));
    const auto rows = db.openRecordset(QStringLiteral("SELECT Uebersetzt2, Uebersetzt3, Uebersetzt4 FROM %1 WHERE Original = ?")
                                           .arg(tableName(text.table)),
                                       {Variant::string(original)}, db::RecordsetType::Snapshot);
    if (rows->recordCount() == 0) {
        insertText(db, text, original);
        ++counts.inserted;
        return;
    }
    const QList<int> changed = changedLanguages(*rows, text);
    if (changed.isEmpty()) {
        ++counts.unchanged;
        return;
    }
    updateText(db, text, original, changed);
    ++counts.updated;
}

void rollbackQuietly(db::Database& db)
{
    try {
        db.rollback();
    } catch (const db::DbError&) {
        // The transaction is gone either way; the first failure is the one to report.
    }
}

}  // namespace

bool serverFoldsUmlauts(const QString& path)
{
    // Only the file name is tested, not the directories above it.
    return QFileInfo(path).fileName().endsWith(QLatin1String("Language2.qv3db"), Qt::CaseInsensitive);
}

QString normalisedOriginal(const QString& original, bool foldUmlauts)
{
    // Works on a copy, so the caller's original stays unchanged. Example: "'Größe " becomes "
    // Größe ", then "Größe", and with folding "Groesse".
    QString s = translation::trimBlanks(QString(original).replace(QLatin1Char('\''), QLatin1Char(' ')));
    if (foldUmlauts)
        translation::foldUmlauts(s);
    return s;
}

ImportCounts importTexts(db::Database& db, const LanguageTexts& texts, bool foldUmlauts, bool dryRun)
{
    ImportCounts counts;
    db.beginTrans();
    try {
        for (const LanguageText& text : texts) {
            try {
                importText(db, text, foldUmlauts, counts);
            } catch (const db::DbError& e) {
                throw LangDbError(QStringLiteral("line %1: %2").arg(text.sourceLine).arg(e.description()));
            }
        }
        if (dryRun)
            db.rollback();
        else
            db.commitTrans();
    } catch (...) {
        // Catches everything, including a failing commit or dry-run rollback, so the transaction
        // is rolled back before the error goes on unchanged.
        rollbackQuietly(db);
        throw;
    }
    return counts;
}

}  // namespace qv::langdb
