/*
 * Renders the slot tables as D-Bus introspection XML and as JSON type information. interfaceXml
 * turns each method slot into a method element and folds the getter and setter slots of one name
 * into a single property element whose access follows which kinds were seen. objectNodeXml joins a
 * class interface, the fixed Object and Dispatch interfaces and, where one exists, the class's
 * event interface into a node document built by nodeXml. typeInfoJson lists every slot in table
 * order with its position, visible order and parameters, and nests the event interface's info
 * under the class's. Dispatch ids appear in both outputs as text formed by dispIdText.
 */
#include "automation/Introspection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace qv::iface {

namespace {

QString annotation(std::uint32_t id)
{
    // The dispatch id travels as an annotation, since introspection XML has no field of its own
    // for it.
    return QStringLiteral("      <annotation name=\"qv_Runtime.DispId\" value=\"%1\"/>\n").arg(dispIdText(id));
}

QString arg(const QString& name, const QString& type, const char* direction)
{
    return QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"%3\"/>\n").arg(name, type, QLatin1String(direction));
}

// All parameters are listed as inputs first, then the result, then each by-reference parameter
// again as an output named with "_out": AllgmeterUpdate gives in lAktVal, out result, out
// lAktVal_out.
QString methodXml(const Slot& s)
{
    QString x = QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(s.name));
    for (const Param& p : s.params)
        x += arg(QLatin1String(p.name), signatureOf(p.type), "in");
    if (s.result != ParamType::Void)
        x += arg(QStringLiteral("result"), signatureOf(s.result), "out");
    for (const Param& p : s.params)
        if (p.byRef)
            x += arg(QLatin1String(p.name) + QStringLiteral("_out"), signatureOf(p.type), "out");
    x += annotation(s.dispId);
    return x + QStringLiteral("    </method>\n");
}

// Collects what the getter and setter slots of one property name contribute before its element is
// written.
struct PropertyInfo {
    QString type;
    bool read = false;
    bool write = false;
    std::uint32_t dispId = 0;
};

}  // namespace

// The padded hex comes out lowercase ("0x6003000d"); toUpper turns it into "0X6003000D" and the
// replace restores the lowercase prefix, giving "0x6003000D".
QString dispIdText(std::uint32_t id) { return QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")); }

QString interfaceXml(const Interface& itf)
{
    QString x = QStringLiteral("  <interface name=\"%1\">\n").arg(itf.busName());
    // The map sorts by name, so propOrder keeps the order of first appearance for the output.
    QMap<QString, PropertyInfo> props;
    QStringList propOrder;
    for (const Slot& s : itf.members) {
        if (s.kind == SlotKind::Method) {
            x += methodXml(s);
            continue;
        }
        const QString name = QLatin1String(s.name);
        if (!props.contains(name))
            propOrder << name;
        PropertyInfo& p = props[name];
        // Each slot of the name overwrites the id, so the last one wins; in the tables a
        // property's getter and setters share one id.
        p.dispId = s.dispId;
        if (s.kind == SlotKind::PropertyGet) {
            p.read = true;
            // A getter's result type always sets the property type, even over one a setter set
            // earlier.
            p.type = signatureOf(s.result);
        } else {
            // Every slot that is neither a method nor a getter lands here, put-by-reference
            // included.
            p.write = true;
            // A setter sets the type only when no earlier slot did, from its first parameter;
            // every setter built in the tables has exactly one.
            if (p.type.isEmpty())
                p.type = signatureOf(s.params.front().type);
        }
    }
    for (const QString& name : propOrder) {
        const PropertyInfo& p = props[name];
        // A name with setters only is "write", as with sTitel of qv_bffDialog; clip's oObject,
        // with a getter and two setters, is "readwrite".
        const char* access = p.read && p.write ? "readwrite" : p.read ? "read" : "write";
        x += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\">\n").arg(name, p.type, QLatin1String(access));
        x += annotation(p.dispId);
        x += QStringLiteral("    </property>\n");
    }
    return x + QStringLiteral("  </interface>\n");
}

