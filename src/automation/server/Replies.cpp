#include "automation/server/Replies.h"

#include "automation/BusNames.h"
#include "core/AutomationError.h"

namespace qv::reply {

QDBusMessage automationError(const QDBusMessage& call, const AutomationError& error)
{
    return call.createErrorReply(buserror::Automation, error.busMessage());
}

QDBusMessage classNotRegistered(const QDBusMessage& call, const QString& progId, const QStringList& classes)
{
    return call.createErrorReply(buserror::ClassNotRegistered,
                                 QStringLiteral("Class not registered: \"%1\" (qv_Runtime serves %2%3)")
                                     .arg(progId, busname::ProgIdPrefix, classes.join(QStringLiteral(", "))));
}

QDBusMessage accessDenied(const QDBusMessage& call)
{
    return call.createErrorReply(buserror::AccessDenied,
                                 QStringLiteral("%1 does not hold a reference to %2").arg(call.service(), call.path()));
}

QDBusMessage unknownObject(const QDBusMessage& call)
{
    return call.createErrorReply(buserror::UnknownObject, QStringLiteral("no object at ") + call.path());
}

QDBusMessage unknownInterface(const QDBusMessage& call, const QString& text)
{
    return call.createErrorReply(buserror::UnknownInterface, text);
}

QDBusMessage unknownMethod(const QDBusMessage& call, const QString& text)
{
    return call.createErrorReply(buserror::UnknownMethod, text);
}

QDBusMessage unknownProperty(const QDBusMessage& call, const QString& text)
{
    return call.createErrorReply(buserror::UnknownProperty, text);
}

QDBusMessage propertyReadOnly(const QDBusMessage& call, const QString& property)
{
    return call.createErrorReply(buserror::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(property));
}

QDBusMessage invalidArgs(const QDBusMessage& call, const QString& text)
{
    return call.createErrorReply(buserror::InvalidArgs, text);
}

QDBusMessage internalFailure(const QDBusMessage& call)
{
    return call.createErrorReply(buserror::Failed,
                                 QStringLiteral("qv_Runtime could not complete %1: an internal error (see the server's trace log)")
                                     .arg(call.member()));
}

}  // namespace qv::reply
