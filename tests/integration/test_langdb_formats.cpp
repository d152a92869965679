// The file formats of qv-langdb without a database: CSV records (RFC 4180),
// the CSV layout of the texts, PO entries and the PO layout of the texts,
// and reading files as UTF-8. Valid PO output is also checked with gettext's
// own msgfmt and msgcat (skipped where they are not installed, required
// under CI), because the point of the PO files is that the usual PO tools
// read them.

#include "langdb/Csv.h"
#include "langdb/CsvExchange.h"
#include "langdb/LangDbError.h"
#include "langdb/PoExchange.h"
#include "langdb/PoFile.h"
#include "langdb/TextFile.h"

#include "LanguageTextRows.h"

#include "support/RequiredTools.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::langdb {

namespace {

// Returns the message of a LangDbError thrown by f, or "(no error)" so that a startsWith check
// fails visibly. Other exceptions propagate.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const LangDbError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

using test::text;

// Texts with everything a file format can get wrong: separators, quotes,
// backslashes, line breaks of both kinds, tabs, blanks at the ends, umlauts
// and Cyrillic, and the same Original in both tables.
LanguageTexts awkwardTexts()
{
    // Arguments come in the order table, Original, languages 2 to 4, FormName, ApplicationName, as
    // the PO expectations for Abbrechen show.
    return {
        text(TextTable::Ausgaben, "Groesse, \"neu\"", "Size, \"new\"", QString::fromUtf8("Размер"), "", "", "qv_Runtime"),
        text(TextTable::Ausgaben, "Abbrechen", "Cancel", "", "Annuler"),
        text(TextTable::Ausgaben, "C:\\Pfad\\n ist kein Zeilenumbruch", "C:\\path\\n\tis none"),
        text(TextTable::Beschriftung, "Abbrechen", "Abort", "", "", "frmMeter", "qv_Runtime"),
        text(TextTable::Beschriftung, "Zeile 1\nZeile 2\n", "Line 1\r\nLine 2\n", "", "", "frmMessage"),
        text(TextTable::Beschriftung, QString::fromUtf8("Größe ändern"), QString::fromUtf8(" Ändern ")),
    };
}

// ---- CSV records ---------------------------------------------------------

TEST(LangDbCsv, FieldsSurviveFormattingAndParsing)
{
    // Would catch: a field with a separator, a quote or a line break that is
    // not quoted, a quote not doubled, blanks at the ends lost.
    const QStringList fields{"plain", "", "a,b", "say \"hi\"", "\"", "line1\nline2", "cr\r\nlf", " padded ",
                             QString::fromUtf8("Größe Ärger"), ",", "\"\""};
    const QList<CsvRecord> records = parseCsv(formatCsvRecord(fields) + formatCsvRecord({"x"}));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].fields, fields);
    EXPECT_EQ(records[1].fields, QStringList{"x"});
    EXPECT_EQ(records[1].line, 4) << "two line breaks inside record 1 move record 2 to line 4";
}

TEST(LangDbCsv, ReadsWhatOtherProgramsWrite)
{
    // LF or CRLF endings, a last record without a line break, empty lines.
    const QList<CsvRecord> records = parseCsv("a,b\n\r\n\"c\nd\",\"\"\"e\"\"\"\r\nf,");
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].fields, (QStringList{"a", "b"}));
    EXPECT_EQ(records[1].fields, (QStringList{"c\nd", "\"e\""}));
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[2].fields, (QStringList{"f", ""}));
    EXPECT_EQ(records[2].line, 5);
}

