/*
 * Binds seven registry slots to the server's Registry, and argument 0 of each is the root as a
 * long. Slots with by-reference arguments read those arguments, call the registry, then write the
 * possibly changed values back into the call's arguments so the caller's variables see them.
 * String arrays go through ArrayArg, which writes its list back when it leaves scope.
 */
#include "automation/classes/MiscRegistryMembers.h"

#include "automation/server/ClassDef.h"
#include "automation/server/Services.h"
#include "registry/Registry.h"

namespace qv {

namespace {

using enum iface::SlotKind;
using Fn = std::function<Variant(ServedObject&, CallContext&)>;

registry::Registry& registryOf(CallContext& c) { return *c.services.registry; }
std::int32_t root(CallContext& c) { return c.arg(0).toLong(); }

// A string array argument given back to the caller with its final content.
struct ArrayArg {
    // The constructor copies the array out of argument i, and the destructor writes the items back
    // into that same slot, so the argument must outlive this object. Copying is deleted so that no
    // second copy can write back.
    ArrayArg(CallContext& c, std::size_t i) : slot(c.arg(i)), items(slot.toStringArray()) {}
    ~ArrayArg() { slot = Variant::stringArray(items); }
    ArrayArg(const ArrayArg&) = delete;
    ArrayArg& operator=(const ArrayArg&) = delete;
    Variant& slot;
    QStringList items;
};

Variant getKeys(ServedObject&, CallContext& c)
{
    std::int32_t count = c.arg(3).toLong();
    bool ok = false;
    {
        ArrayArg keys(c, 2);
        // count is both read from and written back to argument 3. The block ends right after the
        // call, so the array is written back before count is stored.
        ok = registryOf(c).Registry_GetKeys(root(c), c.arg(1).toText(), keys.items, count);
    }
    c.arg(3) = Variant::longValue(count);
    return Variant::boolean(ok);
}

Variant deleteKey(ServedObject&, CallContext& c)
{
    QString name = c.arg(1).toText();
    const bool ok = registryOf(c).Registry_DeleteKey(root(c), name);
    c.arg(1) = Variant::string(name);
    return Variant::boolean(ok);
}

Variant getEntry(ServedObject&, CallContext& c)
{
    // Argument 3 is optional, and when it is left out the default passed on is an empty string.
    const QString def = c.argOr(3, Variant::string({})).toText();
    return Variant::string(registryOf(c).Registry_GetEntry(root(c), c.arg(1).toText(), c.arg(2).toText(), def));
}

Variant setEntry(ServedObject&, CallContext& c)
{
    QString path = c.arg(1).toText();
    QString name = c.arg(2).toText();
    const bool ok = registryOf(c).Registry_SetEntry(root(c), path, name, c.arg(3).toText());
    // path and name are copies that Registry_SetEntry may change, and both return to the caller in
    // arguments 1 and 2.
    c.arg(1) = Variant::string(path);
    c.arg(2) = Variant::string(name);
    return Variant::boolean(ok);
}

Variant createKey(ServedObject&, CallContext& c)
{
    return Variant::boolean(registryOf(c).Registry_CreateKey(root(c), c.arg(1).toText()));
}

Variant getEntries(ServedObject&, CallContext& c)
{
    std::int32_t count = c.arg(4).toLong();
    bool ok = false;
    {
        // Both arrays are written back when the block ends, values before entries because
        // destruction runs in reverse order. After that, count goes to argument 4.
        ArrayArg entries(c, 2);
        ArrayArg values(c, 3);
        ok = registryOf(c).Registry_GetEntries(root(c), c.arg(1).toText(), entries.items, values.items, count);
    }
    c.arg(4) = Variant::longValue(count);
    return Variant::boolean(ok);
}

Variant deleteEntry(ServedObject&, CallContext& c)
{
    return Variant::boolean(registryOf(c).Registry_DeleteEntry(root(c), c.arg(1).toText(), c.arg(2).toText()));
}

}  // namespace

void bindMiscRegistryMembers(ClassDef& def)
{
    def.on<ServedObject>("Registry_GetKeys", Method, Fn(getKeys))
        .on<ServedObject>("Registry_DeleteKey", Method, Fn(deleteKey))
        .on<ServedObject>("Registry_GetEntry", Method, Fn(getEntry))
        .on<ServedObject>("Registry_SetEntry", Method, Fn(setEntry))
        .on<ServedObject>("Registry_CreateKey", Method, Fn(createKey))
        .on<ServedObject>("Registry_GetEntries", Method, Fn(getEntries))
        .on<ServedObject>("Registry_DeleteEntry", Method, Fn(deleteEntry));
}

}  // namespace qv
