// The XML document class on real files: reading files in the encodings their
// bytes and declarations give, the parse-error message of a broken or
// missing file, and saving (bytes and encoding of the written file, errors
// of an unwritable one).

#include "xml/clsXML.h"

#include "core/AutomationError.h"

#include "unit/ConfigTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Drives the XML document class against files in a temporary folder. Each test writes bytes with
// write(), opens them with OpenFromFile or OpenFromString, and then checks one of three things:
// what the class reads, the text shown in the recording message box, or the bytes Save leaves on
// disk. The document reports to the box it is built with, so box is declared before xml and is
// therefore constructed first. Every test gets a fresh fixture, and SetUp must pass before a body
// uses the folder or the document.
class XmlFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Initialize must return the value it is given; any other answer stops the test before a
        // file is read.
        ASSERT_EQ(xml.Initialize(6), 6);
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        // Names are relative to the temporary folder, so no two tests share a file and all files
        // go away with the folder.
        const QString path = dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    RecordingMessageBox box;
    clsXML xml{box};
};

TEST_F(XmlFilesTest, ReadsTheEncodingTheFileDeclaresOrMarks)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // A file without a declaration serialises without one; the others get a declaration naming
        // their encoding.
        const char* declaration;  // how XML() begins
    };
    const QString text = QString::fromUtf8("\xC3\xA4\xE2\x82\xAC");  // ä€
    // The UTF-16 case is built at run time: a byte order mark, then the code units of the string
    // as QString holds them.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    const QString utf16Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>") + text + "</a>";
    // size() counts 16-bit code units, so twice that is the number of bytes appended.
    utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    // The same characters are stored four ways: UTF-8 under a declaration naming no encoding,
    // UTF-8 marked only by a byte order mark, single bytes under a declared windows-1252, and
    // UTF-16. Every one must read back as the same text.
    const Case cases[] = {
        {"utf8", "<?xml version=\"1.0\"?><a>\xC3\xA4\xE2\x82\xAC</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>"},
        {"bom", "\xEF\xBB\xBF<a>\xC3\xA4\xE2\x82\xAC</a>", "<a>"},
        {"cp1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xE4\x80</a>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>"},
        {"utf16", utf16, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On failure the parser's reason is printed, so a rejected case shows why.
        ASSERT_TRUE(xml.OpenFromFile(write(c.name, c.bytes))) << xml.parseError().reason.toStdString();
        EXPECT_EQ(xml.ReadNode("."), text);
        EXPECT_TRUE(xml.XML().startsWith(c.declaration)) << xml.XML().toStdString();
    }
}

TEST_F(XmlFilesTest, BrokenFileShowsTheParseErrorWithItsName)
{
    const QString path = write("kaputt.xml", "<?xml version=\"1.0\"?>\n<Root>\n  <Eintrag>x</Eintrg>\n</Root>\n");
    // The second argument turns on the message box; exactly one message with this title, style and
    // text is expected.
    EXPECT_FALSE(xml.OpenFromFile(path, true));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].title, "XML Parse Error");
    EXPECT_EQ(box.calls[0].style, mb::SystemModal | mb::Exclamation | mb::OkOnly);
    // The message joins its parts with CR LF: the heading, the path, a blank line, a numeric code,
    // the reason, line and position, another blank line and the failing source line.
    const QString expected = "Fehler beim Laden von XML:\r\n" + path +
                             "\r\n\r\n76\r\nOpening and ending tag mismatch: Eintrag line 3 and Eintrg\r\n"
                             "Line 3, Position 22\r\n\r\n  <Eintrag>x</Eintrg>\r\n";
    EXPECT_EQ(box.calls[0].text.toStdString(), expected.toStdString());
    // Without bolVerboseError the same failure is silent.
    EXPECT_FALSE(xml.OpenFromFile(path));
    EXPECT_EQ(box.calls.size(), 1);
    // The error is still recorded when no message is shown, so a caller can inspect it.
    EXPECT_EQ(xml.parseError().line, 3);
}

TEST_F(XmlFilesTest, InvalidFileShowsTheFailingLineFromTheFile)
{
    // A validation error is found after parsing; its line is read back from
    // the file.
    const QString path = write("ungueltig.xml", "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT a EMPTY>]>\n<r>\n<a/>\n<b/>\n</r>\n");
    // The DTD declares a as EMPTY and declares no element b. The file is therefore well-formed but
    // invalid at its fourth line.
    EXPECT_FALSE(xml.OpenFromFile(path, true));
    EXPECT_EQ(xml.parseError().line, 4);
    // srcText holds the failing line without its line break.
    EXPECT_EQ(xml.parseError().srcText, "<b/>");
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_TRUE(box.calls[0].text.endsWith("\r\n\r\n<b/>\r\n")) << box.calls[0].text.toStdString();
}

