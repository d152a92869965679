#pragma once
// The calls a client makes on one object, each turned into a reply message:
// the typed interface, the Dispatch interface and the Properties interface.
// They throw AutomationError; the endpoint turns it into the error reply.

#include "automation/BusMessage.h"

namespace qv {

class AutomationObject;
struct Services;

namespace calls {

// qv_Runtime._<class>: every operation is a method; the reply holds the
// result (if any) and then the final value of each by-reference parameter.
wire::BusMessage typedMethod(AutomationObject& obj, const wire::BusMessage& msg, Services& s);

// qv_Runtime.Dispatch: GetIDsOfNames, Invoke, GetTypeInfo.
wire::BusMessage dispatch(AutomationObject& obj, const wire::BusMessage& msg, Services& s);

// org.freedesktop.DBus.Properties: Get, Set, GetAll (GetAll leaves out the
// reads that change state or show a secret).
wire::BusMessage properties(AutomationObject& obj, const wire::BusMessage& msg, Services& s);

}  // namespace calls
}  // namespace qv
