// The bus values of the transport seam: the typed and (qv) forms of the
// slot tables, and the one QtDBus reader/writer, round trip without losing a
// type or a value. A value that changes its signature on the way would reach
// a client as something else than the contract says.

#include "automation/BusValue.h"
#include "automation/Wire.h"
#include "qtdbus/QtWire.h"
#include "core/AutomationError.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using wire::BusValue;

TEST(BusValues, SignaturesOfTheContractsShapes)
{
    const struct {
        BusValue value;
        const char* signature;
    } cases[] = {
        {BusValue::int32(-7), "i"},
        {BusValue::stringArray({"a", "b"}), "as"},
        {wire::encode(Variant::longValue(5)), "(qv)"},
        {wire::objectToArgument({":1.7", "/sink"}), "(so)"},
        {wire::variantListToArgument({Variant(), Variant::string("x")}), "a(qv)"},
        {BusValue::array("{sv}", {BusValue::dictEntry(BusValue::string("k"), BusValue::variant(BusValue::boolean(true)))}),
         "a{sv}"},
        {BusValue::array("(qv)", {}), "a(qv)"},
        {BusValue::variant(BusValue::int16(1)), "v"},
        {BusValue::dictEntry(BusValue::string("k"), BusValue::variant(BusValue::int32(1))), "{sv}"},
        {BusValue::structure({wire::encode(Variant::longValue(1)), BusValue::stringArray({}), BusValue::structure({})}),
         "((qv)as())"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.signature(), QLatin1String(c.signature));
    // A message's signature is its values' one after the other.
    EXPECT_EQ(wire::signatureOf({BusValue::int32(1), BusValue::int16(2), wire::variantListToArgument({})}), QLatin1String("ina(qv)"));
}

// Every automation type through (qv), through the QtDBus form, and back.
TEST(BusValues, VariantsSurviveTheQtDBusForm)
{
    qtdbus::registerTypes();
    const Variant values[] = {
        Variant(), Variant::null(), Variant::integer(-3), Variant::longValue(70000), Variant::single(1.5f),
        Variant::dbl(2.25), Variant::date(45000.5), Variant::string("Größe"), Variant::object({":1.4", "/o"}),
        Variant::missing(), Variant::boolean(true), Variant::byte(200), Variant::stringArray({"x", ""}),
    };
    for (const Variant& v : values) {
        SCOPED_TRACE(v.debugText().toStdString());
        const BusValue encoded = wire::encode(v);
        EXPECT_EQ(wire::decode(encoded), v);
        EXPECT_EQ(qtdbus::fromQVariant(qtdbus::toQVariant(encoded)), encoded);
    }
}

TEST(BusValues, ShapesThatDoNotFitAreTypeMismatches)
{
    const struct {
        const char* what;
        BusValue value;
        iface::ParamType type;
    } cases[] = {
        {"an i where s is declared", BusValue::int32(1), iface::ParamType::String},
        {"an n where i is declared", BusValue::int16(1), iface::ParamType::Long},
        {"(si) where (so) is declared", BusValue::structure({BusValue::string("a"), BusValue::int32(1)}), iface::ParamType::Object},
        {"a Long declared with an s inside", BusValue::structure({BusValue::uint16(3), BusValue::variant(BusValue::string("1"))}),
         iface::ParamType::Variant},
        {"an unknown VARTYPE", BusValue::structure({BusValue::uint16(99), BusValue::variant(BusValue::int32(1))}),
         iface::ParamType::Variant},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            wire::fromArgument(c.value, c.type);
            ADD_FAILURE() << "accepted";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), vberr::TypeMismatch);
        }
    }
}

}  // namespace
}  // namespace qv::test