QString objectInterfaceXml()
{
    return QStringLiteral(
        "  <interface name=\"qv_Runtime.Object\">\n"
        "    <method name=\"AddRef\"/>\n"
        "    <method name=\"Release\"/>\n"
        "    <method name=\"Advise\">\n"
        "      <arg name=\"sink\" type=\"o\" direction=\"in\"/>\n"
        "      <arg name=\"cookie\" type=\"u\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"Unadvise\">\n"
        "      <arg name=\"cookie\" type=\"u\" direction=\"in\"/>\n"
        "    </method>\n"
        "  </interface>\n");
}

// Invoke passes arguments as a(qv) and returns the result as (qv), the forms objectNodeXml
// advertises for every class object.
QString dispatchInterfaceXml()
{
    return QStringLiteral(
        "  <interface name=\"qv_Runtime.Dispatch\">\n"
        "    <method name=\"GetIDsOfNames\">\n"
        "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"dispId\" type=\"i\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"Invoke\">\n"
        "      <arg name=\"dispId\" type=\"i\" direction=\"in\"/>\n"
        "      <arg name=\"flags\" type=\"q\" direction=\"in\"/>\n"
        "      <arg name=\"args\" type=\"a(qv)\" direction=\"in\"/>\n"
        "      <arg name=\"result\" type=\"(qv)\" direction=\"out\"/>\n"
        "      <arg name=\"args_out\" type=\"a(qv)\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"GetTypeInfo\">\n"
        "      <arg name=\"json\" type=\"s\" direction=\"out\"/>\n"
        "    </method>\n"
        "  </interface>\n");
}

QString factoryInterfaceXml()
{
    return QStringLiteral(
        "  <interface name=\"qv_Runtime.Factory\">\n"
        "    <method name=\"CreateObject\">\n"
        "      <arg name=\"progId\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"path\" type=\"o\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"GetPeerAddress\">\n"
        "      <arg name=\"address\" type=\"s\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"SetUnattended\">\n"
        "      <arg name=\"unattended\" type=\"b\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <property name=\"Version\" type=\"s\" access=\"read\"/>\n"
        "  </interface>\n");
}

QString sessionInterfaceXml()
{
    // For one-shot tools and other languages: each call does what the member
    // it names does and holds nothing afterwards.
    return QStringLiteral(
        "  <interface name=\"qv_Runtime.Session\">\n"
        "    <method name=\"GetSetting\">\n"
        "      <arg name=\"group\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"key\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"default\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"value\" type=\"s\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"SetSetting\">\n"
        "      <arg name=\"group\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"key\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"value\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"written\" type=\"b\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"GetDirectory\">\n"
        "      <arg name=\"id\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"path\" type=\"s\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"GetLocaleItem\">\n"
        "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"value\" type=\"s\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"GetUserName\">\n"
        "      <arg name=\"name\" type=\"s\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"PostSend\">\n"
        "      <arg name=\"fields\" type=\"a{sv}\" direction=\"in\"/>\n"
        "      <arg name=\"fields_out\" type=\"a{sv}\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"SetUnattended\">\n"
        "      <arg name=\"unattended\" type=\"b\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <signal name=\"Posted\">\n"
        "      <arg name=\"fields\" type=\"a{sv}\"/>\n"
        "    </signal>\n"
        "    <signal name=\"BoxAnswered\">\n"
        "      <arg name=\"title\" type=\"s\"/>\n"
        "      <arg name=\"text\" type=\"s\"/>\n"
        "      <arg name=\"style\" type=\"i\"/>\n"
        "      <arg name=\"answer\" type=\"i\"/>\n"
        "    </signal>\n"
        "    <property name=\"Version\" type=\"s\" access=\"read\"/>\n"
        "  </interface>\n");
}

QString clientObjectInterfaceXml()
{
    // Members are offered as properties of this interface; which ones depends
    // on the object (Number, Description, Source of an error object; Title,
    // Major, Minor, Revision of an application object).
    return QStringLiteral("  <interface name=\"qv_Runtime.Client\"/>\n");
}

