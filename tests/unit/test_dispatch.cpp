// Invoke by dispatch id: which slot a dispatch id and flags select, and how
// late-bound arguments are checked and converted.

#include "automation/server/Dispatch.h"
#include "automation/SlotTable.h"
#include "core/AutomationError.h"
#include "AutomationErrorNumber.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::errorNumber;
using namespace qv::iface;

namespace {

// Dereferences the lookup directly, so every class name passed here must be one the class table
// holds.
const Interface& itf(const char* name) { return *findClassInterface(QLatin1String(name)); }

}  // namespace

// One dispatch id can carry several slots, and the invoke flags choose among them: for lEnd, put
// gives the put slot, get gives the get slot, and method with get gives the get slot; for
// Vestwin_Eintrag the same pair gives the method. For oObject, putref selects the putref slot
// while a plain put reaches the hidden let slot.
TEST(Dispatch, FlagsSelectGetPutOrMethodOfOneId)
{
    // One row per lookup: the class, the dispatch id and flags sent, and the slot kind and name
    // that should answer.
    struct Case {
        const char* cls;
        qint32 id;
        quint16 flags;
        SlotKind kind;
        const char* name;
    };
    const Case cases[] = {
        {"qv_Meter", 0x68030009, dispatch::kPropertyPut, SlotKind::PropertyPut, "lEnd"},
        {"qv_Meter", 0x68030009, dispatch::kPropertyGet, SlotKind::PropertyGet, "lEnd"},
        {"qv_Meter", 0x68030009, dispatch::kMethod | dispatch::kPropertyGet, SlotKind::PropertyGet, "lEnd"},
        {"qv_Misc", 0x60030014, dispatch::kMethod | dispatch::kPropertyGet, SlotKind::Method, "Vestwin_Eintrag"},
        {"qv_Clip", 0x40030006, dispatch::kPropertyPutRef, SlotKind::PropertyPutRef, "oObject"},
        {"qv_Clip", 0x40030006, dispatch::kPropertyPut, SlotKind::PropertyPut, "oObject"},  // the hidden let slot
        {"qv_Post", 0x68030000, dispatch::kPropertyPut, SlotKind::PropertyPut, "PostReceiveOff"},
    };
    for (const Case& c : cases) {
        const Slot& s = dispatch::slotForInvoke(itf(c.cls), c.id, c.flags);
        EXPECT_EQ(s.kind, c.kind) << c.cls << " " << std::hex << c.id;
        EXPECT_STREQ(s.name, c.name);
    }
    // A get on an id that only has a put, or an id the interface does not have, ends in error 438.
    EXPECT_EQ(errorNumber([] { dispatch::slotForInvoke(itf("qv_bffDialog"), 0x68030000, dispatch::kPropertyGet); }), 438)
        << "sTitel is write-only";
    EXPECT_EQ(errorNumber([] { dispatch::slotForInvoke(itf("qv_Meter"), 0x12345, dispatch::kMethod); }), 438);
}

// prepareInvokeArgs converts each argument to the type SetUser declares: Long 12 becomes the text
// "12", " 42 " is trimmed into Long 42, and true becomes the text "True".
TEST(Dispatch, LateBoundArgumentsAreCheckedAndConverted)
{
    const Slot& setUser = *findSlot(itf("qv_User"), QStringLiteral("SetUser"), SlotKind::Method);
    const auto args = dispatch::prepareInvokeArgs(setUser, {Variant::longValue(12), Variant::string(QStringLiteral(" 42 ")),
                                                            Variant::boolean(true)});
    EXPECT_EQ(args[0], Variant::string(QStringLiteral("12")));
    EXPECT_EQ(args[1], Variant::longValue(42));
    EXPECT_EQ(args[2], Variant::string(QStringLiteral("True")));

    struct Case {
        const char* what;
        QList<Variant> args;
        int number;
    };
    // Each row must fail with its number: 450 for too many arguments, 449 for too few or a
    // required one marked missing, 13 for text or an object where another type is wanted, and 6
    // for 2147483648, one past the largest Long.
    const Case cases[] = {
        {"too many", {Variant::string("a"), Variant::longValue(1), Variant::string("p"), Variant()}, 450},
        {"too few", {Variant::string("a")}, 449},
        {"required one marked missing", {Variant::string("a"), Variant::missing(), Variant::string("p")}, 449},
        {"text for a Long", {Variant::string("a"), Variant::string("x1"), Variant::string("p")}, 13},
        {"Long overflow", {Variant::string("a"), Variant::dbl(2147483648.0), Variant::string("p")}, 6},
        {"object for a String", {Variant::object({"x", "/y"}), Variant::longValue(1), Variant::string("p")}, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorNumber([&] { dispatch::prepareInvokeArgs(setUser, c.args); }), c.number) << c.what;

    // Optional arguments may be left out or marked missing.
    const Slot& postSend = *findSlot(itf("qv_Post"), QStringLiteral("PostSend"), SlotKind::Method);
    // PostSend's list is padded to its 15 parameters with missing values; a missing argument in
    // the middle stays missing, and "7" is converted to Long 7.
    const auto few = dispatch::prepareInvokeArgs(postSend, {Variant::longValue(2), Variant::missing(), Variant::string("7")});
    ASSERT_EQ(few.size(), 15u);
    EXPECT_TRUE(few[1].isMissing());
    EXPECT_EQ(few[2], Variant::longValue(7));
    EXPECT_TRUE(few[14].isMissing());
}

// idOfName ignores case, but the whole name must match: "Vestwin" is only a prefix of a known name
// and gives 438.
TEST(Dispatch, NamesResolveWithoutRegardToCase)
{
    EXPECT_EQ(dispatch::idOfName(itf("qv_Misc"), QStringLiteral("VESTWIN_EINTRAG")), 0x60030014);
    EXPECT_EQ(dispatch::idOfName(itf("qv_Meter"), QStringLiteral("lend")), 0x68030009);
    EXPECT_EQ(errorNumber([] { dispatch::idOfName(itf("qv_Misc"), QStringLiteral("Vestwin")); }), 438);
}