TEST_F(XmlFilesTest, FileThatCannotBeReadIsAParseError)
{
    // Three paths that cannot be read as a file: a missing file, the folder itself and an http
    // URL. Each must fail with a nonzero code and one message starting with the heading and the
    // path.
    for (const QString& path : {dir.filePath("fehlt.xml"), dir.path(), QStringLiteral("http://127.0.0.1:9/x.xml")}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared per path so the count covers only this open.
        box.calls.clear();
        EXPECT_FALSE(xml.OpenFromFile(path, true));
        EXPECT_NE(xml.parseError().errorCode, 0);
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_TRUE(box.calls[0].text.startsWith("Fehler beim Laden von XML:\r\n" + path + "\r\n\r\n"));
    }
}

TEST_F(XmlFilesTest, SaveWritesTheDocumentInItsDeclaredEncoding)
{
    struct Case {
        const char* source;
        QByteArray saved;
    };
    // Each source is paired with the exact bytes saved. A declaration naming no encoding gains
    // UTF-8. Under ISO-8859-1, a character the encoding has is written as one byte and the others
    // as numeric references. A document without a declaration gets none, and single quotes become
    // double with escapes kept. Every saved file ends in a newline.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><a>\xC3\xA4</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA4</a>\n"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4\xE2\x82\xAC</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE4&#8364;</a>\n"},
        {"<a>\xC3\xA4</a>", "<a>\xC3\xA4</a>\n"},
        {"<!--k--><a x='&amp;'>&lt;</a>", "<!--k-->\n<a x=\"&amp;\">&lt;</a>\n"},
    };
    const QString path = dir.filePath("gespeichert.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(xml.OpenFromString(QString::fromUtf8(c.source)));
        // The text before saving is kept so the reload can be compared with it, proving the round
        // trip loses nothing.
        const QString before = xml.XML();
        xml.Save(path);
        EXPECT_EQ(readBytes(path), c.saved);
        // What was saved reads back as the same document.
        ASSERT_TRUE(xml.OpenFromFile(path));
        EXPECT_EQ(xml.XML(), before);
    }
}

TEST_F(XmlFilesTest, SaveOfChangesReplacesTheFile)
{
    const QString path = write("d.xml", "<r><a>1</a></r>");
    ASSERT_TRUE(xml.OpenFromFile(path));
    // The changed text must replace the file's content rather than be added to it.
    ASSERT_TRUE(xml.WriteNode("a", Variant::string("2")));
    xml.Save(path);
    // No declaration appears because the source had none.
    EXPECT_EQ(readBytes(path), "<r><a>2</a></r>\n");
}

TEST_F(XmlFilesTest, SaveErrorsReachTheCaller)
{
    // Any open document will do; only the target paths differ.
    ASSERT_TRUE(xml.OpenFromString("<r/>"));
    // A real folder, so one case saves onto a folder.
    QDir(dir.path()).mkdir("ordner");
    struct Case {
        QString path;
        const char* what;
    };
    const Case cases[] = {
        {dir.filePath("fehlt/d.xml"), "missing folder"},
        {dir.filePath("ordner"), "a folder"},
        {QString(), "no name"},
        {QStringLiteral("/proc/version"), "a file nobody may write"},
    };
    // Each path must throw an AutomationError, and either of the two file codes is accepted.
    for (const Case& c : cases) {
        try {
            xml.Save(c.path);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.number() == vberr::PathFileAccessError || e.number() == vberr::PermissionDenied)
                << c.what << ": " << e.number() << " " << e.description().toStdString();
        }
    }
    // A failed save into a missing folder must not create that folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fehlt")));
}

TEST_F(XmlFilesTest, SaveRefusesAnEncodingItCannotWrite)
{
    // Opening succeeds despite the unknown encoding, so the refusal must come from Save.
    ASSERT_TRUE(xml.OpenFromString("<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><r/>"));
    const QString path = dir.filePath("d.xml");
    try {
        xml.Save(path);
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), vberr::InvalidProcedureCall);
    }
    // The refusal must leave no file behind at the path.
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace qv::test
