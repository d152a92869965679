// The interface tables as clients bind to them: member order, dispatch ids,
// the hidden slot of _qv_Clip, the generated type info and introspection,
// and the class bindings naming only members that exist.

#include "automation/Introspection.h"
#include "automation/SlotTable.h"
#include "automation/Wire.h"
#include "automation/classes/Classes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::iface;

TEST(SlotTables, EveryClassHasItsInterfaceAndEventInterface)
{
    const QStringList names{"qv_Misc", "qv_Fehler", "qv_Meter", "qv_Post", "qv_Clip", "qv_User", "qv_SystemInfo", "qv_bffDialog"};
    // Exactly eight class interfaces, one for each name above.
    ASSERT_EQ(classInterfaces().size(), 8u);
    const std::map<QString, int> memberCount{{"qv_Misc", 17}, {"qv_Fehler", 5}, {"qv_Meter", 32}, {"qv_Post", 4},
                                             {"qv_Clip", 23}, {"qv_User", 7}, {"qv_SystemInfo", 11}, {"qv_bffDialog", 4}};
    for (const QString& n : names) {
        // The lookup uses the upper-cased name, so findClassInterface must ignore case.
        const Interface* itf = findClassInterface(n.toUpper());
        ASSERT_NE(itf, nullptr) << qPrintable(n);
        // The interface name is the class name with a leading underscore.
        EXPECT_EQ(QLatin1String(itf->name), QLatin1Char('_') + n);
        // Counts include hidden slots; qv_Clip's 23 entries include the hidden slot at position
        // 13.
        EXPECT_EQ(static_cast<int>(itf->members.size()), memberCount.at(n)) << qPrintable(n);
    }
    EXPECT_NE(findEventInterface(QStringLiteral("qv_Meter")), nullptr);
    // Only some classes have an event interface: qv_Post's first event carries 14 parameters, and
    // qv_User has none.
    EXPECT_EQ(findEventInterface(QStringLiteral("qv_Post"))->members.front().params.size(), 14u);
    EXPECT_EQ(findEventInterface(QStringLiteral("qv_User")), nullptr);
}

TEST(SlotTables, TypeInfoListsHiddenSlotAndShiftedPositions)
{
    const QJsonObject info = QJsonDocument::fromJson(typeInfoJson(*findClassInterface(QStringLiteral("qv_Clip"))).toUtf8()).object();
    const QJsonArray list = info.value(QStringLiteral("slots")).toArray();
    ASSERT_EQ(list.size(), 23);
    // Entry 13 is the hidden slot; it has no client-visible order, which is why its order is null.
    const QJsonObject hidden = list.at(13).toObject();
    EXPECT_TRUE(hidden.value(QStringLiteral("hidden")).toBool());
    EXPECT_TRUE(hidden.value(QStringLiteral("order")).isNull());
    // After the hidden entry, the slot number runs one ahead of the order: entry 14 has order 14
    // and slot 15, and entry 22 has order 22 and slot 23.
    const QJsonObject putRef = list.at(14).toObject();
    EXPECT_EQ(putRef.value(QStringLiteral("kind")).toString(), QStringLiteral("propputref"));
    EXPECT_EQ(putRef.value(QStringLiteral("order")).toInt(), 14);
    EXPECT_EQ(putRef.value(QStringLiteral("slot")).toInt(), 15);
    const QJsonObject last = list.at(22).toObject();
    EXPECT_EQ(last.value(QStringLiteral("name")).toString(), QStringLiteral("IsPlainTextLikeClipboard"));
    EXPECT_EQ(last.value(QStringLiteral("order")).toInt(), 22);
    EXPECT_EQ(last.value(QStringLiteral("slot")).toInt(), 23);
    EXPECT_EQ(last.value(QStringLiteral("dispId")).toString(), QStringLiteral("0x60030006"));
}

TEST(SlotTables, IntrospectionGivesTypedSignaturesWithByReferenceResults)
{
    // A by-reference parameter appears twice, as an "in" argument and as a second "out" argument
    // named with "_out" after the result. The dispatch id is given as an annotation.
    const QString xml = interfaceXml(*findClassInterface(QStringLiteral("qv_Meter")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "    <method name=\"AllgmeterUpdate\">\n"
        "      <arg name=\"lAktVal\" type=\"i\" direction=\"in\"/>\n"
        "      <arg name=\"result\" type=\"b\" direction=\"out\"/>\n"
        "      <arg name=\"lAktVal_out\" type=\"i\" direction=\"out\"/>\n"
        "      <annotation name=\"qv_Runtime.DispId\" value=\"0x60030010\"/>\n")))
        << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<property name=\"lAktwert\" type=\"i\" access=\"readwrite\">")));
    const QString bff = interfaceXml(*findClassInterface(QStringLiteral("qv_bffDialog")));
    // Properties are write-only or read-only when only one accessor exists, and readwrite when
    // both do.
    EXPECT_TRUE(bff.contains(QStringLiteral("<property name=\"sTitel\" type=\"s\" access=\"write\">")));
    EXPECT_TRUE(bff.contains(QStringLiteral("<property name=\"sDriveDir\" type=\"s\" access=\"read\">")));
}

TEST(SlotTables, ClassBindingsNameOnlyExistingMembersAndServeEverySlot)
{
    // Binding a name the table lacks throws at construction; a slot left
    // without a handler would answer clients with error 445.
    for (auto make : {miscClass, fehlerClass, meterClass, postClass, clipClass, userClass, systemInfoClass, bffDialogClass}) {
        // Constructed into an optional so the construction itself can sit inside ASSERT_NO_THROW.
        std::optional<ClassDef> def;
        ASSERT_NO_THROW(def.emplace(make()));
        for (const Slot& slot : def->interface().members)
            EXPECT_NE(def->handler(slot), nullptr) << def->interface().name << "." << slot.name;
    }
}

TEST(Wire, EveryVariantTypeSurvivesTheRoundTrip)
{
    // One value of each kind, including both the empty and the null variant, an error, an object
    // reference and a string array holding an empty string.
    const Variant values[] = {
        Variant(), Variant::null(), Variant::integer(-12), Variant::longValue(2147483647), Variant::single(1.5f),
        Variant::dbl(-0.25), Variant::date(45000.5), Variant::string(QStringLiteral("Grüße ž")), Variant::object({"a.b", "/x/1"}),
        Variant::error(kErrParamNotFound), Variant::boolean(true), Variant::byte(200),
        Variant::stringArray({QStringLiteral("a"), QString()}),
    };
    for (const Variant& v : values)
        EXPECT_EQ(wire::decode(wire::encode(v)), v) << qPrintable(v.debugText());
}