TEST(LangDbCsv, MalformedRecordsNameTheirLine)
{
    const struct {
        const char* csv;
        const char* message;
    } cases[] = {
        {"a,b\nc,d\"e\n", "line 2: a quote inside a field"},
        {"a,b\n\"c\"d,e\n", "line 2: text after the closing quote"},
        {"a,b\n\"c\nd\ne,f\n", "line 2: a quoted field that is never closed"},
        {"a\n\"x\ny\"\nz\"\n", "line 4: a quote inside a field"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(errorOf([&] { parseCsv(c.csv); }).startsWith(c.message)) << c.csv << " -> " << errorOf([&] { parseCsv(c.csv); }).toStdString();
}

// ---- CSV layout of the texts ---------------------------------------------

TEST(LangDbCsvTexts, TextsSurviveTheCsvLayout)
{
    const LanguageTexts texts = awkwardTexts();
    const QString csv = textsToCsv(texts);
    // The output uses CRLF line ends and always writes every column, even those the input never
    // filled.
    EXPECT_TRUE(csv.startsWith("Table,Original,FormName,ApplicationName,Uebersetzt2,Uebersetzt3,Uebersetzt4\r\n"));
    LanguageTexts back = textsFromCsv(csv);
    for (LanguageText& t : back)
        t.sourceLine = 0;
    EXPECT_EQ(back, texts);
}

TEST(LangDbCsvTexts, HeaderChoosesAndOrdersTheColumns)
{
    // Any order and letter case; columns left out stay empty; FormName
    // counts for labels only.
    const LanguageTexts texts = textsFromCsv("uebersetzt3,ORIGINAL,table,FormName\n"
                                             "Fermer,Schliessen,Ausgaben,frmX\n"
                                             "Ouvrir,Oeffnen,beschriftung,frmY\n");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].table, TextTable::Ausgaben);
    EXPECT_EQ(texts[0].original, "Schliessen");
    EXPECT_EQ(texts[0].formName, "");
    EXPECT_EQ(texts[0].translation(3), "Fermer");
    EXPECT_EQ(texts[0].translation(2), "");
    EXPECT_EQ(texts[1].table, TextTable::Beschriftung);
    EXPECT_EQ(texts[1].formName, "frmY");
    EXPECT_EQ(texts[1].sourceLine, 3);
}

TEST(LangDbCsvTexts, RefusesWhatItCannotImport)
{
    const struct {
        const char* csv;
        const char* message;
    } cases[] = {
        {"", "no header row"},
        {"Table,Original,Uebersetzt5\n", "line 1: unknown column 'Uebersetzt5'"},
        {"Table,Original,Original\n", "line 1: the column 'Original' appears twice"},
        {"Original,Uebersetzt2\n", "line 1: the header lacks the column 'Table'"},
        {"Table,Original\nAusgaben,a\nAusgaben,b,c\n", "line 3: 3 fields where the header has 2"},
        {"Table,Original\nAusgaben,a\nTexte,b\n", "line 3: unknown table 'Texte'"},
        {"Table,Original\nAusgaben,\"a\n", "line 2: a quoted field that is never closed"},
    };
    for (const auto& c : cases) {
        const QString error = errorOf([&] { textsFromCsv(c.csv); });
        EXPECT_TRUE(error.startsWith(c.message)) << c.csv << " -> " << error.toStdString();
    }
}

// ---- PO entries ----------------------------------------------------------

TEST(LangDbPo, QuotingEscapesWhatCWouldMisread)
{
    // Controls with no short escape become three-digit octal, as \x01 becomes \001.
    EXPECT_EQ(poQuoted("a\"b\\c\nd\te\rf\x01g"), "a\\\"b\\\\c\\nd\\te\\rf\\001g");
    EXPECT_EQ(poQuoted(QString::fromUtf8("Größe")), QString::fromUtf8("Größe")) << "UTF-8 text stays as it is";
}

