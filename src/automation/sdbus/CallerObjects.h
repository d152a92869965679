#pragma once
// On a direct connection a client has no bus name: it names its own objects
// ("(so)" values) with an empty name. They get the connection's client name,
// so that above the transport every object reference names the connection
// that serves it. Nothing ("", "/") stays nothing.

#include "automation/BusValue.h"

namespace qv::sdbus {

void nameCallerObjects(QList<wire::BusValue>& args, const QString& client);

}  // namespace qv::sdbus
