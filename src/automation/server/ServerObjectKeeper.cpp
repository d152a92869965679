/*
 * Connects the clipboard areas to the object table. References stored there that name this
 * server's objects are held under the server's own holder, and each reference a client stores or
 * fetches is checked and rewritten here.
 */
#include "automation/server/ServerObjectKeeper.h"

#include "automation/BusNames.h"
#include "core/AutomationError.h"

namespace qv {

ServerObjectKeeper::ServerObjectKeeper(ObjectTable& objects, std::function<QString()> serverName)
    : objects_(objects), serverName_(std::move(serverName))
{
}

bool ServerObjectKeeper::namesServer(const ObjectRef& ref) const
{
    // The well-known name always names the server. The unique name counts only when the reference
    // gives a service at all, so an empty service never matches.
    return ref.service == busname::Service || (!ref.service.isEmpty() && ref.service == serverName_());
}

AutomationObject* ServerObjectKeeper::serverObject(const ObjectRef& ref) const
{
    return namesServer(ref) ? objects_.find(ref.path) : nullptr;
}

void ServerObjectKeeper::hold(const ObjectRef& ref)
{
    // References to clients' objects, or to paths where no object lives, are ignored. Holder
    // "(clip)" starts with '(', so these references do not count as a client holding the object.
    if (AutomationObject* obj = serverObject(ref))
        objects_.addRef(*obj, kHolder);
}

void ServerObjectKeeper::letGo(const ObjectRef& ref)
{
    if (AutomationObject* obj = serverObject(ref))
        objects_.release(*obj, kHolder);
}

ObjectRef ServerObjectKeeper::acceptedFrom(const QString& caller, const ObjectRef& ref) const
{
    if (!namesServer(ref))
        return ref;
    AutomationObject* obj = objects_.find(ref.path);
    if (!obj)
        throw AutomationError(vberr::ObjectRequired, QStringLiteral("Object required: no object at %1").arg(ref.path));
    // Storing an object and fetching it again must not open objects of
    // other clients to a client that was never given them.
    if (!caller.isEmpty() && !obj->isHeldBy(caller))
        throw AutomationError(vberr::PermissionDenied,
                              QStringLiteral("Permission denied: %1 is not an object of this client").arg(ref.path));
    // Both names are turned into the unique name, so one object stored under either name is kept
    // as the same reference. An empty caller skips the holder check.
    return ObjectRef{serverName_(), ref.path};
}

ObjectRef ServerObjectKeeper::handedTo(const QString& caller, const ObjectRef& ref) const
{
    // The new reference belongs to the caller, so it is released when that client releases it or
    // leaves the bus. An empty caller gets no reference.
    if (AutomationObject* obj = serverObject(ref); obj && !caller.isEmpty())
        objects_.addRef(*obj, caller);
    return ref;
}

}  // namespace qv