TEST(LangDbPo, ReadsTheFormsPoEditorsWrite)
{
    // Continuation lines, several strings on a line, comments of every kind,
    // flags, obsolete entries, escapes, CRLF line ends, no msgctxt.
    const QString po = "# Translator comment\n"
                       "msgid \"\"\n"
                       "msgstr \"\"\n"
                       "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                       "\r\n"
                       "#. ApplicationName: qv_Runtime\r\n"
                       "#: somewhere.cpp:12\n"
                       "#, fuzzy, c-format\n"
                       "#| msgid \"Alt\"\n"
                       "msgctxt \"Beschriftung|\" \"frmMeter\"\n"
                       "msgid \"\"\n"
                       "\"Zeile 1\\n\"\n"
                       "\"Zeile \\\"2\\\"\"\n"
                       "msgstr \"Line 1\\nLine \\\"2\\\"\\t\\\\\\101\\x42\"\n"
                       "\n"
                       "#~ msgid \"Obsolete\"\n"
                       "#~ msgstr \"Veraltet\"\n"
                       "\n"
                       "msgid \"Ohne Kontext\"\n"
                       "msgstr \"\"";
    const QList<PoEntry> entries = parsePo(po);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].isHeader());
    // The key is given in lower case, so the header lookup ignores letter case.
    EXPECT_EQ(poHeaderField(entries[0].msgstr, "content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(entries[1].context, QString("Beschriftung|frmMeter"));
    EXPECT_EQ(entries[1].msgid, "Zeile 1\nZeile \"2\"");
    EXPECT_EQ(entries[1].msgstr, "Line 1\nLine \"2\"\t\\AB");
    EXPECT_TRUE(entries[1].fuzzy);
    EXPECT_EQ(entries[1].extractedComments, QStringList{"ApplicationName: qv_Runtime"});
    EXPECT_EQ(entries[1].line, 6);
    EXPECT_FALSE(entries[2].context.has_value());
    EXPECT_FALSE(entries[2].fuzzy) << "flags belong to the entry they stand above";
    EXPECT_EQ(entries[2].line, 19);
}

TEST(LangDbPo, MalformedFilesNameTheirLine)
{
    const struct {
        const char* po;
        const char* message;
    } cases[] = {
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\n", "line 2: plural forms"},
        {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"\"\n", "line 3: a second msgid"},
        {"msgstr \"x\"\n", "line 1: msgstr without msgid"},
        {"msgid \"a\"\n", "line 1: an entry without msgstr"},
        {"msgid \"a\nmsgstr \"\"\n", "line 1: a string without its closing quote"},
        {"msgid \"a\\q\"\nmsgstr \"\"\n", "line 1: unknown escape sequence \\q"},
        {"msgid \"a\"\nmsgstr \"\"\n\"stray\" x\n", "line 3: a string must be in double quotes"},
        {"\"stray\"\n", "line 1: a string that belongs to no"},
        {"msgid \"a\"\nmsgstr \"\"\nmsgtxt \"b\"\n", "line 3: unknown keyword 'msgtxt'"},
        {"msgid \"a\"\nmsgctxt \"b\"\n", "line 2: msgctxt must come first"},
    };
    for (const auto& c : cases) {
        const QString error = errorOf([&] { parsePo(c.po); });
        EXPECT_TRUE(error.startsWith(c.message)) << c.po << " -> " << error.toStdString();
    }
}

// ---- PO layout of the texts ----------------------------------------------

TEST(LangDbPoTexts, EachLanguageFileCarriesItsTranslations)
{
    const LanguageTexts texts = awkwardTexts();
    for (int language = 2; language <= 4; ++language) {
        // std::nullopt lets the header decide the language. A PO file carries one language, so the
        // expected text has the other languages cleared.
        const PoTexts back = textsFromPo(textsToPo(texts, language, {}), std::nullopt);
        EXPECT_EQ(back.language, language) << "the header names the language";
        ASSERT_EQ(back.texts.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            LanguageText expected = texts[i];
            for (int other = 2; other <= 4; ++other) {
                if (other != language)
                    expected.translation(other).clear();
            }
            LanguageText got = back.texts[i];
            got.sourceLine = 0;
            EXPECT_EQ(got, expected) << "language " << language << ", text " << i;
        }
    }
}

TEST(LangDbPoTexts, SameTextInBothTablesStaysTwoEntries)
{
    const QString po = textsToPo(awkwardTexts(), 2, QStringLiteral("en"));
    // The msgctxt keeps the two Abbrechen entries apart: Ausgaben has no form, while the label
    // carries its form name.
    EXPECT_TRUE(po.contains("msgctxt \"Ausgaben\"\nmsgid \"Abbrechen\"\nmsgstr \"Cancel\"\n"));
    EXPECT_TRUE(po.contains("msgctxt \"Beschriftung|frmMeter\"\nmsgid \"Abbrechen\"\nmsgstr \"Abort\"\n"));
}

TEST(LangDbPoTexts, FuzzyTranslationsAreNotTaken)
{
    const PoTexts po = textsFromPo("msgctxt \"Ausgaben\"\nmsgid \"Datei\"\nmsgstr \"File\"\n\n"
                                   "#, fuzzy\nmsgctxt \"Ausgaben\"\nmsgid \"Ende\"\nmsgstr \"End?\"\n",
                                   3);
    ASSERT_EQ(po.texts.size(), 2);
    EXPECT_EQ(po.texts[0].translation(3), "File");
    // A fuzzy entry still yields its row, but with an empty translation, and is counted in
    // po.fuzzy.
    EXPECT_EQ(po.texts[1].translation(3), "") << "the row is still there to add, without the guess";
    EXPECT_EQ(po.fuzzy, 1);
}

TEST(LangDbPoTexts, RefusesEntriesItCannotPlace)
{
    // A header that declares language 2; asking for language 3 with it must fail.
    const QString header2 = "msgid \"\"\nmsgstr \"X-QV-Language: 2\\n\"\n\n";
    const struct {
        QString po;
        std::optional<int> language;
        const char* message;
    } cases[] = {
        {"msgid \"Datei\"\nmsgstr \"File\"\n", 2, "line 1: the entry has no msgctxt"},
        {"msgctxt \"Fenster\"\nmsgid \"Datei\"\nmsgstr \"File\"\n", 2, "line 1: the msgctxt 'Fenster' names no table"},
        {"msgctxt \"Ausgaben\"\nmsgid \"Datei\"\nmsgstr \"File\"\n", std::nullopt, "the file does not say its language"},
        {header2, 3, "the file holds language 2, not 3"},
        {"msgid \"\"\nmsgstr \"X-QV-Language: 7\\n\"\n", std::nullopt, "line 1: X-QV-Language '7' is no language"},
        {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", 2,
         "line 1: the file declares the charset 'ISO-8859-1'"},
    };
    for (const auto& c : cases) {
        const QString error = errorOf([&] { textsFromPo(c.po, c.language); });
        EXPECT_TRUE(error.startsWith(c.message)) << c.po.toStdString() << " -> " << error.toStdString();
    }
}

// ---- The PO files in gettext's own tools ---------------------------------

class LangDbPoGettext : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV_REQUIRE_TOOLS(qv::test::missingPrograms({"msgfmt", "msgcat"}, QStringLiteral("gettext's ")));
        ASSERT_TRUE(dir.isValid());
    }

    // Runs a gettext tool; its exit status, with its messages in `output`.
    int run(const QString& program, const QStringList& args, QString& output)
    {
        QProcess p;
        // Merged channels put warnings on standard error into output too; -1 waits without a time
        // limit.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(-1);
        output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }

    QTemporaryDir dir;
};

