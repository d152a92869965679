// qv_Fehler with error objects that cannot be read: clients hand over
// error objects they export themselves (or objects that are gone, or that
// do not keep to the contract), the server reads them late-bound while the
// client waits in its call, and fails the call without showing a box.

#include "BoxFixtures.h"

#include "qtdbus/QtWire.h"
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
// An object of the client that answers every call with `answer`.
class RawObject {
public:
    using Answer = std::function<wire::BusMessage(const wire::BusMessage&)>;
    RawObject(client::Connection& c, const QString& path, Answer answer) : c_(c), path_(path)
    {
        c_.exportObject(path_, std::move(answer));
    }
    ~RawObject() { c_.unexport(path_); }
    ObjectRef ref() const { return {c_.ownName(), path_}; }

private:
    mutable client::Connection c_;
    QString path_;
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
    using wire::BusValue;
    const RawObject noVariant(c, QStringLiteral("/test/novariant"),
                              [](const wire::BusMessage&) { return wire::BusMessage::reply({BusValue::string("53")}); });
    const RawObject dictionary(c, QStringLiteral("/test/dictionary"), [](const wire::BusMessage&) {
        return wire::BusMessage::reply({BusValue::variant(BusValue::array(
            "{sv}", {BusValue::dictEntry(BusValue::string("a"), BusValue::variant(BusValue::int32(1)))}))});
    });
    const RawObject raising(c, QStringLiteral("/test/raising"), [](const wire::BusMessage&) {
        return wire::BusMessage::error(QStringLiteral("qv_Runtime.Error.Automation"), QStringLiteral("53: Datei nicht gefunden"));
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
        const client::PendingCall call = startMessage(c, fehler, "EMI", row.oErr);
        const wire::BusMessage reply = replyOf(call);
        ASSERT_TRUE(reply.isError()) << "a box would hold back the reply";
        EXPECT_EQ(reply.errorName, QStringLiteral("qv_Runtime.Error.Automation"));
        EXPECT_TRUE(reply.errorText().startsWith(QString::number(row.number) + QLatin1Char(':'))) << qPrintable(reply.errorText());
    }
    EXPECT_TRUE(display_.messageBoxes().empty());
    EXPECT_FALSE(fehler.NoVisibleNextMsg()) << "the server still serves";
}
