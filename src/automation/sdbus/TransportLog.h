#pragma once
// "qv.bus.transport": connections that end, peers refused, the peer socket.

#include <QLoggingCategory>

namespace qv::sdbus {
Q_DECLARE_LOGGING_CATEGORY(lcTransport)
}  // namespace qv::sdbus
