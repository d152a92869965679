// TRT against a real language database: normalisation, decorations, the
// table order, the fallback to language 2, the cache and collection.

#include "TranslationFixture.h"

#include "core/MessageBoxStyle.h"

using namespace qv;
using namespace qv::test;

namespace {

const std::vector<TranslationFixture::Row> kRows{
    {"Ausgaben", "Speichern", "Save"},
    {"Ausgaben", "Datei", "File"},
    {"Beschriftung", "Ansicht", "View"},
    {"Ausgaben", "Abbrechen", "Cancel"},
    {"Ausgaben", "Achtung", "Attention"},
    {"Ausgaben", "Preis", "Price"},
    {"Ausgaben", "Leer", ""},
    {"Ausgaben", "Nur zwei", "Only two", nullptr},
    {"Ausgaben", "Groesse", "Size", "Razmer"},
};

}  // namespace

class TrtTest : public TranslationFixture {};

TEST_F(TrtTest, TranslatesWithDecorationsKeptAndTablesInOrder)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("2"));
    ASSERT_TRUE(language.bTrans_Init(0));  // as the first window's load does
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Speichern:", "Save :"},      {" Speichern ", " Save "},   {"&Datei", "&File"},       {"&Ansicht", "View"},
        {"Ab&brechen", "Cancel"},      {"Achtung!", "Attention!"}, {"Achtung! ", "Attention! "}, {"Preis 3", "Price 3"},
        {"Preisliste", "Preisliste"},  {"12,50", "12,50"},         {"---", "---"},             {"...", "..."},
        {"Unbekannt :", "Unbekannt :"}, {"Leer", "Leer"},           {"Größe", "Size"},          {"speichern", "Save"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trt.TRT(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(TrtTest, ThirdLanguageFallsBackToLanguageTwoAndTheCacheAnswersRepeats)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("3"));
    ASSERT_TRUE(language.bTrans_Init(0));
    EXPECT_EQ(trt.TRT(QStringLiteral("Größe")), QStringLiteral("Razmer"));
    EXPECT_EQ(trt.TRT(QStringLiteral("Nur zwei")), QStringLiteral("Only two"));

    QString lang, app;
    bool known = false, translated = false;
    EXPECT_EQ(trt.TRT(QStringLiteral("Größe"), lang, app, true, known, translated), QStringLiteral("Razmer"));
    EXPECT_EQ(app, QStringLiteral("qv_Runtime")) << "a looked-up text fills in the program name";
    // The database goes away: a repeat must come from the cache alone.
    language.state().gdbTrans->close();
    app.clear();
    EXPECT_EQ(trt.TRT(QStringLiteral("Größe"), lang, app, true, known, translated), QStringLiteral("Razmer"));
    EXPECT_TRUE(known);
    EXPECT_TRUE(translated);
    EXPECT_EQ(lang, QStringLiteral("3"));
    EXPECT_EQ(app, QString()) << "the cache answers before the program name is filled in";
}

// The cache is asked first on every call: a number or a sign must still come
// back unchanged and unknown, and must not push the cached text out.
TEST_F(TrtTest, NeverTranslatedTextsNeitherComeFromNorDisturbTheCache)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("2"));
    ASSERT_TRUE(language.bTrans_Init(0));
    ASSERT_EQ(trt.TRT(QStringLiteral("Speichern")), QStringLiteral("Save"));
    language.state().gdbTrans->close();  // from here on only the cache can translate
    for (const QString& text : {QStringLiteral("12,50"), QStringLiteral("---"), QStringLiteral("12,50")}) {
        QString lang, app;
        bool known = true, translated = true;
        EXPECT_EQ(trt.TRT(text, lang, app, true, known, translated), text);
        EXPECT_FALSE(known) << qPrintable(text);
        EXPECT_FALSE(translated) << qPrintable(text);
        EXPECT_EQ(lang, QStringLiteral("2"));
    }
    EXPECT_EQ(trt.TRT(QStringLiteral("Speichern")), QStringLiteral("Save"));
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(TrtTest, CollectionRecordsUnknownTextsOnceWithDateAndProgram)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("1"), true);
    QString lang, app = QStringLiteral("qvAVA");
    bool known = false, translated = false;
    EXPECT_EQ(trt.TRT(QStringLiteral("Neuer Text:"), lang, app, false, known, translated), QStringLiteral("Neuer Text:"));
    EXPECT_TRUE(known);
    EXPECT_FALSE(translated);
    trt.TRT(QStringLiteral("Neuer Text"), lang, app, false, known, translated);  // known now
    trt.TRT(QStringLiteral("Ansicht"), lang, app, false, known, translated);     // in the label table
    trt.TRT(QStringLiteral("Nie erfasst"));                                      // the server's own calls record nothing
    EXPECT_EQ(rowsOf("Ausgaben").filter(QStringLiteral("qvAVA")), (QStringList{"Neuer Text||qvAVA|date"}));
    EXPECT_TRUE(rowsOf("Ausgaben").filter(QStringLiteral("Nie erfasst")).isEmpty());
}

