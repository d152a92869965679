/*
 * Answers the Properties interface for a node whose only property is the read-only Version, the
 * application's version. Get, GetAll and Set are told apart by member name and signature.
 */
#include "automation/server/VersionProperty.h"

#include "automation/server/Replies.h"

#include <QCoreApplication>

namespace qv {

using wire::BusMessage;
using wire::BusValue;

wire::BusMessage versionProperties(const BusMessage& msg, const QString& path, const QString& interfaceName)
{
    const QString m = msg.member;
    const QString sig = msg.signature();
    const QString itf = msg.args.value(0).text();
    const QString version = QCoreApplication::applicationVersion();
    // An empty interface argument is accepted for any interface. A wrong one is refused before the
    // member is looked at, so Get with a foreign interface gets UnknownInterface.
    if (!itf.isEmpty() && itf != interfaceName)
        return reply::unknownInterface(msg, QStringLiteral("%1 has no properties of %2").arg(path, itf));
    if (m == QLatin1String("GetAll") && sig == QLatin1String("s"))
        return BusMessage::reply({BusValue::array(
            QStringLiteral("{sv}"),
            {BusValue::dictEntry(BusValue::string(QStringLiteral("Version")), BusValue::variant(BusValue::string(version)))})});
    // GetAll has no second argument; the lookup then yields an empty text, which is not used.
    const QString name = msg.args.value(1).text();
    if ((m == QLatin1String("Get") && sig == QLatin1String("ss")) || (m == QLatin1String("Set") && sig == QLatin1String("ssv"))) {
        if (name != QLatin1String("Version"))
            return reply::unknownProperty(msg, QStringLiteral("%1 has no property %2").arg(interfaceName, name));
        // The name is checked first, so Set of an unknown name reports an unknown property, and
        // Set of Version reports read-only.
        if (m == QLatin1String("Set"))
            return reply::propertyReadOnly(msg, name);
        return BusMessage::reply({BusValue::variant(BusValue::string(version))});
    }
    return reply::unknownMethod(msg, QStringLiteral("org.freedesktop.DBus.Properties has no %1(%2)").arg(m, sig));
}

}  // namespace qv
