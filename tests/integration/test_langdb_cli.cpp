// qv-langdb as a translator runs it, on real SQLCipher files in a temporary
// folder: the command line, the messages and exit status for files it cannot
// use, an import that fails half way, the untranslated listing, the PO
// files of an export, and changing the password. No password may appear in
// anything the tool prints.

#include "db/DatabasePassword.h"
#include "langdb/Commands.h"
#include "platform/sqlcipher/SqlCipherEngine.h"
#include "translation/LanguageSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::langdb {
namespace {

// Each test checks that this text never shows up in what the tool prints.
const QString kPassword = QStringLiteral("Kennwort-der-Uebersetzer");

struct CliResult {
    // Stays -1 only if runLangDb never returned a status.
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool in-process with string-backed streams. environmentPassword plays the part of
// QV_LANGDB_PASSWORD, and readNewPassword plays standard input, so no test touches the real
// environment or console.
CliResult runCli(const QStringList& args, const QString& environmentPassword = {},
                 std::function<std::optional<QString>()> readNewPassword = {})
{
    CliResult r;
    QTextStream out(&r.out), err(&r.err);
    Console console{out, err, std::move(readNewPassword), environmentPassword};
    r.status = runLangDb(QStringList{"qv-langdb"} + args, console);
    // QTextStream buffers its writes; without the flushes r.out and r.err could miss the tool's
    // last lines.
    out.flush();
    err.flush();
    return r;
}

// Returns an empty array for a file that cannot be opened; tests use it to compare a database
// before and after a command.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT in a void helper only leaves the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class LangDbCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only a path; the file itself is made by each test through the tool.
        db = dir.filePath("Language2.qv3db");
    }

    // A language database with a few texts, made through the tool.
    void createWithTexts()
    {
        ASSERT_EQ(runCli({"create", db, "--password", kPassword}).status, 0);
        // The header omits ApplicationName and Uebersetzt4. The second text is a quoted field
        // holding a line break, a tab and a trailing backslash. Abbrechen is translated for
        // languages 2 and 3, and Hilfe has no translation at all, so the untranslated listings
        // below differ per language.
        writeBytes(dir.filePath("texts.csv"),
                   "Table,Original,FormName,Uebersetzt2,Uebersetzt3\n"
                   "Ausgaben,Datei,,File,\n"
                   "Ausgaben,\"Zeile 1\nZeile\t2\\\",,,\n"
                   "Beschriftung,Abbrechen,frmMeter,Cancel,\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0\n"
                   "Beschriftung,Hilfe,frmInfo,,\n");
        const CliResult r = runCli({"import", db, "--csv", dir.filePath("texts.csv")}, kPassword);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // startsWith, because the tool may print more after the counts.
        EXPECT_TRUE(r.out.startsWith("4 added, 0 updated, 0 unchanged\n")) << r.out.toStdString();
    }

    QTemporaryDir dir;
    QString db;
};

