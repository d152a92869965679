#pragma once
// The error replies the server sends, each made in one place with its
// standard name (automation/BusNames.h) and a text for the person reading
// the client's log.

#include <QDBusMessage>
#include <QString>
#include <QStringList>

namespace qv {

class AutomationError;

namespace reply {

// The call raised a run-time error: "<number>: <description>".
QDBusMessage automationError(const QDBusMessage& call, const AutomationError& error);
// progId names no class; the text lists the classes that exist.
QDBusMessage classNotRegistered(const QDBusMessage& call, const QString& progId, const QStringList& classes);
// The caller holds no reference to the object.
QDBusMessage accessDenied(const QDBusMessage& call);
QDBusMessage unknownObject(const QDBusMessage& call);
QDBusMessage unknownInterface(const QDBusMessage& call, const QString& text);
QDBusMessage unknownMethod(const QDBusMessage& call, const QString& text);
QDBusMessage unknownProperty(const QDBusMessage& call, const QString& text);
QDBusMessage propertyReadOnly(const QDBusMessage& call, const QString& property);
QDBusMessage invalidArgs(const QDBusMessage& call, const QString& text);
// A fault of the server itself. The client learns only that; what went
// wrong inside stays in the server's log.
QDBusMessage internalFailure(const QDBusMessage& call);

}  // namespace reply
}  // namespace qv
