#include "clip/HeldObject.h"

#include <utility>

namespace qv::clip {

HeldObject::HeldObject(ObjectKeeper& keeper, ObjectRef ref) : keeper_(&keeper), ref_(std::move(ref))
{
    if (!ref_.isNothing())
        keeper_->hold(ref_);
}

HeldObject::HeldObject(const HeldObject& other) : keeper_(other.keeper_), ref_(other.ref_)
{
    if (keeper_ && !ref_.isNothing())
        keeper_->hold(ref_);
}

HeldObject& HeldObject::operator=(const HeldObject& other)
{
    if (this == &other)
        return *this;
    // The new one is taken before the old one goes: assigning an object to a
    // field that already holds it must not let it die in between.
    HeldObject copy(other);
    std::swap(keeper_, copy.keeper_);
    std::swap(ref_, copy.ref_);
    return *this;
}

HeldObject::~HeldObject() { reset(); }

void HeldObject::reset()
{
    // Emptied first: letting go may destroy the object, whose terminator may
    // reach this field again.
    const ObjectRef old = std::exchange(ref_, ObjectRef{});
    if (keeper_ && !old.isNothing())
        keeper_->letGo(old);
}

}  // namespace qv::clip
