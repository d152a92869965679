/*
 * Exports a small read-only object that the server can read over D-Bus. ClientValueObject keeps
 * named members in insertion order and answers Introspect and the Properties interface's Get and
 * GetAll; any Set is refused. ClientValue puts its object into the connection's exported objects
 * under a fresh path and builds ref_ from the connection's unique name and that path. The
 * destructor removes the export again. ErrorValue and AppValue are ClientValues with a fixed set
 * of members.
 */
#include "qv/ClientValue.h"

#include "automation/BusNames.h"
#include "automation/Introspection.h"
#include "automation/Wire.h"
#include "qv/ClientError.h"

#include <algorithm>
#include <atomic>

namespace qv::client {

namespace {

using wire::BusValue;

// The D-Bus form of a member: the plain type where there is one, the
// automation variant (qv) for the rest (Empty, Null, Date, objects ...).
BusValue wireValue(const Variant& v)
{
    // Maps members to plain D-Bus types where possible: Long goes as int32, Integer as int16, and
    // Single is widened to double, so 1.5f is sent with signature "d". Every other type goes
    // through wire::encode.
    switch (v.type()) {
    case VarType::Long: return BusValue::int32(v.toLong());
    case VarType::Integer: return BusValue::int16(v.toInteger());
    case VarType::Byte: return BusValue::byte(v.toByte());
    case VarType::Single:
    case VarType::Double: return BusValue::dbl(v.toDouble());
    case VarType::Boolean: return BusValue::boolean(v.boolValue());
    case VarType::String: return BusValue::string(v.stringValue());
    default: return wire::encode(v);
    }
}

wire::BusMessage error(QLatin1String name, const QString& text) { return wire::BusMessage::error(name, text); }

}  // namespace

// Member names are compared without case, so "number" and "Number" are the same member. A name
// keeps the spelling it was first set with.
class ClientValueObject {
public:
    explicit ClientValueObject(std::vector<std::pair<QString, Variant>> members) : members_(std::move(members)) {}

    std::vector<std::pair<QString, Variant>>::iterator find(const QString& name)
    {
        return std::find_if(members_.begin(), members_.end(),
                            [&](const auto& m) { return m.first.compare(name, Qt::CaseInsensitive) == 0; });
    }
    // An existing member keeps its place and its spelling and only takes the new value; a new name
    // is appended at the end.
    void set(const QString& name, const Variant& value)
    {
        if (auto it = find(name); it != members_.end())
            it->second = value;
        else
            members_.emplace_back(name, value);
    }
    void remove(const QString& name)
    {
        if (auto it = find(name); it != members_.end())
            members_.erase(it);
    }

    // Accepts an empty interface argument as well as ClientInterface. Get needs the signature "ss"
    // and GetAll needs "s". Set is refused as read-only whatever its arguments are.
    wire::BusMessage answer(const wire::BusMessage& m)
    {
        if (m.interface == busname::Introspectable && m.member == QLatin1String("Introspect"))
            return wire::BusMessage::reply({BusValue::string(iface::nodeXml(introspect()))});
        if (m.interface != busname::Properties)
            return error(buserror::UnknownMethod, m.interface + QLatin1Char('.') + m.member);
        // QList::value gives an empty string when the argument is missing, so a Properties call
        // without arguments passes this check and then fails on its signature below.
        const QString itf = m.args.value(0).text();
        if (!itf.isEmpty() && itf != busname::ClientInterface)
            return error(buserror::UnknownInterface, itf);
        const QString sig = m.signature();
        if (m.member == QLatin1String("Get") && sig == QLatin1String("ss")) {
            const auto it = find(m.args.value(1).text());
            if (it == members_.end())
                return error(buserror::UnknownProperty, m.args.value(1).text());
            return wire::BusMessage::reply({BusValue::variant(wireValue(it->second))});
        }
        if (m.member == QLatin1String("GetAll") && sig == QLatin1String("s")) {
            QList<BusValue> all;
            for (const auto& [name, value] : members_)
                all << BusValue::dictEntry(BusValue::string(name), BusValue::variant(wireValue(value)));
            return wire::BusMessage::reply({BusValue::array(QStringLiteral("{sv}"), std::move(all))});
        }
        if (m.member == QLatin1String("Set"))
            return error(buserror::PropertyReadOnly, m.args.value(1).text());
        return error(buserror::UnknownMethod, m.member + QStringLiteral(" (") + sig + QLatin1Char(')'));
    }

private:
    // Each property's type is the signature of its current value, so a member whose value changes
    // type is introspected with the new type.
    QString introspect() const
    {
        QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(busname::ClientInterface);
        for (const auto& [name, value] : members_)
            xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"read\"/>\n").arg(name, wireValue(value).signature());
        return xml + QStringLiteral("  </interface>\n");
    }

    std::vector<std::pair<QString, Variant>> members_;
};

ClientValue::ClientValue(Connection& c, std::vector<std::pair<QString, Variant>> members)
    : connection_(c), object_(std::make_unique<ClientValueObject>(std::move(members)))
{
    // A static atomic counter shared by every ClientValue in the process gives each one its own
    // path, for example /qv_client/value1 and then /qv_client/value2.
    static std::atomic<quint64> counter{0};
    const QString path = QStringLiteral("/qv_client/value%1").arg(++counter);
    // The lambda holds a raw pointer into object_, and the destructor removes this export.
    connection_.exportObject(path, [object = object_.get()](const wire::BusMessage& m) { return object->answer(m); });
    ref_ = ObjectRef{connection_.ownName(), path};
}

ClientValue::~ClientValue() { connection_.unexport(ref_.path); }

void ClientValue::set(const QString& member, const Variant& value) { object_->set(member, value); }

void ClientValue::remove(const QString& member) { object_->remove(member); }

// Number goes as a Long and so reaches the wire as int32; Description and Source go as strings.
ErrorValue::ErrorValue(Connection& c, std::int32_t number, const QString& description, const QString& source)
    : ClientValue(c, {{QStringLiteral("Number"), Variant::longValue(number)},
                      {QStringLiteral("Description"), Variant::string(description)},
                      {QStringLiteral("Source"), Variant::string(source)}})
{
}

// The three version parts are Integer members, so they reach the wire as int16.
AppValue::AppValue(Connection& c, const QString& title, std::int16_t major, std::int16_t minor, std::int16_t revision)
    : ClientValue(c, {{QStringLiteral("Title"), Variant::string(title)},
                      {QStringLiteral("Major"), Variant::integer(major)},
                      {QStringLiteral("Minor"), Variant::integer(minor)},
                      {QStringLiteral("Revision"), Variant::integer(revision)}})
{
}

}  // namespace qv::client
