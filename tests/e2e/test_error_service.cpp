// qv_Fehler with error objects that cannot be read: clients hand over
// error objects they export themselves (or objects that are gone, or that
// do not keep to the contract), the server reads them late-bound while the
// client waits in its call, and fails the call without showing a box.

#include "BoxFixtures.h"

#include "automation/qtdbus/QtWire.h"
#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <functional>

using namespace qv;

namespace {

// An exported object that answers every call with the reply it is given:
// a client that does not keep to the contract.
class RawObject : public QDBusVirtualObject {
public:
    using Answer = std::function<QDBusMessage(const QDBusMessage&)>;
    RawObject(QDBusConnection bus, const QString& path, Answer answer) : bus_(std::move(bus)), path_(path), answer_(std::move(answer))
    {
        EXPECT_TRUE(bus_.registerVirtualObject(path_, this));
    }
    ~RawObject() override { bus_.unregisterObject(path_); }
    ObjectRef ref() const { return {bus_.baseService(), path_}; }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        c.send(answer_(m));
        return true;
    }

private:
    QDBusConnection bus_;
    QString path_;
    Answer answer_;
};

}  // namespace

// Catches: a failed read of the client's object showing a box anyway (with
// empty or made-up values), hanging the call, the wrong run-time error
// number, and a client's odd answer taking the server down.
TEST_F(ErrorServiceTest, ErrorObjectsThatCannotBeReadFailTheCallWithoutABox)
{
    auto c = client();
    client::Fehler fehler(c);
    client::ClientValue noDescription(c, {{QStringLiteral("Number"), Variant::longValue(53)}});
    client::ClientValue textNumber(c, {{QStringLiteral("Number"), Variant::string(QStringLiteral("dreiundfünfzig"))},
                                       {QStringLiteral("Description"), Variant::string(QStringLiteral("x"))}});
    client::ClientValue listNumber(c, {{QStringLiteral("Number"), Variant::stringArray({QStringLiteral("53")})},
                                       {QStringLiteral("Description"), Variant::string(QStringLiteral("x"))}});
    client::ClientValue hugeNumber(c, {{QStringLiteral("Number"), Variant::dbl(1e12)},
                                       {QStringLiteral("Description"), Variant::string(QStringLiteral("x"))}});
    ObjectRef gone;
    {
        client::ErrorValue shortLived(c, 53, QStringLiteral("x"));
        gone = shortLived.ref();
    }
    const ObjectRef leftClient{QStringLiteral(":1.9999"), QStringLiteral("/qv_client/value1")};
    const ObjectRef badName{QStringLiteral("not a bus name"), QStringLiteral("/x")};
    const RawObject noVariant(c.bus(), QStringLiteral("/test/novariant"),
                              [](const QDBusMessage& m) { return m.createReply(QStringLiteral("53")); });
    const RawObject dictionary(c.bus(), QStringLiteral("/test/dictionary"), [](const QDBusMessage& m) {
        return m.createReply(QVariant::fromValue(QDBusVariant(QVariantMap{{QStringLiteral("a"), 1}})));
    });
    const RawObject raising(c.bus(), QStringLiteral("/test/raising"), [](const QDBusMessage& m) {
        return m.createErrorReply(QStringLiteral("qv_Runtime.Error.Automation"), QStringLiteral("53: Datei nicht gefunden"));
    });

    const struct {
        const char* what;
        ObjectRef oErr;
        int number;
    } rows[] = {
        {"nothing", ObjectRef{}, 91},
        {"no Description member", noDescription.ref(), 438},
        {"object no longer exported", gone, 462},
        {"its client has left the bus", leftClient, 462},
        {"Number is a text that is no number", textNumber.ref(), 13},
        {"Number is an array", listNumber.ref(), 13},
        {"Number beyond a Long", hugeNumber.ref(), 6},
        {"a bus name that is no bus name", badName, 440},
        {"answers without a variant", noVariant.ref(), 440},
        {"Number is a dictionary", dictionary.ref(), 13},
        {"its member raises a run-time error of its own", raising.ref(), 53},
        {"an object of the server itself", ObjectRef{fehler.handle().service(), fehler.handle().path()}, 440},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QDBusPendingCall call = startMessage(c, fehler, "EMI", row.oErr);
        const QDBusMessage reply = replyOf(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << "a box would hold back the reply";
        EXPECT_EQ(reply.errorName(), QStringLiteral("qv_Runtime.Error.Automation"));
        EXPECT_TRUE(reply.errorMessage().startsWith(QString::number(row.number) + QLatin1Char(':'))) << qPrintable(reply.errorMessage());
    }
    EXPECT_TRUE(display_.messageBoxes().empty());
    EXPECT_FALSE(fehler.NoVisibleNextMsg()) << "the server still serves";
}
