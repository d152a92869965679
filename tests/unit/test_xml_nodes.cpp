// The node operations of the XML document class on loaded documents:
// selection relative to the document element, text with CR LF, markup and
// the declaration rewrite, attributes, counting, changing text, inserting,
// making and deleting nodes, colours, and node handles going stale.

#include "xml/clsXML.h"

#include "core/AutomationError.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qv::test {
namespace {

const char* const kDocument =
    "<?xml version=\"1.0\"?>\n"
    "<Root xmlns:p=\"urn:p\">\n"
    "<Eintrag id=\"1\" typ=\"a\">Erster</Eintrag>\n"
    "<Eintrag id=\"2\" p:x=\"px\">Zweiter</Eintrag>\n"
    "<Farbe>(255, 128, 0)</Farbe>\n"
    "<Text>Zeile 1\nZeile 2</Text>\n"
    "<Leer/>\n"
    "</Root>";

// Each test gets a new clsXML with kDocument loaded. open replaces the whole document, so table
// tests call it per case to keep changes from leaking into the next case.
class XmlNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setup requires Initialize to return the value it was given, and stops the test before
        // any query otherwise.
        ASSERT_EQ(xml.Initialize(6), 6);
        open(kDocument);
    }
    // Decodes the bytes as UTF-8 before parsing. A failed parse prints the offending text and ends
    // the test.
    void open(const char* text) { ASSERT_TRUE(xml.OpenFromString(QString::fromUtf8(text))) << text; }
    // Queries are relative to the document element, so the default "." gives the markup of Root
    // (or of r in the smaller documents).
    QString markup(const QString& query = ".") const { return xml.ReadNodeXML(query); }

    RecordingMessageBox box;
    clsXML xml{box};
};

// A String-typed Variant from UTF-8 bytes, for values passed to the write operations.
Variant str(const char* s)
{
    return Variant::string(QString::fromUtf8(s));
}

// ---- reading -----------------------------------------------------------------

TEST_F(XmlNodesTest, ReadNodeSelectsRelativeToTheDocumentElement)
{
    struct Case {
        const char* query;
        const char* text;
    };
    // "Eintrag" alone reads the first match. "/Root/Farbe" and "//Eintrag[last()]" show that
    // absolute paths still work from the document root.
    const Case cases[] = {
        {"Eintrag", "Erster"},
        {"Eintrag[2]", "Zweiter"},
        {"Eintrag[@id='2']", "Zweiter"},
        {"//Eintrag[last()]", "Zweiter"},
        {"/Root/Farbe", "(255, 128, 0)"},
        {"Eintrag/@typ", "a"},
        {"Eintrag[2]/@p:x", ""},  // no prefix is bound for queries
        {"Eintrag[2]/text()", "Zweiter"},
        {"Eintrag | Farbe", "Erster"},  // the first in document order
        {"Root", ""},                   // the context is Root itself
        {"Leer", ""},
        {"Fehlt", ""},
        {"Text", "Zeile 1\r\nZeile 2"},
    };
    // Each failure names the query that produced it.
    for (const Case& c : cases)
        EXPECT_EQ(xml.ReadNode(c.query), c.text) << c.query;
}

TEST_F(XmlNodesTest, ReadNodeTurnsEveryLineFeedIntoCrLf)
{
    // A carriage return that is part of the text gets a second one.
    open("<r><a>x&#13;\ny</a><b>\n\n</b></r>");
    // The &#13; reference puts a real CR before the LF, and ReadNode turns that LF into CR LF,
    // giving "x\r\r\ny".
    EXPECT_EQ(xml.ReadNode("a"), "x\r\r\ny");
    EXPECT_EQ(xml.ReadNode("b"), "\r\n\r\n");
    // WriteNode stores the CR LF as given, so reading it back adds a further CR in front of the
    // LF.
    ASSERT_TRUE(xml.WriteNode("a", str("1\r\n2")));
    EXPECT_EQ(xml.ReadNode("a"), "1\r\r\n2");
    // "." reads Root's whole text: a's "1\r\r\n2" followed by b's two line feeds, each turned into
    // CR LF.
    EXPECT_EQ(xml.ReadNode("."), "1\r\r\n2\r\n\r\n");
}