// Command-line mistakes exit with 2, while files the tool cannot use exit with 1. Each message
// starts with the tool name and ends with the help hint.
TEST_F(LangDbCli, WrongCommandLinesAreRefusedWithExitStatus2)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"convert", "x"}, "unknown command 'convert'"},
        {{"export"}, "export needs the database FILE"},
        {{"export", "a", "b", "--csv", "c"}, "unexpected argument 'b'"},
        {{"export", "x"}, "export needs either --csv PATH or --po PATH"},
        {{"import", "x", "--csv", "a", "--po", "b"}, "import needs either --csv PATH or --po PATH"},
        {{"import", "x", "--csv", "a", "--language", "2"}, "--language goes with --po"},
        {{"export", "x", "--po", "-"}, "export --po needs a folder"},
        {{"untranslated", "x"}, "untranslated needs --language N"},
        {{"untranslated", "x", "--language", "1"}, "--language must be 2, 3 or 4, not '1'"},
        {{"untranslated", "x", "--language", "zwei"}, "--language must be 2, 3 or 4, not 'zwei'"},
        {{"export", "x", "--csv", "a", "--table", "Texte"}, "--table must be Ausgaben, Beschriftung or both"},
        {{"create", "x", "--csv", "a"}, "create does not take --csv"},
        {{"password", "x", "--dry-run"}, "password does not take --dry-run"},
        {{"create", "x", "--colour"}, "Unknown option 'colour'"},
        {{"create", "x", "--code", "5=en"}, "--code takes N=CODE with N 2, 3 or 4, not '5=en'"},
        {{"create", "x", "--code", "en"}, "--code takes N=CODE"},
        {{"create", "x", "--code", "2=English"}, "'English' is no ISO language code"},
        {{"create", "x", "--code", "2=EN"}, "'EN' is no ISO language code"},
        {{"languages", "x", "--code", "2=en", "--code", "2=fr"}, "--code names language 2 twice"},
        {{"export", "x", "--csv", "a", "--code", "2=en"}, "export does not take --code"},
    };
    // No case passes a password, so nothing in them can leak one.
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("qv-langdb: ") + c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("Try 'qv-langdb --help'.\n"));
    }
    // "x" is relative to the working directory; none of the refused commands may create it.
    EXPECT_FALSE(QFile::exists("x")) << "nothing was created";
}

TEST_F(LangDbCli, HelpExplainsCommandsAndFormats)
{
    const CliResult version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // QV_VERSION must be a string literal so it joins the two literals around it.
    EXPECT_EQ(version.out, QStringLiteral("qv-langdb " QV_VERSION "\n"));
    const CliResult r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* part : {"Usage: qv-langdb COMMAND FILE", "create FILE", "export FILE --po DIR", "untranslated FILE --language N",
                             "Table,Original,FormName,ApplicationName,Uebersetzt2,Uebersetzt3,Uebersetzt4",
                             "QV_LANGDB_PASSWORD", "one transaction"})
        EXPECT_TRUE(r.out.contains(part)) << part;
}

TEST_F(LangDbCli, CreateMakesAnEncryptedLanguageDatabaseAndNeverOverwrites)
{
    // Without --password or the variable the file gets the suite's standard
    // password, which the server opens it with.
    ASSERT_EQ(runCli({"create", db}).status, 0);
    platform::SqlCipherEngine engine;
    // A suffix of the form ";pwd=..." hands the password to the engine; opening with the built-in
    // standard password proves that create used it.
    const auto opened = engine.openDatabase(db, false, true, ";pwd=" + db::builtInStandardPassword());
    EXPECT_TRUE(translation::hasLanguageSchema(*opened));
    opened->close();

    // Comparing the raw bytes shows that a refused create leaves the existing file exactly as it
    // was.
    const QByteArray before = bytesOf(db);
    const CliResult again = runCli({"create", db, "--password", kPassword});
    // Status 1, not 2: the command line is valid, only the file is in the way.
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("already exists")) << again.err.toStdString();
    EXPECT_EQ(bytesOf(db), before);
}

TEST_F(LangDbCli, FilesItCannotUseAreRefusedWithAClearMessage)
{
    createWithTexts();
    writeBytes(dir.filePath("foreign.qv3db"), "Dies ist keine Datenbank, sondern ein Brief.\n");
    {
        platform::SqlCipherEngine engine;
        // A valid database under kPassword but without the language tables. The block ends the
        // engine before the tool opens the file.
        engine.createDatabase(dir.filePath("other.qv3db"), ";pwd=" + kPassword)->execute("CREATE TABLE Kunden (Name TEXT)");
    }
    const struct {
        QString file;
        QString password;
        const char* message;
    } cases[] = {
        {dir.filePath("missing.qv3db"), kPassword, "does not exist"},
        {db, "falsches-Kennwort", "wrong password, or not a database file"},
        {db, "", "wrong password, or not a database file"},  // the standard password
        {dir.filePath("foreign.qv3db"), kPassword, "wrong password, or not a database file"},
        {dir.filePath("other.qv3db"), kPassword, "not a language database: it lacks the tables Ausgaben and Beschriftung"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli({"untranslated", c.file, "--language", "2"}, c.password);
        EXPECT_EQ(r.status, 1) << c.message;
        // The message must name the file by its file name, so a translator knows which file is
        // meant.
        EXPECT_TRUE(r.err.startsWith("qv-langdb: ") && r.err.contains(c.message) && r.err.contains(QFileInfo(c.file).fileName()))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // An empty password would be contained in every message, so the check is skipped for it.
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(r.err.contains(c.password)) << "a password in a message";
        }
    }
}

