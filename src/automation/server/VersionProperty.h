#pragma once
// The read-only property "Version" (the server's version, as --version
// prints it) that the factory and the session object offer through
// org.freedesktop.DBus.Properties: how a tool asks which server it talks to.

#include "automation/BusMessage.h"

#include <QString>

namespace qv {

// Answers a Properties call on the object at `path` whose one interface
// with properties is `interfaceName`, holding only "Version".
wire::BusMessage versionProperties(const wire::BusMessage& msg, const QString& path, const QString& interfaceName);

}  // namespace qv
