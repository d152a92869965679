#pragma once
// The server's own references to the objects the clipboard holds (an area's
// or a qv_Clip object's oObject). A server object stays alive while one of
// them holds it; a client's object is only carried as its bus name and path.

#include "core/Variant.h"

namespace qv::clip {

class ObjectKeeper {
public:
    virtual ~ObjectKeeper() = default;
    // One more reference to `ref` when it names an object of this server;
    // nothing for a client's object or nothing.
    virtual void hold(const ObjectRef& ref) = 0;
    // Gives one reference taken by hold() back.
    virtual void letGo(const ObjectRef& ref) = 0;
};

}  // namespace qv::clip
