// Choosing the parser generation and opening a document from a text: what
// Initialize accepts, the creation message without a generation, the parse
// errors with their fields and message, and that a failed open drops the
// document held before.

#include "xml/clsXML.h"

#include "core/AutomationError.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr int kBoxStyle = mb::SystemModal | mb::Exclamation | mb::OkOnly;

TEST(XmlInitialize, AcceptsGenerationsSixAndOneOnly)
{
    RecordingMessageBox box;
    clsXML xml(box);
    EXPECT_EQ(xml.GetBestVersion(), 6);
    struct Case {
        std::int32_t asked;
        std::int32_t chosen;
    };
    for (const Case& c : {Case{6, 6}, Case{1, 1}, Case{0, 0}, Case{3, 0}, Case{4, 0}, Case{-6, 0}}) {
        EXPECT_EQ(xml.Initialize(c.asked), c.chosen) << c.asked;
        // An open works exactly when a generation was chosen.
        EXPECT_EQ(xml.OpenFromString("<a/>"), c.chosen != 0) << c.asked;
    }
    // Asking for a generation that does not exist shows nothing; only the four
    // opens without one did.
    EXPECT_EQ(box.calls.size(), 4);
}

TEST(XmlInitialize, OpenWithoutAGenerationShowsTheCreationMessage)
{
    RecordingMessageBox box;
    clsXML xml(box);
    EXPECT_FALSE(xml.OpenFromString("<a/>", true));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].text, "Create the DOMDocument");
    EXPECT_EQ(box.calls[0].title, "clsXml.OpenXML Fehler");
    EXPECT_EQ(box.calls[0].style, kBoxStyle);
    EXPECT_THROW(xml.XML(), AutomationError);
}

class XmlOpenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(xml.Initialize(6), 6); }
    RecordingMessageBox box;
    clsXML xml{box};
};

TEST_F(XmlOpenTest, ParseErrorsKeepCodeReasonPositionAndSourceLine)
{
    struct Case {
        const char* text;
        long code;
        const char* reasonStart;
        long line;
        long linepos;  // -1: not checked
        const char* srcText;
    };
    const Case cases[] = {
        {"<a>\n<b>x</c>\n</a>", 76, "Opening and ending tag mismatch: b line 2 and c", 2, 9, "<b>x</c>"},
        {"<a>\n  <b>\n</a>", 76, "Opening and ending tag mismatch: b line 2 and a", 3, -1, "</a>"},
        {"<a/>\n<b/>", 5, "Extra content at the end of the document", 2, 1, "<b/>"},
        {"<a>&undefined;</a>", 26, "Entity 'undefined' not defined", 1, -1, "<a>&undefined;</a>"},
        {"<a x='1' x='2'/>", 42, "Attribute x redefined", 1, -1, "<a x='1' x='2'/>"},
        {"", 4, "Document is empty", 1, -1, ""},
        {"   ", 4, "Start tag expected, '<' not found", 1, -1, "   "},
        // not only fatal errors fail the load: an undeclared prefix
        {"<p:a/>", 201, "Namespace prefix p on a is not defined", 1, -1, "<p:a/>"},
        // validation against the document's own DTD
        {"<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]>\n<a>\n<c/></a>", 504, "", 2, -1, "<a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(xml.OpenFromString(c.text));
        const XmlParseError& e = xml.parseError();
        EXPECT_EQ(e.errorCode, c.code) << e.reason.toStdString();
        EXPECT_TRUE(e.reason.startsWith(c.reasonStart)) << e.reason.toStdString();
        EXPECT_TRUE(e.reason.endsWith("\r\n"));
        EXPECT_EQ(e.line, c.line);
        if (c.linepos >= 0) {
            EXPECT_EQ(e.linepos, c.linepos);
        }
        EXPECT_EQ(e.srcText, c.srcText);
    }
    EXPECT_TRUE(box.calls.isEmpty()) << "no message without bolVerboseError";
}

TEST_F(XmlOpenTest, DocumentsThatLoad)
{
    const char* texts[] = {
        "<a/>",
        "<?xml version='1.0'?>\n<!-- c -->\n<a><![CDATA[<x>]]></a>",
        // an encoding declaration in a text is read directly
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4</a>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
        "\xEF\xBB\xBF<a/>",
        // valid against its own DTD, with an internal entity
        "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ENTITY e 'x'>]><a>&e;</a>",
        // a DTD with entities only is not validated
        "<!DOCTYPE a [<!ENTITY e 'x'>]><a><b>&e;</b></a>",
        // a DOCTYPE that names an external DTD is neither read nor validated
        "<!DOCTYPE a SYSTEM \"a.dtd\" [<!ELEMENT a EMPTY>]><a><b/></a>",
        "<p:a xmlns:p='urn:p'><p:b/></p:a>",
    };
    for (const char* text : texts) {
        EXPECT_TRUE(xml.OpenFromString(QString::fromUtf8(text))) << text << " " << xml.parseError().reason.toStdString();
        EXPECT_EQ(xml.parseError().errorCode, 0);
    }
}

TEST_F(XmlOpenTest, VerboseParseErrorShowsTheMessageWithoutAFileName)
{
    EXPECT_FALSE(xml.OpenFromString("<a>\n<b>x</c>\n</a>", true));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].title, "XML Parse Error");
    EXPECT_EQ(box.calls[0].style, kBoxStyle);
    EXPECT_EQ(box.calls[0].text, "Fehler beim Laden von XML\r\n\r\n76\r\nOpening and ending tag mismatch: b line 2 and c\r\n"
                                 "Line 2, Position 9\r\n\r\n<b>x</c>\r\n");
}

TEST_F(XmlOpenTest, FailedOpenDropsTheDocumentHeldBefore)
{
    ASSERT_TRUE(xml.OpenFromString("<a><b>old</b></a>"));
    const XmlNode node = xml.GetNode("b");
    ASSERT_FALSE(node.isNull());
    EXPECT_FALSE(xml.OpenFromString("<broken"));
    EXPECT_EQ(xml.ReadNode("b"), "");
    EXPECT_TRUE(node.isNull());
    EXPECT_THROW(xml.XML(), AutomationError);
    // A later good open clears the error.
    EXPECT_TRUE(xml.OpenFromString("<a><b>new</b></a>"));
    EXPECT_EQ(xml.parseError().errorCode, 0);
    EXPECT_EQ(xml.ReadNode("b"), "new");
}

TEST_F(XmlOpenTest, ATextIsUnicodeWhateverItsDeclarationSays)
{
    // A text that names Latin-1 and holds characters outside it.
    ASSERT_TRUE(xml.OpenFromString(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4\xE2\x82\xAC</a>")));
    EXPECT_EQ(xml.ReadNode("."), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ(xml.XML(), QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xC3\xA4\xE2\x82\xAC</a>\n"));
}

}  // namespace
}  // namespace qv::test
