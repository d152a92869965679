// The pieces of the XML document class that work on text alone: the
// parse-error message layout, the declaration rewrite and the declared
// encoding of a text, the colour text, the source-line excerpt, and the
// check for characters XML cannot hold.

#include "core/AutomationError.h"
#include "xml/XmlColor.h"
#include "xml/XmlDeclaration.h"
#include "xml/XmlParseError.h"
#include "xml/XmlSourceLine.h"
#include "xml/XmlText.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <optional>

namespace qv::test {
namespace {

// ---- parse-error message ---------------------------------------------------

TEST(XmlParseErrorMessage, LaysOutNameCodeReasonPositionAndSourceWithCrLf)
{
    XmlParseError e;
    e.errorCode = 76;
    e.reason = "Opening and ending tag mismatch: b line 2 and c\r\n";
    e.line = 2;
    e.linepos = 9;
    e.srcText = "<b>x</c>";
    // Would catch a missing ":"+name part, LF instead of CRLF, or the
    // position written before the reason.
    EXPECT_EQ(parseErrorMessage(e, "/tmp/a.xml"),
              "Fehler beim Laden von XML:\r\n/tmp/a.xml\r\n\r\n76\r\n"
              "Opening and ending tag mismatch: b line 2 and c\r\nLine 2, Position 9\r\n\r\n<b>x</c>\r\n");
    // With an empty file name the colon and the name line are both left out, and the first line is
    // followed directly by the blank line.
    EXPECT_EQ(parseErrorMessage(e, ""),
              "Fehler beim Laden von XML\r\n\r\n76\r\n"
              "Opening and ending tag mismatch: b line 2 and c\r\nLine 2, Position 9\r\n\r\n<b>x</c>\r\n");
    EXPECT_EQ(parseErrorTitle(), "XML Parse Error");
}

// ---- declaration -------------------------------------------------------------

TEST(XmlDeclaration, RewriteAddsUtf8OnlyToThePlainVersionDeclaration)
{
    struct Case {
        const char* markup;
        const char* expected;
    };
    // Only the exact plain form gains encoding="UTF-8": an uppercase declaration is lowered and
    // completed, while one that already names an encoding or standalone, a 1.1 version, or a text
    // without "<?" stays unchanged.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<a/>\n", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n"},
        {"<?XML VERSION=\"1.0\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?><a/>", "<?xml version=\"1.0\" standalone=\"yes\"?><a/>"},
        {"<?xml version=\"1.1\"?><a/>", "<?xml version=\"1.1\"?><a/>"},
        {"<a>?xml version=\"1.0\"?</a>", "<a>?xml version=\"1.0\"?</a>"},
        // every occurrence, also one in a comment
        {"<?xml version=\"1.0\"?><a><!--<?xml version=\"1.0\"?>--></a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><!--<?xml version=\"1.0\" encoding=\"UTF-8\"?>--></a>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml::withUtf8Declaration(c.markup), c.expected) << c.markup;
}

TEST(XmlDeclaration, EncodingNamedByATextsDeclaration)
{
    struct Case {
        const char* text;
        const char* encoding;
    };
    // Single quotes and spaces around "=" are accepted, and a UTF-8 byte order mark is skipped. A
    // declaration that is not at the very start, lacks an encoding, or names one containing a
    // space yields an empty result.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "ISO-8859-1"},
        {"<?xml version='1.0'   encoding = 'utf-16'?><a/>", "utf-16"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", "windows-1252"},
        {"<?xml version=\"1.0\"?><a/>", ""},
        {"<a/><?xml version=\"1.0\" encoding=\"x\"?>", ""},
        {" <?xml version=\"1.0\" encoding=\"x\"?><a/>", ""},  // a declaration only counts at the very start
        {"<?xml version=\"1.0\" encoding=\"a b\"?><a/>", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml::declaredEncoding(QString::fromUtf8(c.text)), c.encoding) << c.text;
}

// ---- colours -----------------------------------------------------------------

TEST(XmlColor, TextHasThreeNumbersInParentheses)
{
    EXPECT_EQ(xml::colorText(255, 128, 0), "(255, 128, 0)");
    // colorText does not clamp; each number appears exactly as given.
    EXPECT_EQ(xml::colorText(-1, 0, 300), "(-1, 0, 300)");
}

TEST(XmlColor, ValueOfAColourText)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;  // nullopt: an error
        int error;
    };
    // Red is the low byte, then green times 256, then blue times 65536; "(1, 2, 3)" gives 1 + 512
    // + 196608 = 197121. In these cases only the comma-and-space form splits into three parts, so
    // "(1,2,3)" fails with SubscriptOutOfRange rather than TypeMismatch.
    const Case cases[] = {
        {"(255, 128, 0)", 255 + 128 * 256, 0},
        {"(0, 0, 255)", 255 * 65536, 0},
        {"(1, 2, 3)", 1 + 2 * 256 + 3 * 65536, 0},
        {"(300, 0, 0)", 255, 0},          // above 255 counts as 255
        {"[10, 20, 30]", 10 + 20 * 256 + 30 * 65536, 0},  // first and last character are not looked at
        {"(1, 2, 3, 4)", std::nullopt, vberr::TypeMismatch},  // the third part loses its last character
        {"(1,2,3)", std::nullopt, vberr::SubscriptOutOfRange},
        {"", std::nullopt, vberr::SubscriptOutOfRange},
        {"(a, 2, 3)", std::nullopt, vberr::TypeMismatch},
        {"(1, 2, )", std::nullopt, vberr::TypeMismatch},
        {"(-1, 2, 3)", std::nullopt, vberr::InvalidProcedureCall},
        {"(99999999999, 0, 0)", std::nullopt, vberr::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cases with a value must return it; the rest must throw an AutomationError carrying the
        // listed number, and returning normally counts as a failure.
        if (c.value) {
            EXPECT_EQ(xml::colorValue(c.text), *c.value);
            continue;
        }
        try {
            xml::colorValue(c.text);
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), c.error) << e.description().toStdString();
        }
    }
}

// ---- source line -------------------------------------------------------------

TEST(XmlSourceLine, LineAroundAPositionInABuffer)
{
    // "first\r\n" takes bytes 0 to 6, so "second line" runs from 7 to 17 and its LF sits at 18.
    const QByteArray text = "first\r\nsecond line\nthird";
    EXPECT_EQ(xml::lineExcerptAt(text, text.indexOf("line")), "second line");
    // indexOf('\n', 8) returns 18; an offset on the line end still gives the line before it.
    EXPECT_EQ(xml::lineExcerptAt(text, text.indexOf('\n', 8)), "second line");  // at the line end
    // The CR of a CRLF end is not part of the excerpt.
    EXPECT_EQ(xml::lineExcerptAt(text, 0), "first");
    // An offset equal to the buffer size gives the last line, which has no line end.
    EXPECT_EQ(xml::lineExcerptAt(text, text.size()), "third");
    // Offset 4 is the byte of "x", after two two-byte UTF-8 characters; the whole line comes back
    // decoded as UTF-8.
    EXPECT_EQ(xml::lineExcerptAt(QByteArray("\xC3\xA4\xC3\xB6x"), 4), QString::fromUtf8("\xC3\xA4\xC3\xB6x"));
}

TEST(XmlSourceLine, LongLineIsCutAroundTheErrorPosition)
{
    // The line is far longer than kMaxSourceText, so the excerpt is a window that must still
    // contain the X at index 60000.
    QByteArray line(100000, 'a');
    line[60000] = 'X';
    const QString excerpt = xml::lineExcerptAt(line, 60000);
    EXPECT_EQ(excerpt.size(), xml::kMaxSourceText);
    EXPECT_TRUE(excerpt.contains('X'));

    QBuffer source;
    source.setData("one\n" + line + "\nthree\n");
    source.open(QIODevice::ReadOnly);
    const QString fromSource = xml::sourceLineExcerpt(source, 2, 60001);
    EXPECT_EQ(fromSource.size(), xml::kMaxSourceText);
    EXPECT_TRUE(fromSource.contains('X'));
}

TEST(XmlSourceLine, NumberedLineOfASource)
{
    struct Case {
        long line;
        const char* expected;
    };
    for (const Case& c : {Case{1, "eins"}, Case{2, "zwei"}, Case{3, "\xC3\xA4"}, Case{4, ""}, Case{0, ""}}) {
        QBuffer source;
        source.setData("eins\r\nzwei\n\xC3\xA4");
        source.open(QIODevice::ReadOnly);
        EXPECT_EQ(xml::sourceLineExcerpt(source, c.line, 0), QString::fromUtf8(c.expected)) << c.line;
    }
    QBuffer latin1;
    latin1.setData("a\n\xE4\xF6");  // not UTF-8: read as Latin-1
    latin1.open(QIODevice::ReadOnly);
    // The bytes E4 F6 are not valid UTF-8, so they are decoded as Latin-1 and come out as ä and ö.
    EXPECT_EQ(xml::sourceLineExcerpt(latin1, 2, 1), QString::fromUtf8("\xC3\xA4\xC3\xB6"));
}

// ---- characters --------------------------------------------------------------

TEST(XmlText, OnlyCharactersXmlCanHold)
{
    // Tab, LF and CR are the control characters XML allows; the emoji checks that a surrogate pair
    // counts as one valid character.
    EXPECT_TRUE(xml::isXmlText(QString::fromUtf8("Tab\tLF\nCR\r \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80")));
    EXPECT_TRUE(xml::isXmlText(""));
    // Each bad character is followed by a valid "x", so the check must reject a text whose fault
    // is only at its start.
    for (const char16_t bad : {u'\0', u'\x01', u'\x1F', u'\xFFFE', u'\xFFFF'})
        EXPECT_FALSE(xml::isXmlText(QString(QChar(bad)) + "x")) << int(bad);
}

}  // namespace
}  // namespace qv::test
