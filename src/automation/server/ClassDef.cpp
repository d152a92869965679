/*
 * Gives handlers their argument fallback, and builds a served class's bus name and introspection
 * XML once. Handlers are bound to slots by name and kind, and property names left out of GetAll
 * are recorded in lower case.
 */
#include "automation/server/ClassDef.h"

#include "automation/Introspection.h"

#include <stdexcept>

namespace qv {

Variant CallContext::argOr(std::size_t i, const Variant& fallback) const
{
    // An index past the end and a left-out optional argument both give the fallback.
    if (i >= args.size() || args[i].isMissing())
        return fallback;
    return args[i];
}

ClassDef::ClassDef(const iface::Interface& itf, Factory factory)
    : itf_(itf),
      events_(iface::findEventInterface(QLatin1String(itf.className))),
      factory_(std::move(factory)),
      busName_(itf.busName()),
      interfacesXml_(iface::interfaceXml(itf) + iface::objectInterfaceXml() + iface::dispatchInterfaceXml()),
      introspectionXml_(iface::nodeXml(interfacesXml_ + iface::standardInterfacesXml(true)))
{
}

void ClassDef::bind(const char* name, iface::SlotKind kind, Handler h)
{
    bool found = false;
    for (const iface::Slot& s : itf_.members) {
        // Binding a PropertyPutRef also binds a hidden PropertyPut of that name. Every matching
        // slot gets the handler, keyed by the slot's address.
        const bool sameKind = s.kind == kind || (kind == iface::SlotKind::PropertyPutRef && s.hidden && s.kind == iface::SlotKind::PropertyPut);
        if (sameKind && qstrcmp(s.name, name) == 0) {
            handlers_[&s] = h;
            found = true;
        }
    }
    if (!found)
        throw std::logic_error(std::string("no slot ") + name + " in " + itf_.name);
}

const Handler* ClassDef::handler(const iface::Slot& slot) const
{
    const auto it = handlers_.find(&slot);
    return it == handlers_.end() ? nullptr : &it->second;
}

ClassDef& ClassDef::notInGetAll(const char* name)
{
    // Both here and in inGetAll the name is lower-cased, so the exclusion ignores case.
    notInGetAll_.insert(QString::fromLatin1(name).toLower());
    return *this;
}

bool ClassDef::inGetAll(const QString& property) const { return !notInGetAll_.contains(property.toLower()); }

}  // namespace qv
