// Texts in and out of real SQLCipher language databases made in a temporary
// folder: the round trips through CSV and PO, the form the Originals are
// stored in, matching the rows as the server matches them, the counts, one
// transaction per import, and which rows an export leaves out.

#include "langdb/CsvExchange.h"
#include "langdb/LangDbError.h"
#include "langdb/LanguageDatabase.h"
#include "langdb/PoExchange.h"
#include "langdb/TextImport.h"
#include "platform/sqlcipher/SqlCipherEngine.h"

#include "LanguageTextRows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::langdb {

namespace {

const QString kPassword = QStringLiteral("Uebersetzer-Kennwort");

using test::text;

// Texts as translators send them: decorations the server strips, quotes,
// commas, line breaks, umlauts, and the same text in both tables.
LanguageTexts incomingTexts()
{
    return {
        text(TextTable::Ausgaben, QString::fromUtf8("  Größe, \"neu\"  "), "Size, \"new\"", QString::fromUtf8("Размер")),
        text(TextTable::Ausgaben, "Don't stop", "Don't stop", "", "N'arrête pas"),
        text(TextTable::Ausgaben, "Abbrechen", "Cancel"),
        text(TextTable::Beschriftung, "Abbrechen", "Abort", "", "", "frmMeter", "qv_Runtime"),
        text(TextTable::Beschriftung, QString::fromUtf8("Zeile 1\nÜbersicht\\n"), "Line 1\r\nOverview\\n", "", "", "frmMessage"),
    };
}

class LangDbImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    db::DatabasePtr create(const QString& name = QStringLiteral("Language2.qv3db"))
    {
        return createLanguageDatabase(engine, dir.filePath(name), kPassword);
    }

    static LanguageTexts all(db::Database& db) { return readTexts(db, TableChoice::Both).texts; }

    static std::int32_t rows(db::Database& db, const char* table)
    {
        const auto rs = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {}, db::RecordsetType::Snapshot);
        rs->moveFirst();
        return rs->field(0).toLong();
    }

    QTemporaryDir dir;
    platform::SqlCipherEngine engine;
};

TEST_F(LangDbImport, StoresOriginalsAsTheServerLooksThemUp)
{
    // Would catch an import that stores texts the server never finds:
    // apostrophes kept, blanks kept, umlauts unfolded in the current format.
    const auto db = create();
    importTexts(*db, incomingTexts(), serverFoldsUmlauts(db->name()));
    const LanguageTexts stored = all(*db);
    QStringList originals;
    for (const LanguageText& t : stored)
        originals.append(tableName(t.table) + "|" + t.original);
    EXPECT_EQ(originals, (QStringList{"Ausgaben|Abbrechen", "Ausgaben|Don t stop", "Ausgaben|Groesse, \"neu\"",
                                      "Beschriftung|Abbrechen", "Beschriftung|Zeile 1\nUebersicht\\n"}));
    EXPECT_EQ(stored[1].translation(2), "Don't stop") << "translations are stored exactly as given";
    EXPECT_EQ(stored[1].translation(4), "N'arrête pas");
    EXPECT_EQ(stored[3].formName, "frmMeter");
    EXPECT_EQ(stored[3].applicationName, "qv_Runtime");
}

TEST_F(LangDbImport, FoldsUmlautsOnlyInTheCurrentFormat)
{
    const struct {
        const char* fileName;
        bool folds;
    } cases[] = {{"Language2.qv3db", true}, {"language2.QV3DB", true}, {"Language.qv3db", false}, {"texts.db", false}};
    for (const auto& c : cases)
        EXPECT_EQ(serverFoldsUmlauts(dir.filePath(c.fileName)), c.folds) << c.fileName;
    EXPECT_EQ(normalisedOriginal(QString::fromUtf8(" 'Größe' "), true), "Groesse");
    EXPECT_EQ(normalisedOriginal(QString::fromUtf8(" 'Größe' "), false), QString::fromUtf8("Größe"));
}

TEST_F(LangDbImport, CsvRoundTripGivesTheSameDatabase)
{
    // Export from one database, import into a new one, export again: every
    // text, translation, window and program name survives, and importing the
    // export into its own database changes nothing.
    const auto first = create();
    importTexts(*first, incomingTexts(), true);
    const QString csv = textsToCsv(all(*first));

    const auto second = create("copy-Language2.qv3db");
    const ImportCounts counts = importTexts(*second, textsFromCsv(csv), true);
    EXPECT_EQ(counts.inserted, 5);
    EXPECT_EQ(all(*second), all(*first));
    EXPECT_EQ(textsToCsv(all(*second)), csv);

    const ImportCounts again = importTexts(*first, textsFromCsv(csv), true);
    EXPECT_EQ(again.inserted + again.updated, 0);
    EXPECT_EQ(again.unchanged, 5);
}