TEST_F(LangDbCli, UnreadableInputIsRefusedAndImportsNothing)
{
    createWithTexts();
    const QByteArray before = bytesOf(db);
    // The first data row is valid and the third opens a quote that never closes, so a tool
    // importing row by row would already have added "Neu".
    writeBytes(dir.filePath("bad.csv"), "Table,Original,Uebersetzt2\nAusgaben,Neu,New\nAusgaben,Datei,\"Fichier\n");
    // Rows 2 and 3 are valid and row 4 is refused, so the message must say that nothing was
    // imported.
    writeBytes(dir.filePath("blank.csv"), "Table,Original,Uebersetzt2\nAusgaben,Neu,New\nAusgaben,Datei,Fichier\nAusgaben,' ',x\n");
    writeBytes(dir.filePath("latin1.csv"), "Table,Original\nAusgaben,Gr\xF6\xDF" "e\n");
    writeBytes(dir.filePath("bad.po"), "msgctxt \"Ausgaben\"\nmsgid \"Datei\"\nmsgstr \"Fichier\"\nmsgid_plural \"Dateien\"\n");
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"--csv", dir.filePath("bad.csv")}, dir.filePath("bad.csv") + ": line 3: a quoted field that is never closed"},
        {{"--csv", dir.filePath("blank.csv")}, dir.filePath("blank.csv") + ": line 4: the Original is empty; nothing was imported"},
        {{"--csv", dir.filePath("latin1.csv")}, "is not UTF-8 text (line 2)"},
        {{"--csv", dir.filePath("missing.csv")}, "cannot read '" + dir.filePath("missing.csv") + "'"},
        {{"--po", dir.filePath("bad.po"), "--language", "2"}, dir.filePath("bad.po") + ": line 4: plural forms"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(QStringList{"import", db} + c.args, kPassword);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // After all five failed imports the database bytes are identical, so every import rolled back
    // fully or never wrote.
    EXPECT_EQ(bytesOf(db), before) << "the database file is untouched";
}

TEST_F(LangDbCli, ListsTheTextsWithoutTranslation)
{
    createWithTexts();
    const CliResult language2 = runCli({"untranslated", db, "--language", "2"}, kPassword);
    EXPECT_EQ(language2.status, 0);
    // Line break, tab and backslash are written as \n, \t and \\, so each text stays on one
    // tab-separated line. Datei and Abbrechen have language-2 texts and are left out.
    EXPECT_EQ(language2.out, "Ausgaben\tZeile 1\\nZeile\\t2\\\\\nBeschriftung\tHilfe\n");
    const CliResult labels3 = runCli({"untranslated", db, "--language", "3", "--table", "Beschriftung"}, kPassword);
    // Abbrechen has a language-3 text, so only Hilfe is left; --table drops the Ausgaben rows.
    EXPECT_EQ(labels3.out, "Beschriftung\tHilfe\n");
    const CliResult language4 = runCli({"untranslated", db, "--language", "4", "--table", "both"}, kPassword);
    // No row has a language-4 text, so all four rows are listed, one line each.
    EXPECT_EQ(language4.out.count('\n'), 4);
}

