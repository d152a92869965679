#pragma once
// An object reference that counts as one reference of its own: copying it
// takes another, destroying or replacing it gives its one back. Areas and
// qv_Clip fields hold their oObject this way.

#include "clip/ObjectKeeper.h"

namespace qv::clip {

class HeldObject {
public:
    HeldObject() = default;
    HeldObject(ObjectKeeper& keeper, ObjectRef ref);
    HeldObject(const HeldObject& other);
    HeldObject& operator=(const HeldObject& other);
    ~HeldObject();

    const ObjectRef& ref() const { return ref_; }
    bool isNothing() const { return ref_.isNothing(); }
    // Lets go of the object and holds nothing.
    void reset();

private:
    ObjectKeeper* keeper_ = nullptr;
    ObjectRef ref_;
};

}  // namespace qv::clip