TEST_F(XmlNodesTest, ReadNodeXmlGivesTheMarkupOfTheSelectedNode)
{
    struct Case {
        const char* query;
        const char* markup;
    };
    // An attribute's markup is name="value", a text node's markup is its bare text, and a missing
    // node gives an empty string, not an error.
    const Case cases[] = {
        {"Eintrag", "<Eintrag id=\"1\" typ=\"a\">Erster</Eintrag>"},
        {"Eintrag[2]", "<Eintrag id=\"2\" p:x=\"px\">Zweiter</Eintrag>"},
        {"Eintrag/@typ", "typ=\"a\""},
        {"Farbe/text()", "(255, 128, 0)"},
        {"Leer", "<Leer/>"},
        {"Fehlt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markup(c.query), c.markup) << c.query;

    // Only the markup characters stay escaped; the multi-byte UTF-8 character comes back as the
    // same character.
    open("<r><a>\xC3\xA4 &lt;&amp;</a><!--k--></r>");
    EXPECT_EQ(markup("a"), QString::fromUtf8("<a>\xC3\xA4 &lt;&amp;</a>"));  // no character references
    // comment() is resolved against the document element r, so it finds the comment inside r.
    EXPECT_EQ(markup("comment()"), "<!--k-->");
}

// ReadNodeXML writes a node as XML writes the whole document: characters
// stay characters, in texts and in attribute values alike, whatever encoding
// the document names; only markup characters (and in attribute values the
// white space an attribute would lose) are escaped.
TEST_F(XmlNodesTest, ReadNodeXmlWritesCharactersAsXmlDoes)
{
    struct Case {
        const char* text;
        const char* query;
        const char* markup;
    };
    // The rows cover attribute and element markup, a document that names ISO-8859-1, and tab and
    // line feed in an attribute value, which stay as &#9; and &#10; so that a re-parse does not
    // normalise them to spaces.
    const Case cases[] = {
        {"<r><u a=\"\xC3\xB6\"/></r>", "u", "<u a=\"\xC3\xB6\"/>"},
        {"<r><u a=\"\xC3\xB6\"/></r>", "u/@a", "a=\"\xC3\xB6\""},
        {"<?xml version=\"1.0\"?><r><u a=\"\xE2\x82\xAC \xF0\x9D\x84\x9E\">\xC3\xB6</u></r>", "u",
         "<u a=\"\xE2\x82\xAC \xF0\x9D\x84\x9E\">\xC3\xB6</u>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><u a=\"\xC3\xB6\"/></r>", "u", "<u a=\"\xC3\xB6\"/>"},
        {"<r><u a=\"&lt;&amp;&quot;'&#9;&#10;\xC3\xA4\"/></r>", "u", "<u a=\"&lt;&amp;&quot;'&#9;&#10;\xC3\xA4\"/>"},
        {"<r><o><u a=\"\xC3\x9F\">\xC3\x9F</u></o></r>", "o", "<o><u a=\"\xC3\x9F\">\xC3\x9F</u></o>"},
    };
    for (const Case& c : cases) {
        open(c.text);
        const QString expected = QString::fromUtf8(c.markup);
        EXPECT_EQ(markup(c.query), expected) << c.text;
        // XML() must contain the very same node markup, so serialising one node and serialising
        // the whole document escape alike.
        EXPECT_TRUE(xml.XML().contains(expected)) << qPrintable(xml.XML());
    }
    // A value written through the wrapper reads back the same way.
    open("<r><u/></r>");
    // The value goes in through WriteAttribute's own escaping, and the check is that it reads back
    // as the plain character, not a reference.
    ASSERT_TRUE(xml.WriteAttribute("u", "a", str("\xC3\xBC")));
    EXPECT_EQ(markup("u"), QString::fromUtf8("<u a=\"\xC3\xBC\"/>"));
}

TEST_F(XmlNodesTest, XmlPropertyAddsUtf8ToAPlainDeclarationOnly)
{
    struct Case {
        const char* text;
        const char* xml;
    };
    // Only a declaration with nothing but a version gains encoding="UTF-8". One that names an
    // encoding (in any case) or standalone keeps its text, and a document without a declaration
    // gets none. Single quotes become double quotes, and each top-level node ends with a line
    // feed.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n"},
        {"<?xml version='1.0'?>\n<a>x</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>x</a>\n"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xC3\xA4</a>\n"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?><a/>", "<?xml version=\"1.0\" standalone=\"yes\"?>\n<a/>\n"},
        {"<a>\xC3\xA4</a>", "<a>\xC3\xA4</a>\n"},
        {"<?xml version=\"1.0\"?><!--c--><a><b>&amp;</b></a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--c-->\n<a><b>&amp;</b></a>\n"},
    };
    for (const Case& c : cases) {
        open(c.text);
        // Each row reopens, so the declaration under test is the only one present.
        EXPECT_EQ(xml.XML(), QString::fromUtf8(c.xml)) << c.text;
    }
}

TEST_F(XmlNodesTest, ReadAttributeGivesStringNullOrEmpty)
{
    struct Case {
        const char* query;
        const char* name;
        Variant value;
    };
    // Three outcomes: a String when the element has the attribute, Null when the element lacks it,
    // and an empty Variant when the selection is no element or is nothing. A prefixed name works
    // here as an attribute name even though queries cannot use prefixes.
    const Case cases[] = {
        {"Eintrag", "id", str("1")},
        {"Eintrag[2]", "p:x", str("px")},
        {"Eintrag[2]", "typ", Variant::null()},   // element without that attribute
        {"Eintrag", "ID", Variant::null()},       // names are case-sensitive
        {"Eintrag/text()", "id", Variant()},      // no element
        {"Eintrag/@id", "id", Variant()},
        {"Fehlt", "id", Variant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml.ReadAttribute(c.query, c.name), c.value) << c.query << " " << c.name;
}

TEST_F(XmlNodesTest, NodeCountCountsTheSelection)
{
    struct Case {
        const char* query;
        std::int32_t count;
    };
    // "Eintrag/@*" is 4: id and typ, then id and p:x. "@*" on Root is 0 because xmlns:p is a
    // namespace declaration, not an attribute. "namespace::*" counts p and the xml prefix that
    // XPath puts in scope on every element. A union drops duplicates, so "Eintrag|Eintrag" stays
    // 2, and "Leer | / | Fehlt" is Leer plus the document node.
    const Case cases[] = {
        {"Eintrag", 2}, {"*", 5}, {"//*", 6}, {"Eintrag/@*", 4}, {"@*", 0}, {"Fehlt", 0}, {"/", 1}, {"namespace::*", 2},
        // unions, also of plain paths (which libxml2 matches by a shortcut)
        {"Eintrag | Farbe", 3}, {"Eintrag|Eintrag", 2}, {"Leer | / | Fehlt", 2}, {"(Leer | Farbe)", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml.NodeCount(c.query), c.count) << c.query;
}

// ---- changing ----------------------------------------------------------------

TEST_F(XmlNodesTest, WriteNodeSetsTheTextLiterally)
{
    struct Case {
        const char* query;
        Variant value;
        bool ok;
        const char* first;  // markup of the first Eintrag afterwards
    };
    // The first Eintrag as it reads in kDocument, expected after every failed write.
    const char* unchanged = "<Eintrag id=\"1\" typ=\"a\">Erster</Eintrag>";
    // The value is stored as text, never parsed, so "<b>&amp;" becomes escaped characters. An
    // empty string leaves an empty element, and a Long is written as its digits. An attribute or
    // text node selection changes that node. The document node, a missing node, Null, and a
    // character XML cannot hold make the write fail.
    const Case cases[] = {
        {"Eintrag", str("Neu"), true, "<Eintrag id=\"1\" typ=\"a\">Neu</Eintrag>"},
        {"Eintrag", str("<b>&amp;"), true, "<Eintrag id=\"1\" typ=\"a\">&lt;b&gt;&amp;amp;</Eintrag>"},
        {"Eintrag", str(""), true, "<Eintrag id=\"1\" typ=\"a\"/>"},
        {"Eintrag", Variant::longValue(42), true, "<Eintrag id=\"1\" typ=\"a\">42</Eintrag>"},
        {"Eintrag/@id", str("7&"), true, "<Eintrag id=\"7&amp;\" typ=\"a\">Erster</Eintrag>"},
        {"Eintrag/text()", str("T"), true, "<Eintrag id=\"1\" typ=\"a\">T</Eintrag>"},
        {"/", str("x"), false, unchanged},
        {"Fehlt", str("x"), false, unchanged},
        {"Eintrag", Variant::null(), false, unchanged},
        {"Eintrag", str("a\x01"), false, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Reopening per case means a successful write in one row cannot alter what the next row
        // checks.
        open(kDocument);
        EXPECT_EQ(xml.WriteNode(c.query, c.value), c.ok);
        EXPECT_EQ(markup("Eintrag"), c.first);
    }
    open(kDocument);
    // Writing "." replaces every child of Root with a single text; the namespace declaration on
    // Root stays.
    ASSERT_TRUE(xml.WriteNode(".", str("alles")));
    EXPECT_EQ(markup(), "<Root xmlns:p=\"urn:p\">alles</Root>");
}

TEST_F(XmlNodesTest, WriteAttributeAddsOrChangesAnAttribute)
{
    struct Case {
        const char* query;
        const char* name;
        Variant value;
        bool ok;
        const char* leer;  // markup of Leer afterwards
    };
    // A Boolean is written as "True". The prefix p works because Root declares it. A name starting
    // with a digit, an empty name, an undeclared prefix, xmlns, Null and an unwritable character
    // all fail. "Leer/.." selects Root, so the call succeeds while Leer stays bare.
    const Case cases[] = {
        {"Leer", "neu", str("x"), true, "<Leer neu=\"x\"/>"},
        {"Leer", "n", Variant::longValue(5), true, "<Leer n=\"5\"/>"},
        {"Leer", "b", Variant::boolean(true), true, "<Leer b=\"True\"/>"},
        {"Leer", "q", str("a\"<&"), true, "<Leer q=\"a&quot;&lt;&amp;\"/>"},
        {"Leer", "p:x", str("1"), true, "<Leer p:x=\"1\"/>"},
        {"Leer", "1x", str("1"), false, "<Leer/>"},
        {"Leer", "", str("1"), false, "<Leer/>"},
        {"Leer", "q:x", str("1"), false, "<Leer/>"},  // undeclared prefix
        {"Leer", "xmlns", str("urn:x"), false, "<Leer/>"},
        {"Leer", "v", Variant::null(), false, "<Leer/>"},
        {"Leer", "v", str("\x02"), false, "<Leer/>"},
        {"Leer/..", "v", str("1"), true, "<Leer/>"},
        {"Fehlt", "v", str("1"), false, "<Leer/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + c.name);
        open(kDocument);
        EXPECT_EQ(xml.WriteAttribute(c.query, c.name, c.value), c.ok);
        EXPECT_EQ(markup("Leer"), c.leer);
    }
    open(kDocument);
    // An existing attribute is changed where it stands, and a Long value is written as its digits.
    ASSERT_TRUE(xml.WriteAttribute("Eintrag", "id", Variant::longValue(9)));
    EXPECT_EQ(markup("Eintrag"), "<Eintrag id=\"9\" typ=\"a\">Erster</Eintrag>");
    // A text node takes no attributes, so the call returns false.
    EXPECT_FALSE(xml.WriteAttribute("Eintrag/text()", "id", str("1")));
}

// One InsertNode call. By the rows, relationship 0 inserts the new element as the next sibling of
// the selected node, 1 appends it as the last child, and 2 or -1 fail. A Missing value gives an
// empty element.
struct InsertCase {
    const char* query;
    const char* name;
    Variant value;
    Variant attrName;
    Variant attrValue;
    std::int32_t relationship;
    bool ok;
    const char* result;  // markup of the document element afterwards
};

// Names a failing row by query, element name and relationship.
void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.query << " " << c.name << " relationship " << c.relationship;
}

// Reuses the XmlNodesTest fixture, but each row then opens its own small document.
class XmlInsertNodeTest : public XmlNodesTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(XmlInsertNodeTest, AddsTheElementWhereTheRelationshipSays)
{
    const InsertCase& c = GetParam();
    open("<r xmlns:p='urn:p'><a/><b><c/></b></r>");
    EXPECT_EQ(xml.InsertNode(c.query, c.name, c.value, c.attrName, c.attrValue, c.relationship), c.ok);
    EXPECT_EQ(markup(), c.result);
}

// Stands for an optional argument that was not given, unlike Null, which makes writes fail.
const Variant kMissing = Variant::missing();
// Serialised form of the row document: the single quotes of the source come out as double quotes.
const char* const kUnchanged = "<r xmlns:p=\"urn:p\"><a/><b><c/></b></r>";

// "." with relationship 0 would need a sibling of the document element, whose parent is the
// document itself, so it fails. An attribute without a value is skipped, yet the element is still
// inserted.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlInsertNodeTest,
    ::testing::Values(
        InsertCase{"b", "n", kMissing, kMissing, kMissing, 0, true, "<r xmlns:p=\"urn:p\"><a/><b><c/></b><n/></r>"},
        InsertCase{"b/c", "n", str("v"), kMissing, kMissing, 0, true, "<r xmlns:p=\"urn:p\"><a/><b><c/><n>v</n></b></r>"},
        InsertCase{"b", "n", str("v"), kMissing, kMissing, 1, true, "<r xmlns:p=\"urn:p\"><a/><b><c/><n>v</n></b></r>"},
        InsertCase{"a", "n", kMissing, str("k"), str("1"), 1, true, "<r xmlns:p=\"urn:p\"><a><n k=\"1\"/></a><b><c/></b></r>"},
        InsertCase{"a", "p:n", kMissing, str("p:k"), str("1"), 1, true,
                   "<r xmlns:p=\"urn:p\"><a><p:n p:k=\"1\"/></a><b><c/></b></r>"},
        // the attribute needs both its name and its value
        InsertCase{"a", "n", kMissing, str("k"), kMissing, 1, true, "<r xmlns:p=\"urn:p\"><a><n/></a><b><c/></b></r>"},
        // failures leave the document unchanged
        InsertCase{"b", "n", str("v"), kMissing, kMissing, 2, false, kUnchanged},
        InsertCase{"b", "n", str("v"), kMissing, kMissing, -1, false, kUnchanged},
        InsertCase{".", "n", kMissing, kMissing, kMissing, 0, false, kUnchanged},  // the parent is the document
        InsertCase{"Fehlt", "n", kMissing, kMissing, kMissing, 1, false, kUnchanged},
        InsertCase{"a", "1n", kMissing, kMissing, kMissing, 1, false, kUnchanged},
        InsertCase{"a", "q:n", kMissing, kMissing, kMissing, 1, false, kUnchanged},
        InsertCase{"a", "n", Variant::null(), kMissing, kMissing, 1, false, kUnchanged},
        InsertCase{"a", "n", str("v"), str("1k"), str("1"), 1, false, kUnchanged},
        InsertCase{"a", "n", str("v"), str("k"), str("\x01"), 1, false, kUnchanged}));

TEST_F(XmlNodesTest, MakeNodeAppendsAChildWithTextAndAttributes)
{
    open("<r><b><c/></b></r>");
    // Attributes come as name/value pairs; the new element goes after the existing children of b,
    // and the Long pair value is written as "2".
    xml.MakeNode("b", "n", str("v"), str("k"), str("1"), str("l"), Variant::longValue(2));
    EXPECT_EQ(markup(), "<r><b><c/><n k=\"1\" l=\"2\">v</n></b></r>");
    // With only a name, MakeNode appends an empty element under the document element.
    xml.MakeNode(".", "leer");
    EXPECT_EQ(markup("leer"), "<leer/>");
}

// The attributes go on the new element, also when the parent has earlier
// children of the same name (which keep theirs); one that cannot be written
// is skipped silently.
TEST_F(XmlNodesTest, MakeNodeSetsItsAttributesOnTheNewElement)
{
    struct Case {
        const char* document;
        const char* query;
        const char* name;
        Variant attrName1;
        Variant attrValue1;
        Variant attrName2;
        Variant attrValue2;
        const char* result;  // markup of the document element afterwards
    };
    // A pair whose name is Missing is skipped. An unwritable pair ("1k", or a value with \x01) is
    // dropped while the other pair still applies. Existing elements of the same name keep their
    // own attributes, and only b's first match receives the child.
    const Case cases[] = {
        {"<r><b><c/></b></r>", "b", "c", str("k"), str("1"), kMissing, kMissing, "<r><b><c/><c k=\"1\"/></b></r>"},
        {"<r><b><c k=\"alt\"/><d/><c/></b></r>", "b", "c", str("k"), str("neu"), str("l"), Variant::longValue(2),
         "<r><b><c k=\"alt\"/><d/><c/><c k=\"neu\" l=\"2\"/></b></r>"},
        {"<r><c/><b/></r>", ".", "c", kMissing, kMissing, str("k"), str("1"), "<r><c/><b/><c k=\"1\"/></r>"},
        {"<r><b><c/></b><b/></r>", "b", "c", str("k"), str("1"), kMissing, kMissing,
         "<r><b><c/><c k=\"1\"/></b><b/></r>"},
        {"<r><b><d/></b></r>", "b", "d", str("1k"), str("1"), str("k"), str("2"), "<r><b><d/><d k=\"2\"/></b></r>"},
        {"<r><b><d/></b></r>", "b", "d", str("k"), str("\x01"), kMissing, kMissing, "<r><b><d/><d/></b></r>"},
    };
    for (const Case& c : cases) {
        open(c.document);
        // No text value, so only the attribute pairs differ between rows.
        xml.MakeNode(c.query, c.name, kMissing, c.attrName1, c.attrValue1, c.attrName2, c.attrValue2);
        EXPECT_EQ(markup(), c.result) << c.document;
    }
}

TEST_F(XmlNodesTest, MakeNodeErrorsReachTheCallerAndChangeNothing)
{
    struct Case {
        const char* query;
        const char* name;
        Variant value;
        int error;
    };
    // The numbers 91 and 94 appear as bare literals because the rows check them as the caller
    // receives them; the others come from vberr.
    const Case cases[] = {
        {"b", "1n", kMissing, vberr::InvalidProcedureCall},
        {"b", "q:n", kMissing, vberr::InvalidProcedureCall},
        {"b/Fehlt", "n", kMissing, 91},
        {"b/text()", "n", kMissing, vberr::InvalidProcedureCall},  // no element
        {"b/@x", "n", kMissing, vberr::InvalidProcedureCall},
        {"b", "n", Variant::null(), 94},
        {"b", "n", str("\x01"), vberr::InvalidProcedureCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        open("<r><b x='1'>t<c/></b></r>");
        // Snapshot before the call, so the later check proves that a failing MakeNode leaves
        // nothing half-made.
        const QString before = markup();
        try {
            xml.MakeNode(c.query, c.name, c.value);
            // MakeNode raises its errors instead of returning false, so reaching this line means a
            // case was accepted.
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), c.error) << e.description().toStdString();
        }
        EXPECT_EQ(markup(), before);
    }
}

TEST_F(XmlNodesTest, DeleteNodeRemovesTheSelectedNodeFromItsParent)
{
    struct Case {
        const char* query;
        const char* result;
    };
    // "*" removes only the first selected node. An attribute, the document node, a missing node
    // and an invalid query are all ignored without error.
    const Case cases[] = {
        {"b/c", "<r><a x=\"1\">t</a><b/></r>"},
        {"a", "<r><b><c/></b></r>"},
        {"a/text()", "<r><a x=\"1\"/><b><c/></b></r>"},
        {"*", "<r><b><c/></b></r>"},            // the first selected only
        {"a/@x", "<r><a x=\"1\">t</a><b><c/></b></r>"},  // an attribute has no parent node
        {"/", "<r><a x=\"1\">t</a><b><c/></b></r>"},
        {"Fehlt", "<r><a x=\"1\">t</a><b><c/></b></r>"},
        {"a[", "<r><a x=\"1\">t</a><b><c/></b></r>"},
    };
    for (const Case& c : cases) {
        open("<r><a x='1'>t</a><b><c/></b></r>");
        xml.DeleteNode(c.query);
        // The document node's markup ends with a line feed, so the case text gets one appended.
        EXPECT_EQ(markup("/"), QString(c.result) + "\n") << c.query;
    }
    // The document element itself can go; then nothing can be selected.
    open("<r><a/></r>");
    // Removing the document element leaves a document that XML() prints as empty and NodeCount
    // treats as having no node at all; ReadNodeXML then raises an error.
    xml.DeleteNode(".");
    EXPECT_EQ(xml.XML(), "");
    EXPECT_EQ(xml.NodeCount("/"), 0);
    EXPECT_THROW(xml.ReadNodeXML("a"), AutomationError);
}

TEST_F(XmlNodesTest, DeleteAttributeRemovesANamedAttribute)
{
    open("<r xmlns:p='urn:p'><a x='1' p:y='2' z='3'>t</a></r>");
    // A prefixed name removes the attribute in that namespace, just as a plain name removes a
    // plain attribute.
    xml.DeleteAttribute("a", "x");
    xml.DeleteAttribute("a", "p:y");
    xml.DeleteAttribute("a", "fehlt");  // nothing to remove is no error
    EXPECT_EQ(markup("a"), "<a z=\"3\">t</a>");
    try {
        xml.DeleteAttribute("a/text()", "z");
        ADD_FAILURE() << "a text node has no attributes";
    } catch (const AutomationError& e) {
        // DeleteAttribute raises 91 when the selection is not an element.
        EXPECT_EQ(e.number(), 91);
    }
}

// ---- colours -----------------------------------------------------------------

TEST_F(XmlNodesTest, ColourRoundTrip)
{
    // The colour is stored as the text "(r, g, b)".
    xml.SetColorValue("Leer", 255, 128, 0);
    EXPECT_EQ(xml.ReadNode("Leer"), "(255, 128, 0)");
    // Packed as r + g*256 + b*65536: 255 + 128*256 = 33023.
    EXPECT_EQ(xml.GetColorValue("Leer"), 255 + 128 * 256);
    xml.SetColorValue("Leer", 1, 2, 3);
    // 1 + 512 + 196608 = 197121.
    EXPECT_EQ(xml.GetColorValue("Leer"), 1 + 2 * 256 + 3 * 65536);
    // Writing goes through WriteNode: a missing node is silent.
    EXPECT_NO_THROW(xml.SetColorValue("Fehlt", 1, 2, 3));
    // Text holds no "(r, g, b)" text, so reading it as a colour raises.
    EXPECT_THROW(xml.GetColorValue("Text"), AutomationError);
}

// ---- node handles ------------------------------------------------------------

TEST_F(XmlNodesTest, GetNodeGivesAHandleToTheSelectedNode)
{
    // The handle reads the node directly: its name, its text, its markup, and its attributes by
    // qualified name.
    const XmlNode entry = xml.GetNode("Eintrag[2]");
    ASSERT_FALSE(entry.isNull());
    EXPECT_EQ(entry.nodeName(), "Eintrag");
    EXPECT_EQ(entry.text(), "Zweiter");
    EXPECT_EQ(entry.xml(), "<Eintrag id=\"2\" p:x=\"px\">Zweiter</Eintrag>");
    EXPECT_EQ(entry.getAttribute("p:x"), str("px"));
    EXPECT_EQ(entry.getAttribute("typ"), Variant::null());
    EXPECT_TRUE(xml.GetNode("Eintrag[2]/@p:x").isNull());  // no prefix is bound for queries
    EXPECT_EQ(xml.GetNode("Eintrag/@typ").nodeName(), "typ");
    // Text nodes and the document node report the DOM names "#text" and "#document".
    EXPECT_EQ(xml.GetNode("Text/text()").nodeName(), "#text");
    EXPECT_EQ(xml.GetNode("/").nodeName(), "#document");
    EXPECT_TRUE(xml.GetNode("Fehlt").isNull());
    // A namespace node is not handed out as a handle, so the result is a null node.
    EXPECT_TRUE(xml.GetNode("namespace::p").isNull());
    // A default-constructed XmlNode is null and reads as empty text.
    EXPECT_TRUE(XmlNode().isNull());
    EXPECT_EQ(XmlNode().text(), "");
}

TEST_F(XmlNodesTest, NodeHandleGoesStaleWhenNodesAreFreed)
{
    struct Case {
        const char* change;
        std::function<void(clsXML&)> run;
        bool stale;
    };
    // Adding attributes or nodes keeps handles valid, and so does a WriteNode that changed
    // nothing. A successful WriteNode, even on another node, a delete, and any open, including a
    // failed one, turn every earlier handle null.
    const Case cases[] = {
        {"WriteAttribute", [](clsXML& x) { x.WriteAttribute("Eintrag", "id", str("5")); }, false},
        {"InsertNode", [](clsXML& x) { x.InsertNode("Eintrag", "neu"); }, false},
        {"MakeNode", [](clsXML& x) { x.MakeNode("Leer", "neu"); }, false},
        {"failed WriteNode", [](clsXML& x) { x.WriteNode("Fehlt", str("x")); }, false},
        {"WriteNode", [](clsXML& x) { x.WriteNode("Farbe", str("x")); }, true},
        {"DeleteNode", [](clsXML& x) { x.DeleteNode("Leer"); }, true},
        {"DeleteAttribute", [](clsXML& x) { x.DeleteAttribute("Eintrag", "typ"); }, true},
        {"another open", [](clsXML& x) { x.OpenFromString("<Root><Eintrag/></Root>"); }, true},
        {"failed open", [](clsXML& x) { x.OpenFromString("<"); }, true},
    };
    for (const Case& c : cases) {
        open(kDocument);
        // Element and attribute handles are both taken, so both kinds are checked for going stale.
        const XmlNode entry = xml.GetNode("Eintrag");
        const XmlNode attr = xml.GetNode("Eintrag/@id");
        c.run(xml);
        EXPECT_EQ(entry.isNull(), c.stale) << c.change;
        EXPECT_EQ(attr.isNull(), c.stale) << c.change;
        // A stale handle reads as an empty text rather than failing.
        EXPECT_EQ(entry.text(), c.stale ? "" : "Erster") << c.change;
    }
    // A handle that outlives its clsXML.
    XmlNode outlived;
    {
        clsXML other(box);
        other.Initialize(6);
        ASSERT_TRUE(other.OpenFromString("<a>x</a>"));
        outlived = other.GetNode(".");
        EXPECT_EQ(outlived.text(), "x");
    }
    // Destroying the document object turns the handle null.
    EXPECT_TRUE(outlived.isNull());
}

}  // namespace
}  // namespace qv::test
