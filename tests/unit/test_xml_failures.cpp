// What each operation of the XML document class gives when there is no
// document, when its query selects nothing, and when the query is no valid
// XPath expression or selects no node-set: the failure value for the
// operations that trap their errors, an automation error for the others,
// and in no case a changed document.

#include "xml/clsXML.h"

#include "core/AutomationError.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace qv::test {
namespace {

// An operation's outcome as text: its result, or "error <number>".
using Operation = std::function<QString(clsXML&, const QString& query)>;

template <typename F>
QString outcome(F f)
{
    try {
        return f();
    } catch (const AutomationError& e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}

QString done()
{
    return QStringLiteral("done");
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

struct OperationCase {
    const char* name;
    Operation run;
    // outcome without a document, for a missing node, for an invalid query
    // (which also stands for a query whose result is no node-set)
    const char* noDocument;
    const char* missingNode;
    const char* invalidQuery;
};

void PrintTo(const OperationCase& c, std::ostream* os)
{
    *os << c.name;
}

const Variant kText = Variant::string("x");

const OperationCase kOperations[] = {
    {"ReadNode", [](clsXML& x, const QString& q) { return x.ReadNode(q); }, "", "", ""},
    {"GetNode", [](clsXML& x, const QString& q) { return boolText(x.GetNode(q).isNull()); }, "true", "true", "true"},
    {"ReadNodeXML", [](clsXML& x, const QString& q) { return x.ReadNodeXML(q); }, "error 91", "", "error 5"},
    {"ReadAttribute", [](clsXML& x, const QString& q) { return x.ReadAttribute(q, "a").debugText(); }, "Empty()",
     "Empty()", "Empty()"},
    {"WriteAttribute", [](clsXML& x, const QString& q) { return boolText(x.WriteAttribute(q, "a", kText)); }, "false",
     "false", "false"},
    {"NodeCount", [](clsXML& x, const QString& q) { return QString::number(x.NodeCount(q)); }, "0", "0", "0"},
    {"WriteNode", [](clsXML& x, const QString& q) { return boolText(x.WriteNode(q, kText)); }, "false", "false",
     "false"},
    {"InsertNode", [](clsXML& x, const QString& q) { return boolText(x.InsertNode(q, "n", kText, {}, {}, 1)); },
     "false", "false", "false"},
    {"DeleteNode", [](clsXML& x, const QString& q) { return x.DeleteNode(q), done(); }, "done", "done", "done"},
    {"SetColorValue", [](clsXML& x, const QString& q) { return x.SetColorValue(q, 1, 2, 3), done(); }, "done", "done",
     "done"},
    {"MakeNode", [](clsXML& x, const QString& q) { return x.MakeNode(q, "n", kText), done(); }, "error 91",
     "error 91", "error 5"},
    {"DeleteAttribute", [](clsXML& x, const QString& q) { return x.DeleteAttribute(q, "a"), done(); }, "error 91",
     "error 91", "error 5"},
    {"GetColorValue", [](clsXML& x, const QString& q) { return QString::number(x.GetColorValue(q)); }, "error 91",
     "error 91", "error 5"},
};

class XmlFailureTest : public ::testing::TestWithParam<OperationCase> {
protected:
    void SetUp() override { ASSERT_EQ(xml.Initialize(6), 6); }
    void openDocument() { ASSERT_TRUE(xml.OpenFromString("<r a='1'><b>(1, 2, 3)</b></r>")); }
    RecordingMessageBox box;
    clsXML xml{box};
};

TEST_P(XmlFailureTest, WithoutADocument)
{
    const OperationCase& op = GetParam();
    EXPECT_EQ(outcome([&] { return op.run(xml, "b"); }), op.noDocument) << "never opened";
    ASSERT_FALSE(xml.OpenFromString("<r>"));
    EXPECT_EQ(outcome([&] { return op.run(xml, "b"); }), op.noDocument) << "after a failed open";
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_P(XmlFailureTest, WhenTheQuerySelectsNothing)
{
    const OperationCase& op = GetParam();
    openDocument();
    const QString before = xml.XML();
    for (const char* query : {"fehlt", "b/c", "r"})
        EXPECT_EQ(outcome([&] { return op.run(xml, query); }), op.missingNode) << query;
    EXPECT_EQ(xml.XML(), before);
}

TEST_P(XmlFailureTest, WhenTheQueryIsNoNodeSelection)
{
    const OperationCase& op = GetParam();
    openDocument();
    const QString before = xml.XML();
    for (const char* query : {"b[", "", "b/", "p:b", "$v", "unknown()", "count(b)", "'b'", "1 = 1", "string(b)",
                              // a union with nothing after its last bar
                              "b |", "b|", "b | b |", "*|", ".|", "//b|", "(b |)",
                              // balanced only between added parentheses
                              "b) | (b"})
        EXPECT_EQ(outcome([&] { return op.run(xml, query); }), op.invalidQuery) << query;
    EXPECT_EQ(xml.XML(), before);
}

INSTANTIATE_TEST_SUITE_P(Operations, XmlFailureTest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

TEST(XmlFailures, XmlAndSaveNeedADocument)
{
    RecordingMessageBox box;
    clsXML xml(box);
    xml.Initialize(6);
    EXPECT_EQ(outcome([&] { return xml.XML(); }), "error 91");
    EXPECT_EQ(outcome([&] { return xml.Save("/tmp/never-written.xml"), done(); }), "error 91");
}

}  // namespace
}  // namespace qv::test
