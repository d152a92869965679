/*
 * Rewrites caller-object references in a call's arguments so that they name the connection's
 * client. isCallerObject spots a two-item struct of an empty string and a path other than "/".
 * renamed() and renamedItems() call each other to walk variants, structs, arrays and dict entries.
 * A list is copied only once one of its items has changed, so arguments with nothing to rename are
 * never rebuilt.
 */
#include "automation/sdbus/CallerObjects.h"

#include <optional>

namespace qv::sdbus {

using wire::BusValue;

namespace {

// Examples: ("", "/a") matches; ("x", "/a") already has a name and ("", "/") is the null
// reference, so neither of those is touched.
bool isCallerObject(const BusValue& v)
{
    if (v.kind() != BusValue::Kind::Struct || v.items().size() != 2)
        return false;
    const BusValue& name = v.items()[0];
    const BusValue& path = v.items()[1];
    return name.kind() == BusValue::Kind::String && path.kind() == BusValue::Kind::ObjectPath && name.text().isEmpty() &&
           path.text() != QLatin1String("/");
}

// Declared ahead because renamed() and renamedItems() recurse into each other through nested
// containers.
std::optional<BusValue> renamed(const BusValue& v, const QString& client);

// The items with every caller object renamed; nullopt when none was.
std::optional<QList<BusValue>> renamedItems(const QList<BusValue>& items, const QString& client)
{
    // out stays empty until the first renamed item; then the whole list is copied once. For [a, b,
    // c] where only b changes, the result is a copy [a, b', c].
    std::optional<QList<BusValue>> out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        std::optional<BusValue> r = renamed(items[i], client);
        if (!r)
            continue;
        if (!out)
            out = items;
        (*out)[i] = std::move(*r);
    }
    return out;
}

std::optional<BusValue> renamed(const BusValue& v, const QString& client)
{
    // Only the empty name is filled in; the object path is kept.
    if (isCallerObject(v))
        return BusValue::structure({BusValue::string(client), v.items()[1]});
    switch (v.kind()) {
    case BusValue::Kind::Variant:
        if (std::optional<BusValue> inner = renamed(v.inner(), client))
            return BusValue::variant(*inner);
        return std::nullopt;
    case BusValue::Kind::Struct:
        if (auto items = renamedItems(v.items(), client))
            return BusValue::structure(std::move(*items));
        return std::nullopt;
    // The element signature passes through unchanged, since renaming never changes an element's
    // type.
    case BusValue::Kind::Array:
        if (auto items = renamedItems(v.items(), client))
            return BusValue::array(v.elementSignature(), std::move(*items));
        return std::nullopt;
    case BusValue::Kind::DictEntry:
        if (auto items = renamedItems(v.items(), client))
            return BusValue::dictEntry((*items)[0], (*items)[1]);
        return std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace

void nameCallerObjects(QList<BusValue>& args, const QString& client)
{
    if (auto items = renamedItems(args, client))
        args = std::move(*items);
}

}  // namespace qv::sdbus
