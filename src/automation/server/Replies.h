#pragma once
// The error replies the server sends, each made in one place with its
// standard name (automation/BusNames.h) and a text for the person reading
// the client's log.

#include "automation/BusMessage.h"

#include <QString>
#include <QStringList>

namespace qv {

class AutomationError;

namespace reply {

// The call raised a run-time error: "<number>: <description>", then the
// number as a second argument (int32).
wire::BusMessage automationError(const wire::BusMessage& call, const AutomationError& error);
// progId names no class; the text lists the classes that exist.
wire::BusMessage classNotRegistered(const wire::BusMessage& call, const QString& progId, const QStringList& classes);
// CreateObject while the server ends (see buserror::ServerEnding).
wire::BusMessage serverEnding(const wire::BusMessage& call);
// The caller holds no reference to the object.
wire::BusMessage accessDenied(const wire::BusMessage& call);
wire::BusMessage unknownObject(const wire::BusMessage& call);
wire::BusMessage unknownInterface(const wire::BusMessage& call, const QString& text);
wire::BusMessage unknownMethod(const wire::BusMessage& call, const QString& text);
wire::BusMessage unknownProperty(const wire::BusMessage& call, const QString& text);
wire::BusMessage propertyReadOnly(const wire::BusMessage& call, const QString& property);
wire::BusMessage invalidArgs(const wire::BusMessage& call, const QString& text);
// A fault of the server itself. The client learns only that; what went
// wrong inside stays in the server's log.
wire::BusMessage internalFailure(const wire::BusMessage& call);

}  // namespace reply
}  // namespace qv
