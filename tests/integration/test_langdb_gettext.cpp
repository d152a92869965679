// qv-langdb's PO files in gettext's own tools, the way translators use them:
// msgfmt --check finds nothing to warn about, msgmerge brings a translation
// up to date with a newer template, msginit starts a new one from the
// template, and what these tools write imports again.

#include "langdb/Commands.h"
#include "langdb/PoExchange.h"
#include "langdb/TextFile.h"

#include "support/RequiredTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::langdb {
namespace {

class LangDbGettext : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV_REQUIRE_TOOLS(qv::test::missingPrograms({"msgfmt", "msgmerge", "msginit", "msgcat"}, QStringLiteral("gettext's ")));
        ASSERT_TRUE(dir.isValid());
        db = dir.filePath("Language2.qv3db");
        ASSERT_EQ(langdb({"create", db, "--code", "2=en", "--code", "3=ru", "--code", "4=fr"}), 0) << err.toStdString();
        importCsv("Table,Original,FormName,Uebersetzt2,Uebersetzt3\n"
                  "Ausgaben,Datei,,File,\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n"
                  "Ausgaben,\"Zeile 1\nZeile\t2 \"\"zitiert\"\"\",,\"Line 1\nLine\t2 \"\"quoted\"\"\",\n"
                  "Beschriftung,Abbrechen,frmMeter,Cancel,\n");
    }

    // Runs qv-langdb; its exit status, what it printed in out and err.
    int langdb(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        Console console{o, e, {}, {}};
        const int status = runLangDb(QStringList{"qv-langdb"} + args, console);
        o.flush();
        e.flush();
        return status;
    }

    void importCsv(const QByteArray& csv)
    {
        const QString path = dir.filePath("texts.csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(csv);
        f.close();
        ASSERT_EQ(langdb({"import", db, "--csv", path}), 0) << err.toStdString();
    }

    // Runs a gettext tool; its exit status, with its messages in `output`.
    int gettext(const QString& program, const QStringList& args, QString& output)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(-1);
        output = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // msgfmt --check on path: accepted without a word.
    void expectCleanForMsgfmt(const QString& path)
    {
        QString output;
        EXPECT_EQ(gettext("msgfmt", {"--check", "-o", dir.filePath("check.mo"), path}, output), 0) << output.toStdString();
        EXPECT_EQ(output, QString()) << path.toStdString() << ": no warnings";
    }

    QString untranslated(int language)
    {
        EXPECT_EQ(langdb({"untranslated", db, "--language", QString::number(language)}), 0) << err.toStdString();
        return out;
    }

    QTemporaryDir dir;
    QString db, out, err;
};

// Catches: a header msgfmt warns about (no Language), an entry msgfmt reads
// otherwise than we do, a template msgmerge cannot merge with, a merged
// file we cannot read, translations lost or misplaced on the way.
TEST_F(LangDbGettext, MsgmergeBringsATranslationUpToDateAndItImportsAgain)
{
    const QString po = dir.filePath("po");
    ASSERT_EQ(langdb({"export", db, "--po", po}), 0) << err.toStdString();
    for (const char* name : {"en.po", "ru.po", "fr.po"})
        expectCleanForMsgfmt(QDir(po).filePath(name));

    // The application gains a text; the new template has it.
    importCsv("Table,Original\nAusgaben,Neu hinzugekommen\n");
    const QString newer = dir.filePath("newer");
    ASSERT_EQ(langdb({"export", db, "--po", newer}), 0) << err.toStdString();

    QString output;
    const QString merged = dir.filePath("ru-merged.po");
    ASSERT_EQ(gettext("msgmerge", {"--quiet", "-o", merged, QDir(po).filePath("ru.po"), QDir(newer).filePath("qv_Runtime.pot")}, output), 0)
        << output.toStdString();
    expectCleanForMsgfmt(merged);
    const PoTexts read = textsFromPo(readUtf8File(merged), std::nullopt, {{3, "ru"}});
    EXPECT_EQ(read.language, 3);
    ASSERT_EQ(read.texts.size(), 4);
    QStringList originals, translations;
    for (const LanguageText& t : read.texts) {
        originals << t.original;
        translations << t.translation(3);
    }
    EXPECT_TRUE(originals.contains("Neu hinzugekommen")) << originals.join('|').toStdString();
    EXPECT_TRUE(originals.contains("Zeile 1\nZeile\t2 \"zitiert\""));
    EXPECT_TRUE(translations.contains(QString::fromUtf8("Файл")));

    // The translator fills in the new text in the merged file.
    QString text = readUtf8File(merged);
    text.replace("msgid \"Neu hinzugekommen\"\nmsgstr \"\"", "msgid \"Neu hinzugekommen\"\nmsgstr \"Novoe\"");
    writeUtf8File(merged, text);
    ASSERT_EQ(langdb({"import", db, "--po", merged}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith("0 added, 1 updated, 3 unchanged\n")) << out.toStdString();
    EXPECT_FALSE(untranslated(3).contains("Neu hinzugekommen"));
}

// Catches: a template msginit refuses, a new translation whose language
// (named only by its code) is not found, our reader failing on what msginit
// and msgcat write (their header, their line wrapping).
TEST_F(LangDbGettext, ATranslationStartedWithMsginitImports)
{
    const QString po = dir.filePath("po");
    ASSERT_EQ(langdb({"export", db, "--po", po}), 0) << err.toStdString();
    const QString started = dir.filePath("fr.po"), wrapped = dir.filePath("fr-wrapped.po");
    QString output;
    ASSERT_EQ(gettext("msginit", {"--no-translator", "-l", "fr", "-i", QDir(po).filePath("qv_Runtime.pot"), "-o", started}, output), 0)
        << output.toStdString();
    QString text = readUtf8File(started);
    EXPECT_TRUE(text.contains("\"Language: fr\\n\"")) << text.toStdString();
    EXPECT_FALSE(text.contains("X-QV-Language"));
    text.replace("msgid \"Datei\"\nmsgstr \"\"", "msgid \"Datei\"\nmsgstr \"Fichier\"");
    writeUtf8File(started, text);
    ASSERT_EQ(gettext("msgcat", {"--width=20", "-o", wrapped, started}, output), 0) << output.toStdString();
    expectCleanForMsgfmt(wrapped);

    ASSERT_EQ(langdb({"import", db, "--po", wrapped}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith("0 added, 1 updated, 2 unchanged\n")) << out.toStdString();
    EXPECT_FALSE(untranslated(4).contains("Datei"));
}

}  // namespace
}  // namespace qv::langdb