TEST_F(TrtTest, HostileTextsAreDataNeverSql)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("1"), true);
    const QString hostile[] = {
        QStringLiteral("O'Brien's \"Angebot\" 100% #1 \\ ') ; DELETE FROM Ausgaben; --"),
        QStringLiteral("Original = Original OR 1=1"),
        QString(10000, QLatin1Char('x')) + QStringLiteral("'%#"),
    };
    const QStringList before = rowsOf("Ausgaben");
    for (const QString& h : hostile) {
        QString lang, app;
        bool known = false, translated = false;
        EXPECT_EQ(trt.TRT(h, lang, app, false, known, translated), h);
        EXPECT_TRUE(known) << "recorded";
    }
    EXPECT_TRUE(box.calls.isEmpty()) << "no SQL error";
    const QStringList after = rowsOf("Ausgaben");
    ASSERT_EQ(after.size(), before.size() + 3);
    EXPECT_EQ(after.mid(0, before.size()), before) << "no other row changed";
    EXPECT_TRUE(after.at(before.size()).startsWith(QStringLiteral("O Brien s \"Angebot\" 100% #1 \\  ) ; DELETE FROM Ausgaben; --|")))
        << qPrintable(after.at(before.size()));

    // And looked up in a translation language, where they are query values.
    writeSettings(QStringLiteral("2"));
    for (const QString& h : hostile)
        EXPECT_EQ(trt.TRT(QStringLiteral("Zweiter Lauf ") + h), QStringLiteral("Zweiter Lauf ") + h);
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(TrtTest, MissingDatabaseLeavesTextsGermanForTheRestOfTheProcess)
{
    writeSettings(QStringLiteral("2"));
    // A caller that names the language makes TRT open the database itself.
    QString lang = QStringLiteral("2"), app;
    bool known = false, translated = false;
    EXPECT_EQ(trt.TRT(QStringLiteral("Speichern"), lang, app, true, known, translated), QStringLiteral("Speichern"));
    EXPECT_TRUE(language.state().bSprachDBFehlt);
    createDatabase(kRows);
    lang = QStringLiteral("2");
    EXPECT_EQ(trt.TRT(QStringLiteral("Speichern"), lang, app, true, known, translated), QStringLiteral("Speichern")) << "not tried again";
    EXPECT_TRUE(box.calls.isEmpty()) << "silent outside development mode";
}

TEST_F(TrtTest, ALanguageWithoutItsColumnShowsTheTranslateError)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("5"), true);  // collection keeps even a language the database has no column for
    ASSERT_TRUE(language.bTrans_Init(0));
    EXPECT_EQ(language.state().giSprache, 5);
    EXPECT_EQ(trt.TRT(QStringLiteral("Speichern")), QStringLiteral("Speichern"));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("function TRT"));
    EXPECT_TRUE(box.calls[0].text.endsWith(QStringLiteral("\r\nTranslate-Error: Speichern"))) << qPrintable(box.calls[0].text);
}

TEST_F(TrtTest, AnUnreadableSettingsFileDuringTrtIsReportedInGerman)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("2"));
    ASSERT_TRUE(language.bTrans_Init(0));
    // Settings that must be read now (the collection switch) fail; the
    // report's text goes through TRT, which must not read them again.
    language.state().iAlwaysAddText = 0;
    QFile::remove(iniPath());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("suite.ini")));
    reporter.answers = {mb::ResultCancel};
    EXPECT_EQ(trt.TRT(QStringLiteral("Speichern")), QStringLiteral("Save"));
    ASSERT_GE(reporter.calls.size(), 1);
    EXPECT_EQ(reporter.calls[0].msgText, QStringLiteral("\nbeim Vestwin_Eintrag"));
}
