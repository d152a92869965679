// Choosing the language and opening the language database, once per
// process; umlaut folding by database format; the messages of a missing or
// foreign database.

#include "TranslationFixture.h"

#include "core/MessageBoxStyle.h"

using namespace qv;
using namespace qv::test;

// Each test builds its own LanguageDatabase from the fixture's settings, engine, databases,
// message box and process, because a single instance answers bTrans_Init only once.
class LanguageDatabaseTest : public TranslationFixture {};

TEST_F(LanguageDatabaseTest, TheSettingChoosesTheLanguage)
{
    // The setting written for Sprache and the collection flag, then what bTrans_Init is expected
    // to return, the giSprache it leaves and whether gdbTrans was opened.
    struct Case {
        const char* sprache;
        bool collect;
        bool result;
        int language;
        bool opened;
    };
    // Without collection, "1", "5" and "0" are all refused and leave language 1 with no database;
    // "2.9" is accepted as 2; with collection on, even 5 and 0 are kept and the database is
    // opened.
    const Case cases[] = {
        {"1", false, false, 1, false}, {"5", false, false, 1, false}, {"0", false, false, 1, false},
        {"2.9", false, true, 2, true}, {"4", false, true, 4, true},
        {"5", true, true, 5, true},    {"0", true, true, 0, true},  // collection opens the database for the German texts
    };
    createDatabase({});
    // A fresh instance per case, since a second bTrans_Init on one instance does not decide again.
    for (const Case& c : cases) {
        translation::LanguageDatabase fresh{settings, engine, databases, box, process};
        writeSettings(QLatin1String(c.sprache), c.collect);
        EXPECT_EQ(fresh.bTrans_Init(0), c.result) << c.sprache << (c.collect ? " collecting" : "");
        EXPECT_EQ(fresh.state().giSprache, c.language) << c.sprache;
        EXPECT_EQ(fresh.state().gdbTrans != nullptr, c.opened) << c.sprache;
    }
    // Refused settings are silent: across all seven cases no message box is shown.
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(LanguageDatabaseTest, OldFileNamesAreUpgradedOnlyWhenTheNewFileIsThere)
{
    // Only the old-format file exists, and the setting names it in other letter case.
    createDatabase({}, "Language.qv3db");
    writeSettings(QStringLiteral("2"), false, QStringLiteral("LANGUAGE.QV3DB"));
    translation::LanguageDatabase withoutNew{settings, engine, databases, box, process};
    ASSERT_TRUE(withoutNew.bTrans_Init(0));
    EXPECT_TRUE(withoutNew.state().gdbTrans->name().endsWith(QStringLiteral("Language.qv3db")));
    EXPECT_TRUE(readBytes(iniPath()).contains("TransFile=LANGUAGE.QV3DB")) << "left alone";
    QString word = QStringLiteral("Größe");
    EXPECT_FALSE(withoutNew.bUmlauteErsetzen(word)) << "the old format does not fold";
    EXPECT_EQ(word, QStringLiteral("Größe"));

    // Now the current-format file exists too; the same word, still unfolded after the first check,
    // is folded to "Groesse" by the new database.
    createDatabase({});
    translation::LanguageDatabase withNew{settings, engine, databases, box, process};
    ASSERT_TRUE(withNew.bTrans_Init(0));
    EXPECT_TRUE(withNew.state().gdbTrans->name().endsWith(QStringLiteral("Language2.qv3db")));
    EXPECT_TRUE(readBytes(iniPath()).contains("TransFile=Language2.qv3db")) << "rewritten: " << readBytes(iniPath()).constData();
    EXPECT_TRUE(withNew.bUmlauteErsetzen(word));
    EXPECT_EQ(word, QStringLiteral("Groesse"));
}

TEST_F(LanguageDatabaseTest, AMissingNamedFileFallsBackSilentlyAndNoFileAtAllIsReported)
{
    // Neither the named file nor the default database exists, so the only outcome is one
    // system-modal exclamation box and language 1.
    writeSettings(QStringLiteral("2"), false, QStringLiteral("Fehlt.qv3db"));
    translation::LanguageDatabase none{settings, engine, databases, box, process};
    EXPECT_FALSE(none.bTrans_Init(0));
    EXPECT_EQ(none.state().giSprache, 1);
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("bTrans_Init"));
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("No Database found:\n")));
    EXPECT_EQ(box.calls[0].style, mb::SystemModal | mb::Exclamation);
    // The same instance answers true without a second box.
    EXPECT_TRUE(none.bTrans_Init(0)) << "decided once per process";

    // Once the default database exists, a new instance opens it without a message, and the INI
    // keeps the missing name.
    createDatabase({});
    translation::LanguageDatabase fallback{settings, engine, databases, box, process};
    EXPECT_TRUE(fallback.bTrans_Init(0));
    EXPECT_TRUE(readBytes(iniPath()).contains("TransFile=Fehlt.qv3db")) << "the setting is not changed";
    EXPECT_EQ(box.calls.size(), 1);
}

TEST_F(LanguageDatabaseTest, CorruptOrForeignFilesAreReportedAndTheServerStaysGerman)
{
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Two unopenable files: 4096 bytes of 'x', and a real database encrypted with another
    // password.
    const Case cases[] = {
        {"garbage", [this] { writeBytes(dbPath(), QByteArray(4096, 'x')); }},
        {"other password", [this] {
             auto db = engine.createDatabase(dbPath(), QStringLiteral(";pwd=fremd"));
             db->close();
         }},
    };
    for (const Case& c : cases) {
        // Each case starts with no file and an empty list of message boxes, so it counts only its
        // own message.
        QFile::remove(dbPath());
        c.make();
        box.calls.clear();
        writeSettings(QStringLiteral("2"));
        translation::LanguageDatabase db{settings, engine, databases, box, process};
        // Texts translated through the failed database come back in German unchanged.
        translation::TextTranslation texts{db};
        EXPECT_FALSE(db.bTrans_Init(0)) << c.what;
        ASSERT_EQ(box.calls.size(), 1) << c.what;
        EXPECT_EQ(box.calls[0].text, QStringLiteral("Error Opening DB: ") + dbPath()) << c.what;
        EXPECT_EQ(box.calls[0].title, QStringLiteral("Translation"));
        EXPECT_EQ(db.state().giSprache, 1);
        EXPECT_EQ(texts.TRT(QStringLiteral("Speichern")), QStringLiteral("Speichern")) << c.what;
    }
}