TEST_F(LangDbImport, PoRoundTripGivesTheSameDatabase)
{
    // One PO file per language; importing all three into a new database
    // gives back every translation in its own column and table.
    const auto first = create();
    importTexts(*first, incomingTexts(), true);
    const auto second = create("copy-Language2.qv3db");
    for (int language = 2; language <= 4; ++language) {
        const PoTexts po = textsFromPo(textsToPo(all(*first), language, {}), std::nullopt);
        importTexts(*second, po.texts, true);
    }
    EXPECT_EQ(all(*second), all(*first));
    EXPECT_EQ(rows(*second, "Ausgaben"), 3);
    EXPECT_EQ(rows(*second, "Beschriftung"), 2);
}

TEST_F(LangDbImport, MatchesRowsWithoutRegardToLetterCase)
{
    // The server compares Original without regard to letter case, so
    // "DATEI" must update the row "Datei" and not add a second one that the
    // server would never read. An empty translation leaves the stored one;
    // window and program of a stored text stay.
    const auto db = create();
    importTexts(*db, {text(TextTable::Beschriftung, "Datei", "File", "", "Fichier", "frmA", "progA")}, true);
    const ImportCounts counts = importTexts(*db,
                                            {text(TextTable::Beschriftung, "DATEI", "", QString::fromUtf8("Файл"), "Fichier", "frmB", "progB"),
                                             text(TextTable::Beschriftung, "datei", "File", "", "Fichier"),
                                             text(TextTable::Ausgaben, "Datei", "File")},
                                            true);
    EXPECT_EQ(counts.updated, 1);
    EXPECT_EQ(counts.unchanged, 1) << "the second line brings nothing new after the first";
    EXPECT_EQ(counts.inserted, 1) << "the other table is another text";
    EXPECT_EQ(rows(*db, "Beschriftung"), 1);
    const LanguageTexts labels = readTexts(*db, TableChoice::Beschriftung).texts;
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0], text(TextTable::Beschriftung, "Datei", "File", QString::fromUtf8("Файл"), "Fichier", "frmA", "progA"));
}

TEST_F(LangDbImport, FailedImportLeavesTheDatabaseAsItWas)
{
    // Good lines first, so that their rows are written before the bad one is
    // reached: the transaction must take them back.
    const auto db = create();
    importTexts(*db, {text(TextTable::Ausgaben, "Datei", "File")}, true);
    const LanguageTexts before = all(*db);

    LanguageTexts texts{text(TextTable::Ausgaben, "Datei", "Fichier"), text(TextTable::Ausgaben, "Neu", "New"),
                        text(TextTable::Beschriftung, " ' ' ", "blank once normalised")};
    texts[2].sourceLine = 4;
    try {
        importTexts(*db, texts, true);
        FAIL() << "an Original that is empty once normalised must fail the import";
    } catch (const LangDbError& e) {
        EXPECT_EQ(e.message(), "line 4: the Original is empty");
    }
    EXPECT_EQ(all(*db), before);
    EXPECT_EQ(rows(*db, "Ausgaben"), 1);
    EXPECT_EQ(rows(*db, "Beschriftung"), 0);

    // The database is usable afterwards: no transaction was left open.
    importTexts(*db, {text(TextTable::Ausgaben, "Neu", "New")}, true);
    EXPECT_EQ(rows(*db, "Ausgaben"), 2);
}

TEST_F(LangDbImport, DryRunCountsButChangesNothing)
{
    const auto db = create();
    const ImportCounts counts = importTexts(*db, incomingTexts(), true, true);
    EXPECT_EQ(counts.inserted, 5);
    EXPECT_EQ(rows(*db, "Ausgaben") + rows(*db, "Beschriftung"), 0);
}

TEST_F(LangDbImport, ExportTakesTheRowTheServerFinds)
{
    // Rows the suite collected over the years: the same Original twice in
    // other letter case, and an empty one. The server's lookup finds the
    // first row; a second entry with the same msgid would break PO tools.
    const auto db = create();
    for (const char* sql : {"INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES ('Datei', 'File')",
                            "INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES ('DATEI', 'FILE')",
                            "INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES ('  ', 'blank')",
                            "INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES (NULL, 'null')",
                            "INSERT INTO Beschriftung (Original, Uebersetzt2) VALUES ('Datei', 'File label')"})
        db->execute(sql);
    const TextsRead read = readTexts(*db, TableChoice::Both);
    EXPECT_EQ(read.texts, (LanguageTexts{text(TextTable::Ausgaben, "Datei", "File"),
                                         text(TextTable::Beschriftung, "Datei", "File label")}));
    EXPECT_EQ(read.leftOut, 3);
    EXPECT_EQ(readTexts(*db, TableChoice::Beschriftung).texts.size(), 1);
}

}  // namespace
}  // namespace qv::langdb
