// A post message as a dictionary of its fields by name (a{sv}), the form the
// session object takes and gives and the Posted signal carries: every field
// under its exact name with its natural type, and what a tool writes
// converted as a late-bound argument is.

#include "AutomationErrorNumber.h"

#include "automation/PostFields.h"
#include "automation/Wire.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using wire::BusValue;

BusValue entry(const char* name, const BusValue& value) { return BusValue::dictEntry(BusValue::string(name), BusValue::variant(value)); }
BusValue dict(QList<BusValue> entries) { return BusValue::array("{sv}", std::move(entries)); }

// The value under `name`, or the empty structure when there is none.
BusValue valueOf(const BusValue& d, const char* name)
{
    for (const BusValue& e : d.items())
        if (e.items()[0].text() == QLatin1String(name))
            return e.items()[1].inner();
    return BusValue();
}

PostMessage everyFieldSet(const Variant& tag)
{
    PostMessage m;
    m.eSenderType = POST_SENDER_ADR;
    m.sSenderSubType = "Kunde";
    m.lSenderID = -5;
    m.eReceiverType = POST_RECEIVER_OBJ;
    m.sReceiverSubType = "Größe";
    m.lReceiverID = 2147483647;
    m.eMessageType = POST_MESSAGE_REFRESH;
    m.lMessageID = 4711;
    m.bMessageToNetwork = true;
    m.sDB_Source = "Adressen";
    m.sDB_IDList = "1;2;3";
    m.vTag = tag;
    m.eCLIP_StorageArea = 2;
    m.bSendback = true;
    return m;
}

// Catches a field under a wrong name or type, a field lost or swapped on
// the way back, and a vTag whose type does not survive.
TEST(PostFieldsByName, EveryFieldRoundTripsUnderItsNameAndType)
{
    const struct {
        const char* what;
        Variant tag;
        QString tagSignature;
    } tags[] = {
        {"a text, as s", Variant::string("x"), "s"},
        {"a Long, as i", Variant::longValue(-7), "i"},
        {"an Integer, as n", Variant::integer(3), "n"},
        {"a Boolean, as b", Variant::boolean(true), "b"},
        {"a Date, in its (qv) form", Variant::date(45000.25), "(qv)"},
        {"nothing, in its (qv) form", Variant(), "(qv)"},
    };
    for (const auto& t : tags) {
        SCOPED_TRACE(t.what);
        const PostMessage m = everyFieldSet(t.tag);
        const BusValue d = postMessageToDict(m);
        ASSERT_EQ(d.signature(), QStringLiteral("a{sv}"));
        ASSERT_EQ(d.items().size(), 14);
        EXPECT_EQ(valueOf(d, "lReceiverID"), BusValue::int32(2147483647));
        EXPECT_EQ(valueOf(d, "sReceiverSubType"), BusValue::string("Größe"));
        EXPECT_EQ(valueOf(d, "bSendback"), BusValue::boolean(true));
        EXPECT_EQ(valueOf(d, "vTag").signature(), t.tagSignature);
        EXPECT_EQ(postMessageFromDict(d), m);
    }
}

// Catches a tool's value refused although it converts (a number written as
// text, a field name in other case), one taken although it does not, and
// a name that is no field passing unnoticed (a typo would be lost).
TEST(PostFieldsByName, AToolsValuesConvertAsLateBoundArguments)
{
    const struct {
        const char* what;
        BusValue entry;
        std::function<bool(const PostMessage&)> holds;
        int error;
    } cases[] = {
        {"a number as text", entry("lMessageID", BusValue::string("42")), [](const PostMessage& m) { return m.lMessageID == 42; }, 0},
        {"a name in other case", entry("lmessageid", BusValue::int32(7)), [](const PostMessage& m) { return m.lMessageID == 7; }, 0},
        {"a 16-bit number for a Long", entry("lSenderID", BusValue::int16(-3)), [](const PostMessage& m) { return m.lSenderID == -3; }, 0},
        {"a 64-bit number that fits", entry("lSenderID", BusValue::int64(-9)), [](const PostMessage& m) { return m.lSenderID == -9; }, 0},
        {"a number for a flag", entry("bSendback", BusValue::int32(1)), [](const PostMessage& m) { return m.bSendback; }, 0},
        {"any value for vTag", entry("vTag", BusValue::dbl(2.5)), [](const PostMessage& m) { return m.vTag == Variant::dbl(2.5); }, 0},
        {"a (qv) for vTag", entry("vTag", wire::encode(Variant::date(3.0))), [](const PostMessage& m) { return m.vTag == Variant::date(3.0); }, 0},
        {"text that is no number", entry("lMessageID", BusValue::string("x")), {}, vberr::TypeMismatch},
        {"a number too large for a Long", entry("lMessageID", BusValue::int64(1LL << 40)), {}, vberr::Overflow},
        {"a value no field can hold", entry("sDB_Source", BusValue::structure({BusValue::int32(1)})), {}, vberr::TypeMismatch},
        {"a name that is no field", entry("lMesageID", BusValue::int32(1)), {}, vberr::InvalidProcedureCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PostMessage m;
        EXPECT_EQ(errorNumber([&] { m = postMessageFromDict(dict({c.entry})); }), c.error);
        if (c.holds) {
            EXPECT_TRUE(c.holds(m));
        }
    }
    EXPECT_EQ(errorNumber([] { postMessageFromDict(BusValue::stringArray({"lMessageID"})); }), vberr::TypeMismatch) << "not a{sv}";
    EXPECT_EQ(postMessageFromDict(dict({})), PostMessage()) << "absent fields are empty";
}

}  // namespace
}  // namespace qv::test
