#include "qv/ClientValue.h"

#include "automation/BusNames.h"
#include "automation/qtdbus/QtWire.h"
#include "qv/ClientError.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <algorithm>
#include <atomic>

namespace qv::client {

namespace {


// The D-Bus form of a member: the plain type where there is one, the
// automation variant (qv) for the rest (Empty, Null, Date, objects ...).
QVariant wireValue(const Variant& v)
{
    switch (v.type()) {
    case VarType::Long: return QVariant::fromValue<qint32>(v.toLong());
    case VarType::Integer: return QVariant::fromValue<qint16>(v.toInteger());
    case VarType::Byte: return QVariant::fromValue<uchar>(v.toByte());
    case VarType::Single:
    case VarType::Double: return v.toDouble();
    case VarType::Boolean: return v.boolValue();
    case VarType::String: return v.stringValue();
    default: return qtdbus::encode(v);
    }
}

QString signatureOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Long: return QStringLiteral("i");
    case VarType::Integer: return QStringLiteral("n");
    case VarType::Byte: return QStringLiteral("y");
    case VarType::Single:
    case VarType::Double: return QStringLiteral("d");
    case VarType::Boolean: return QStringLiteral("b");
    case VarType::String: return QStringLiteral("s");
    default: return QStringLiteral("(qv)");
    }
}

}  // namespace

class ClientValueObject : public QDBusVirtualObject {
public:
    explicit ClientValueObject(std::vector<std::pair<QString, Variant>> members) : members_(std::move(members)) {}

    std::vector<std::pair<QString, Variant>>::iterator find(const QString& name)
    {
        return std::find_if(members_.begin(), members_.end(),
                            [&](const auto& m) { return m.first.compare(name, Qt::CaseInsensitive) == 0; });
    }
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

    QString introspect(const QString&) const override
    {
        QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(busname::ClientInterface);
        for (const auto& [name, value] : members_)
            xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"read\"/>\n").arg(name, signatureOf(value));
        return xml + QStringLiteral("  </interface>\n");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        connection.send(answer(message));
        return true;
    }

private:
    QDBusMessage error(const QDBusMessage& m, QLatin1String name, const QString& text) const
    {
        return m.createErrorReply(QLatin1String(name), text);
    }

    QDBusMessage answer(const QDBusMessage& m)
    {
        if (m.interface() != busname::Properties)
            return error(m, buserror::UnknownMethod, m.interface() + QLatin1Char('.') + m.member());
        const QList<QVariant> args = m.arguments();
        const QString itf = args.value(0).toString();
        if (!itf.isEmpty() && itf != busname::ClientInterface)
            return error(m, buserror::UnknownInterface, itf);
        if (m.member() == QLatin1String("Get") && m.signature() == QLatin1String("ss")) {
            const auto it = find(args.value(1).toString());
            if (it == members_.end())
                return error(m, buserror::UnknownProperty, args.value(1).toString());
            return m.createReply(QVariant::fromValue(QDBusVariant(wireValue(it->second))));
        }
        if (m.member() == QLatin1String("GetAll") && m.signature() == QLatin1String("s")) {
            QVariantMap all;
            for (const auto& [name, value] : members_)
                all.insert(name, wireValue(value));
            return m.createReply(all);
        }
        if (m.member() == QLatin1String("Set"))
            return error(m, buserror::PropertyReadOnly, args.value(1).toString());
        return error(m, buserror::UnknownMethod, m.member() + QStringLiteral(" (") + m.signature() + QLatin1Char(')'));
    }

    std::vector<std::pair<QString, Variant>> members_;
};

ClientValue::ClientValue(Connection& c, std::vector<std::pair<QString, Variant>> members)
    : bus_(c.bus()), object_(std::make_unique<ClientValueObject>(std::move(members)))
{
    qtdbus::registerTypes();
    static std::atomic<quint64> counter{0};
    const QString path = QStringLiteral("/qv_client/value%1").arg(++counter);
    if (!bus_.registerVirtualObject(path, object_.get(), QDBusConnection::SingleNode))
        throw ClientError(QString(buserror::Failed), QStringLiteral("cannot export the object at ") + path);
    ref_ = ObjectRef{bus_.baseService(), path};
}

ClientValue::~ClientValue() { bus_.unregisterObject(ref_.path); }

void ClientValue::set(const QString& member, const Variant& value) { object_->set(member, value); }

void ClientValue::remove(const QString& member) { object_->remove(member); }

ErrorValue::ErrorValue(Connection& c, std::int32_t number, const QString& description, const QString& source)
    : ClientValue(c, {{QStringLiteral("Number"), Variant::longValue(number)},
                      {QStringLiteral("Description"), Variant::string(description)},
                      {QStringLiteral("Source"), Variant::string(source)}})
{
}

AppValue::AppValue(Connection& c, const QString& title, std::int16_t major, std::int16_t minor, std::int16_t revision)
    : ClientValue(c, {{QStringLiteral("Title"), Variant::string(title)},
                      {QStringLiteral("Major"), Variant::integer(major)},
                      {QStringLiteral("Minor"), Variant::integer(minor)},
                      {QStringLiteral("Revision"), Variant::integer(revision)}})
{
}

}  // namespace qv::client
