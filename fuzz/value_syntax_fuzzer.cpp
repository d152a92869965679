// qvctl's value syntax on any text: a value is read or refused with
// std::invalid_argument; a value read has the type its prefix names, an
// "s:" text is kept exactly, and every value read can be sent: it survives
// its form on the bus unchanged and prints.

#include "FuzzCheck.h"

#include "automation/Wire.h"
#include "core/AutomationError.h"
#include "qvctl/ValueSyntax.h"

#include <QHash>

#include <stdexcept>

using namespace qv;
using qv::fuzz::check;

namespace {

// The type each prefix asks for.
const QHash<QString, VarType>& prefixTypes()
{
    static const QHash<QString, VarType> types{
        {QStringLiteral("s"), VarType::String}, {QStringLiteral("i"), VarType::Long},   {QStringLiteral("n"), VarType::Integer},
        {QStringLiteral("d"), VarType::Double}, {QStringLiteral("f"), VarType::Single}, {QStringLiteral("y"), VarType::Byte},
        {QStringLiteral("b"), VarType::Boolean}, {QStringLiteral("o"), VarType::Object},
    };
    return types;
}

void checkPrefix(const QString& text, const Variant& v)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return;
    const auto it = prefixTypes().constFind(text.left(colon));
    if (it == prefixTypes().constEnd())
        return;
    check(v.type() == it.value(), "a value does not have the type of its prefix", text + " -> " + v.debugText());
    if (it.value() == VarType::String)
        check(v.stringValue() == text.mid(colon + 1), "an s: text was changed", text);
}

// The value as it arrives: the bus has no empty object path, an object
// reference without one goes as the root path "/".
Variant asArriving(const Variant& v)
{
    if (v.type() != VarType::Object || !v.objectValue().path.isEmpty())
        return v;
    return Variant::object({v.objectValue().service, QStringLiteral("/")});
}

void checkSendable(const QString& text, const Variant& v)
{
    const Variant back = wire::decode(wire::encode(v));
    check(fuzz::sameVariant(back, asArriving(v)), "a value changes on its way over the bus", text + " -> " + back.debugText());
    qvctl::formatValue(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Variant v;
    try {
        v = qvctl::parseValue(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    checkPrefix(text, v);
    checkSendable(text, v);
    return 0;
}
