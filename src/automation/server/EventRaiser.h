#pragma once
// Raises an event of an object: one method call to each advised sink, in
// advise order, waiting for the reply without a timeout while other clients'
// calls are served (the raising task is suspended). By-reference fields come
// back in the reply and are seen by the next sink and by the caller. When
// the client whose call raised the event leaves, the remaining sinks are
// not called.

#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <vector>

namespace qv {

class AutomationObject;
struct EventSink;
class ObjectTable;
namespace wire {
class Transport;
struct BusMessage;
}

class EventRaiser {
public:
    EventRaiser(wire::Transport& transport, ObjectTable& objects);

    // `args` are the event's parameters in declaration order; on return they
    // hold the values the last sink sent back for the by-reference ones.
    // A sink whose client has left is dropped; a failing sink is skipped.
    // Suspends the calling task while each sink is called (core/Tasks.h):
    // other calls run meanwhile, `obj` may lose its sinks and the server's
    // state may change before it returns.
    void raise(AutomationObject& obj, const char* eventName, std::vector<Variant>& args);

private:
    static void takeByRefValues(const iface::Slot& slot, const wire::BusMessage& reply, const char* eventName,
                                const EventSink& sink, std::vector<Variant>& args);

    wire::Transport& transport_;
    ObjectTable& objects_;
};

}  // namespace qv