TEST_F(LangDbCli, ExportWritesOnePoFilePerLanguage)
{
    createWithTexts();
    const QString po = dir.filePath("po");
    const CliResult all = runCli({"export", db, "--po", po}, kPassword);
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    // entryList sorts by name; one file per language plus the template.
    EXPECT_EQ(QDir(po).entryList(QDir::Files), (QStringList{"qv_Runtime-2.po", "qv_Runtime-3.po", "qv_Runtime-4.po", "qv_Runtime.pot"}));
    // Only Abbrechen has a language-3 text: 4 texts, 3 of them untranslated.
    EXPECT_TRUE(all.out.contains("qv_Runtime-3.po: 4 texts, 3 untranslated")) << all.out.toStdString();
    const QString russian = QString::fromUtf8(bytesOf(QDir(po).filePath("qv_Runtime-3.po")));
    // A label's msgctxt joins the table and its form name with '|'.
    EXPECT_TRUE(russian.contains(QString::fromUtf8("msgctxt \"Beschriftung|frmMeter\"\nmsgid \"Abbrechen\"\nmsgstr \"Отмена\"\n")));

    // A translator fills in language 4 and sends the file back.
    QString french = QString::fromUtf8(bytesOf(QDir(po).filePath("qv_Runtime-4.po")));
    french.replace("msgid \"Hilfe\"\nmsgstr \"\"", "msgid \"Hilfe\"\nmsgstr \"Aide\"");
    writeBytes(dir.filePath("fr.po"), french.toUtf8());
    const CliResult back = runCli({"import", db, "--po", dir.filePath("fr.po")}, kPassword);
    // Only Hilfe gained a language-4 text; the other three entries match the database, and no row
    // is new.
    EXPECT_TRUE(back.out.startsWith("0 added, 1 updated, 3 unchanged\n")) << back.out.toStdString() << back.err.toStdString();
    // Abbrechen still has no language-4 text, so it is all that is left.
    EXPECT_EQ(runCli({"untranslated", db, "--language", "4", "--table", "Beschriftung"}, kPassword).out, "Beschriftung\tAbbrechen\n");
}

