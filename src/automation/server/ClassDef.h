#pragma once
// A public class as the server serves it: its slot table, how an instance is
// made, and the handler of each slot. Handlers are the only place where a bus
// call meets the logic of a class; they hold no business rules themselves.

#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv {

class AutomationObject;
struct Services;

// The state of one instance of a public class (its class initialiser runs in
// the constructor, its terminator in the destructor).
class ServedObject {
public:
    virtual ~ServedObject() = default;
    // The server's objects this instance holds references to itself (a
    // qv_Clip's oObject), so that objects holding only one another can be
    // found and let go (ObjectTable::collectCycles).
    virtual std::vector<AutomationObject*> objectsHeld() const { return {}; }
};

struct CallContext {
    AutomationObject& object;
    // The arguments in declaration order, converted to their declared types;
    // a left-out optional argument is Variant::missing(). A handler changes a
    // by-reference argument by assigning to it.
    std::vector<Variant>& args;
    QString caller;  // unique bus name of the calling client ("" for internal calls)
    Services& services;

    Variant& arg(std::size_t i) { return args.at(i); }
    // The argument, or `fallback` when it was left out.
    Variant argOr(std::size_t i, const Variant& fallback) const;
};

using Handler = std::function<Variant(ServedObject&, CallContext&)>;

class ClassDef {
public:
    using Factory = std::function<std::unique_ptr<ServedObject>(AutomationObject&, Services&)>;

    ClassDef(const iface::Interface& itf, Factory factory);

    const iface::Interface& interface() const { return itf_; }
    const iface::Interface* events() const { return events_; }
    QString className() const { return QLatin1String(itf_.className); }
    // The bus name of its typed interface ("qv_Runtime._qv_Meter"), made once:
    // calls compare with it.
    const QString& busName() const { return busName_; }
    std::unique_ptr<ServedObject> create(AutomationObject& self, Services& s) const { return factory_(self, s); }
    // The interfaces of an object of this class, and the whole document
    // Introspect answers for one; both made once.
    const QString& interfacesXml() const { return interfacesXml_; }
    const QString& introspectionXml() const { return introspectionXml_; }

    // Binds a handler to the slot(s) of that name and kind (a hidden twin of a
    // slot is bound with it). Throws std::logic_error for a name the table
    // does not have, so a typo fails at start-up.
    template <class T>
    ClassDef& on(const char* name, iface::SlotKind kind, std::function<Variant(T&, CallContext&)> fn)
    {
        bind(name, kind, [fn = std::move(fn)](ServedObject& o, CallContext& c) { return fn(static_cast<T&>(o), c); });
        return *this;
    }
    // nullptr when the slot has no handler yet.
    const Handler* handler(const iface::Slot& slot) const;

    // Property reads that change state (a counter) or show a secret; they are
    // left out of Properties.GetAll.
    ClassDef& notInGetAll(const char* name);
    bool inGetAll(const QString& property) const;

private:
    void bind(const char* name, iface::SlotKind kind, Handler h);

    const iface::Interface& itf_;
    const iface::Interface* events_;
    Factory factory_;
    std::map<const iface::Slot*, Handler> handlers_;
    QSet<QString> notInGetAll_;
    QString busName_;
    QString interfacesXml_;
    QString introspectionXml_;
};

}  // namespace qv
