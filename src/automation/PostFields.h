#pragma once
// A post message as argument list: the fourteen fields in wire order, as
// PostReceive carries them and PostSend takes them first; and as a
// dictionary of the fields by name (a{sv}), as the session object takes and
// gives them and the Posted signal carries them.

#include "automation/BusValue.h"
#include "core/PostMessage.h"
#include "core/Variant.h"

#include <vector>

namespace qv {

PostFields postMessageToArgs(const PostMessage& m);
// Left-out (missing) or absent fields are 0, empty, false or an empty variant.
PostMessage postMessageFromArgs(const std::vector<Variant>& args);

// Every field under its name (lSenderID, sDB_IDList ...): the numbers as i,
// the texts as s, the flags as b, and vTag as its natural D-Bus value where
// it has one (s, i, n, d, b, y, as), else in the (qv) form of the contract.
wire::BusValue postMessageToDict(const PostMessage& m);
// The fields a dictionary names (without regard to case), each converted as
// a late-bound argument is (13 type mismatch, 6 overflow); absent ones as in
// postMessageFromArgs. vTag takes any basic value or a (qv). Throws
// AutomationError 5 for a name that is no field.
PostMessage postMessageFromDict(const wire::BusValue& dict);

}  // namespace qv
