/*
 * Builds the server's error replies as bus error messages, each with its standard error name and a
 * text meant for the client's log. Where the text names the caller, the object path or the called
 * member, it takes them from the incoming call. A run-time error from a class member is turned
 * into its reply by wire::automationError.
 */
#include "automation/server/Replies.h"

#include "automation/BusNames.h"
#include "automation/Wire.h"
#include "core/AutomationError.h"

namespace qv::reply {

wire::BusMessage automationError(const wire::BusMessage&, const AutomationError& error) { return wire::automationError(error); }

wire::BusMessage classNotRegistered(const wire::BusMessage& call, const QString& progId, const QStringList& classes)
{
    // The three values go into %1, %2 and %3 in one pass, so a '%' inside the requested identifier
    // is not expanded again. The class names are joined with ", ".
    return wire::BusMessage::error(buserror::ClassNotRegistered,
                                 QStringLiteral("Class not registered: \"%1\" (qv_Runtime serves %2%3)")
                                     .arg(progId, busname::ProgIdPrefix, classes.join(QStringLiteral(", "))));
}

wire::BusMessage serverEnding(const wire::BusMessage&)
{
    // The text sends the client back to qv_Runtime.Server. Once this server has given up the bus
    // name, that call reaches a newer server or starts one.
    return wire::BusMessage::error(buserror::ServerEnding,
                                   QStringLiteral("this qv_Runtime server is ending and creates no more objects; "
                                                  "call qv_Runtime.Server again"));
}

wire::BusMessage accessDenied(const wire::BusMessage& call)
{
    // The text names both the caller's bus name and the object path, so the client's log shows who
    // was refused access to which object.
    return wire::BusMessage::error(buserror::AccessDenied,
                                 QStringLiteral("%1 does not hold a reference to %2").arg(call.sender, call.path));
}

wire::BusMessage unknownObject(const wire::BusMessage& call)
{
    return wire::BusMessage::error(buserror::UnknownObject, QStringLiteral("no object at ") + call.path);
}

wire::BusMessage unknownInterface(const wire::BusMessage& call, const QString& text)
{
    return wire::BusMessage::error(buserror::UnknownInterface, text);
}

wire::BusMessage unknownMethod(const wire::BusMessage& call, const QString& text)
{
    return wire::BusMessage::error(buserror::UnknownMethod, text);
}

wire::BusMessage unknownProperty(const wire::BusMessage& call, const QString& text)
{
    return wire::BusMessage::error(buserror::UnknownProperty, text);
}

wire::BusMessage propertyReadOnly(const wire::BusMessage& call, const QString& property)
{
    return wire::BusMessage::error(buserror::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(property));
}

wire::BusMessage invalidArgs(const wire::BusMessage& call, const QString& text)
{
    return wire::BusMessage::error(buserror::InvalidArgs, text);
}

wire::BusMessage internalFailure(const wire::BusMessage& call)
{
    // Only the member name goes into the text; what failed inside the server stays in its trace
    // log.
    return wire::BusMessage::error(buserror::Failed,
                                 QStringLiteral("qv_Runtime could not complete %1: an internal error (see the server's trace log)")
                                     .arg(call.member));
}

}  // namespace qv::reply
