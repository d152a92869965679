#pragma once
// The clipboard's references to the server's own objects, kept in the
// object table under the holder "(clip)", and the checks for an object
// reference a client stores or fetches.
//
// A reference names a server object when its bus name is the server's
// unique name or the well-known name and an object lives at its path.

#include "automation/server/ObjectTable.h"
#include "clip/ObjectKeeper.h"

#include <functional>

namespace qv {

class ServerObjectKeeper : public clip::ObjectKeeper {
public:
    static constexpr QLatin1String kHolder{"(clip)"};

    // `serverName` gives the server's unique bus name.
    ServerObjectKeeper(ObjectTable& objects, std::function<QString()> serverName);

    void hold(const ObjectRef& ref) override;
    void letGo(const ObjectRef& ref) override;

    // The reference as it may be stored for `caller`: a server object is
    // named by the server's unique name afterwards. Throws AutomationError
    // 424 when the server's name is given with a path where no object
    // lives, 70 when `caller` holds no reference to that object itself.
    ObjectRef acceptedFrom(const QString& caller, const ObjectRef& ref) const;
    // Hands `ref` to `caller`: a server object gets one more reference of
    // that client, which the client releases as it releases any other.
    ObjectRef handedTo(const QString& caller, const ObjectRef& ref) const;

    // The server object `ref` names, the one hold() takes a reference to;
    // nullptr for a client's object or nothing.
    AutomationObject* serverObject(const ObjectRef& ref) const;

private:
    bool namesServer(const ObjectRef& ref) const;

    ObjectTable& objects_;
    std::function<QString()> serverName_;
};

}  // namespace qv