TEST_F(LangDbCli, PasswordChangeLocksOutTheOldPassword)
{
    createWithTexts();
    // Quotes and a blank check that the new password is passed on intact.
    const QString newPassword = QStringLiteral("Neues \"Kennwort\" 2");
    const CliResult change = runCli({"password", db, "--new", newPassword}, kPassword);
    ASSERT_EQ(change.status, 0) << change.err.toStdString();
    // Neither the old nor the new password may appear in any output of the change.
    EXPECT_FALSE((change.out + change.err).contains(newPassword) || (change.out + change.err).contains(kPassword));

    const CliResult old = runCli({"untranslated", db, "--language", "2"}, kPassword);
    EXPECT_EQ(old.status, 1);
    EXPECT_TRUE(old.err.contains("wrong password"));
    // --password on the command line takes the place of the environment password.
    EXPECT_EQ(runCli({"untranslated", db, "--language", "2", "--password", newPassword}).status, 0);

    // Without --new the password is read (from standard input in the tool).
    const CliResult typed = runCli({"password", db, "--password", newPassword}, {}, [] { return QString("Drittes"); });
    EXPECT_EQ(typed.status, 0) << typed.err.toStdString();
    EXPECT_EQ(runCli({"untranslated", db, "--language", "2"}, "Drittes").status, 0);

    const struct {
        std::optional<QString> input;
        const char* message;
    } refused[] = {
        {std::nullopt, "no new password"},
        {QString(), "the new password is empty"},
        {QString("mit;Semikolon"), "the new password holds ';'"},
    };
    for (const auto& c : refused) {
        // The lambda holds c by reference; that is sound because runCli returns before the loop
        // moves on.
        const CliResult r = runCli({"password", db}, "Drittes", [&] { return c.input; });
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

// Catches: codes not kept, a file name or a Language header that does not
// follow the code, an old file without codes refused or unnamed without a
// word, two languages with one code, a PO file whose header names its
// language only by code not found.
TEST_F(LangDbCli, LanguagesKeepTheirIsoCodeForThePoFiles)
{
    createWithTexts();  // a file as made before codes were kept: none
    const CliResult none = runCli({"languages", db}, kPassword);
    ASSERT_EQ(none.status, 0) << none.err.toStdString();
    // A dash stands for a language without a code.
    EXPECT_EQ(none.out, "2\t-\n3\t-\n4\t-\n");

    // Both the separate "--code X" form and the joined "--code=X" form are accepted.
    const CliResult set = runCli({"languages", db, "--code", "3=ru", "--code=2=en_GB"}, kPassword);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, "2\ten_GB\n3\tru\n4\t-\n");
    // A code may belong to only one language; "ru" is already language 3's.
    const CliResult taken = runCli({"languages", db, "--code", "4=ru"}, kPassword);
    EXPECT_EQ(taken.status, 1);
    EXPECT_TRUE(taken.err.contains("language 3 already has the code 'ru'")) << taken.err.toStdString();

    const QString po = dir.filePath("po");
    const CliResult exported = runCli({"export", db, "--po", po}, kPassword);
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // A language with a code gets a file named after the code, and one without keeps the
    // qv_Runtime-N name.
    EXPECT_EQ(QDir(po).entryList(QDir::Files), (QStringList{"en_GB.po", "qv_Runtime-4.po", "qv_Runtime.pot", "ru.po"}));
    EXPECT_TRUE(exported.out.contains("language 4 has no ISO code")) << exported.out.toStdString();
    const QString russian = QString::fromUtf8(bytesOf(QDir(po).filePath("ru.po")));
    EXPECT_TRUE(russian.contains("\"Language: ru\\n\"")) << russian.toStdString();
    // Russian gets three plural forms, so the Plural-Forms header follows the code.
    EXPECT_TRUE(russian.contains("\"Plural-Forms: nplurals=3;")) << russian.toStdString();
    EXPECT_TRUE(russian.contains("\"X-QV-Language: 3\\n\""));
    EXPECT_FALSE(QString::fromUtf8(bytesOf(QDir(po).filePath("qv_Runtime-4.po"))).contains("\"Language: "));

    // A file that names its language only by code (msginit writes no
    // X-QV-Language) goes to the language with that code.
    QString byCode = russian;
    // Without X-QV-Language, "Language: ru" is all that tells the tool which language the file
    // holds.
    byCode.remove("\"X-QV-Language: 3\\n\"\n");
    byCode.replace("msgid \"Hilfe\"\nmsgstr \"\"", "msgid \"Hilfe\"\nmsgstr \"Pomoshch\"");
    writeBytes(dir.filePath("by-code.po"), byCode.toUtf8());
    const CliResult back = runCli({"import", db, "--po", dir.filePath("by-code.po")}, kPassword);
    ASSERT_EQ(back.status, 0) << back.err.toStdString();
    // Hilfe is now translated for language 3, and Abbrechen already was, so the label listing is
    // empty.
    EXPECT_EQ(runCli({"untranslated", db, "--language", "3", "--table", "Beschriftung"}, kPassword).out, "");
    byCode.replace("Language: ru", "Language: en_GB");
    // Puts X-QV-Language back inside the header msgstr, just before Plural-Forms, so it
    // contradicts the en_GB code.
    byCode.replace("Plural-Forms", "X-QV-Language: 3\\n\"\n\"Plural-Forms");
    writeBytes(dir.filePath("disagrees.po"), byCode.toUtf8());
    const CliResult disagrees = runCli({"import", db, "--po", dir.filePath("disagrees.po")}, kPassword);
    EXPECT_EQ(disagrees.status, 1);
    EXPECT_TRUE(disagrees.err.contains("names language 3 (X-QV-Language) but the code 'en_GB' of language 2")) << disagrees.err.toStdString();

    // Codes given when the file is made.
    const QString fresh = dir.filePath("Neu.qv3db");
    // kPassword is passed as the environment password, so the new file is encrypted with it.
    ASSERT_EQ(runCli({"create", fresh, "--code", "2=en", "--code", "3=fr", "--code", "4=pt_BR"}, kPassword).status, 0);
    EXPECT_EQ(runCli({"languages", fresh}, kPassword).out, "2\ten\n3\tfr\n4\tpt_BR\n");
}

}  // namespace
}  // namespace qv::langdb