// The event interface is appended only when findEventInterface finds one, which the tables give
// for qv_Meter and qv_Post.
QString objectNodeXml(const Interface& itf)
{
    QString x = interfaceXml(itf) + objectInterfaceXml() + dispatchInterfaceXml();
    if (const Interface* ev = findEventInterface(QLatin1String(itf.className)))
        x += QStringLiteral("  <!-- event interface, implemented by the client's sink objects -->\n") + interfaceXml(*ev);
    return nodeXml(x);
}

// Introspectable and Peer are always listed; Properties only when asked for.
QString standardInterfacesXml(bool withProperties)
{
    QString x = QStringLiteral(
        "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
        "    <method name=\"Introspect\"><arg name=\"xml\" type=\"s\" direction=\"out\"/></method>\n"
        "  </interface>\n"
        "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
        "    <method name=\"Ping\"/>\n"
        "    <method name=\"GetMachineId\"><arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/></method>\n"
        "  </interface>\n");
    if (withProperties)
        x += QStringLiteral(
            "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
            "    <method name=\"Get\"><arg name=\"interface\" type=\"s\" direction=\"in\"/><arg name=\"name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
            "    <method name=\"Set\"><arg name=\"interface\" type=\"s\" direction=\"in\"/><arg name=\"name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
            "    <method name=\"GetAll\"><arg name=\"interface\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
            "  </interface>\n");
    return x;
}

QString nodeXml(const QString& inner, const QStringList& children)
{
    QString x = QStringLiteral(
        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n");
    x += inner;
    // Child nodes are listed after all interfaces, each as an empty node element carrying its
    // name.
    for (const QString& c : children)
        x += QStringLiteral("  <node name=\"%1\"/>\n").arg(c);
    return x + QStringLiteral("</node>\n");
}

QString typeInfoJson(const Interface& itf)
{
    QJsonArray slotsJson;
    int order = 0;
    int position = 0;
    // Position counts every slot from 1, order counts only visible slots: in qv_Clip the getter of
    // oObject is slot 13 with order 13, the hidden put is slot 14 with order null, and the
    // put-by-reference is slot 15 with order 14.
    for (const Slot& s : itf.members) {
        ++position;
        QJsonObject o;
        if (!s.hidden)
            o[QStringLiteral("order")] = ++order;
        else
            o[QStringLiteral("order")] = QJsonValue::Null;
        o[QStringLiteral("slot")] = position;
        o[QStringLiteral("hidden")] = s.hidden;
        o[QStringLiteral("kind")] = kindName(s.kind);
        o[QStringLiteral("name")] = QLatin1String(s.name);
        o[QStringLiteral("dispId")] = dispIdText(s.dispId);
        QJsonArray params;
        for (const Param& p : s.params) {
            QJsonObject po;
            po[QStringLiteral("name")] = QLatin1String(p.name);
            po[QStringLiteral("type")] = typeName(p.type, p.enumName);
            po[QStringLiteral("signature")] = signatureOf(p.type);
            po[QStringLiteral("byRef")] = p.byRef;
            po[QStringLiteral("optional")] = p.optional;
            params.append(po);
        }
        o[QStringLiteral("params")] = params;
        o[QStringLiteral("result")] = typeName(s.result, s.resultEnum);
        slotsJson.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("class")] = QLatin1String(itf.className);
    root[QStringLiteral("interface")] = QLatin1String(itf.name);
    root[QStringLiteral("busInterface")] = itf.busName();
    root[QStringLiteral("slots")] = slotsJson;
    // Events are nested only under a class interface; the isEvent check stops an event interface,
    // whose class name would find itself, from recursing. The event's JSON text is parsed back
    // into an object so it nests as a structure rather than a string.
    if (const Interface* ev = findEventInterface(QLatin1String(itf.className)); ev && !itf.isEvent)
        root[QStringLiteral("events")] = QJsonDocument::fromJson(typeInfoJson(*ev).toUtf8()).object();
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

}  // namespace qv::iface