TEST_F(LangDbPoGettext, MsgfmtAcceptsTheFiles)
{
    // Would catch an escape, a continuation line or a header that gettext
    // reads differently from us, duplicate entries (same msgctxt and msgid),
    // which msgfmt refuses, and a header it warns about (no Language).
    const QString path = dir.filePath("en.po");
    writeUtf8File(path, textsToPo(awkwardTexts(), 2, QStringLiteral("en")));
    QString output;
    // --check makes msgfmt test the headers and format more strictly; any output at all counts as
    // a warning.
    EXPECT_EQ(run("msgfmt", {"--check", "-o", dir.filePath("out.mo"), path}, output), 0) << output.toStdString();
    EXPECT_EQ(output, QString()) << "no warnings";
}

TEST_F(LangDbPoGettext, FileRewrappedByMsgcatReadsTheSame)
{
    // msgcat wraps long strings over several lines the way PO editors do.
    const QString path = dir.filePath("in.po"), wrapped = dir.filePath("wrapped.po");
    writeUtf8File(path, textsToPo(awkwardTexts(), 3, QStringLiteral("ru")));
    QString output;
    // A width of 12 forces nearly every string onto continuation lines.
    ASSERT_EQ(run("msgcat", {"--width=12", "-o", wrapped, path}, output), 0) << output.toStdString();
    const PoTexts original = textsFromPo(readUtf8File(path), std::nullopt);
    PoTexts again = textsFromPo(readUtf8File(wrapped), std::nullopt);
    ASSERT_EQ(again.texts.size(), original.texts.size());
    for (qsizetype i = 0; i < again.texts.size(); ++i) {
        LanguageText a = again.texts[i], b = original.texts[i];
        // Rewrapping moves entries to other lines, so source lines are zeroed before comparing.
        a.sourceLine = b.sourceLine = 0;
        EXPECT_EQ(a, b);
    }
}

// ---- UTF-8 files ---------------------------------------------------------

TEST(LangDbTextFile, ReadsUtf8AndRefusesOtherEncodings)
{
    QTemporaryDir dir;
    const QString bom = dir.filePath("bom.csv"), latin1 = dir.filePath("latin1.csv");
    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The three leading bytes are the UTF-8 byte order mark.
    f.write("\xEF\xBB\xBFTable,Original\n");
    f.close();
    EXPECT_EQ(readUtf8File(bom), "Table,Original\n") << "the byte order mark spreadsheets write is dropped";

    QFile g(latin1);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("Table,Original\nAusgaben,Gr\xF6\xDF" "e\n");
    g.close();
    const QString error = errorOf([&] { readUtf8File(latin1); });
    EXPECT_TRUE(error.contains("is not UTF-8 text (line 2)")) << error.toStdString();
    // A missing file is reported by readUtf8File itself, not by a later parse.
    EXPECT_TRUE(errorOf([&] { readUtf8File(dir.filePath("missing.csv")); }).startsWith("cannot read"));
}

}  // namespace
}  // namespace qv::langdb
