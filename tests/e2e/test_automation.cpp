// The automation contract: typed calls, properties, Invoke by dispatch id,
// type info, introspection, references and the errors of bad calls.

#include "BusFixture.h"

#include "qtdbus/QtWire.h"
#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <limits>

using namespace qv;
using qv::client::ClientError;

namespace {
constexpr quint16 kMethod = 1, kGet = 2, kPut = 4;
}

TEST_F(BusFixture, LEndThroughItsDispatchIdWithPutAndGetFlags)
{
    auto c = client();
    client::Meter meter(c);
    const auto& h = meter.handle();
    h.invoke(0x68030009, kPut, {Variant::longValue(500)});
    EXPECT_EQ(h.invoke(0x68030009, kGet, {}).result, Variant::longValue(500));
    EXPECT_EQ(meter.lEnd(), 500) << "the put through Invoke reached the same member as the property";
}

// Catches numbers that no client variable can hold being stored anyway: a
// NaN written as "0", an infinity as "INF", "&H" taken as 0 and a hex
// literal beyond 32 bits cut silently.
TEST_F(BusFixture, NumbersThatDoNotFitAreRefusedWithOverflowOrTypeMismatch)
{
    auto c = client();
    client::Misc misc(c);
    client::Meter meter(c);
    meter.setLEnd(500);
    const QByteArray settingsBefore = readSettings();

    const auto write = [&misc](const Variant& value) {
        return [&misc, value] {
            QString group = QStringLiteral("Zahlen"), key = QStringLiteral("Wert");
            Variant v = value;
            misc.Vestwin_Schreiben(group, key, v);
        };
    };
    const auto putLEnd = [&meter](const char* text) {
        return [&meter, text] { meter.handle().invoke(0x68030009, kPut, {Variant::string(QString::fromLatin1(text))}); };
    };
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    };
    const Case cases[] = {
        {"Vestwin_Schreiben of NaN", write(Variant::dbl(std::numeric_limits<double>::quiet_NaN())), 6},
        {"Vestwin_Schreiben of -Infinity", write(Variant::dbl(-std::numeric_limits<double>::infinity())), 6},
        // A Single travels as a double; 1E300 is no Single.
        {"Vestwin_Schreiben of a Single beyond its range", write(Variant::single(std::numeric_limits<float>::infinity())), 6},
        {"lEnd put of &H", putLEnd("&H"), 13},
        {"lEnd put of a 72-bit hex literal", putLEnd("&HFFFFFFFFFFFFFFFFFF"), 6},
    };
    for (const Case& tc : cases) {
        try {
            tc.call();
            ADD_FAILURE() << tc.what << ": no error";
        } catch (const ClientError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("qv_Runtime.Error.Automation")) << tc.what;
            EXPECT_EQ(e.number(), tc.number) << tc.what << ": " << qPrintable(e.message());
        }
    }
    EXPECT_EQ(meter.lEnd(), 500);
    EXPECT_EQ(readSettings(), settingsBefore);
}

TEST_F(BusFixture, LateBoundVestwinEintragReachesTheSeventeenthMemberOfQvMisc)
{
    writeSettings("[Allg]\r\nFarbe=blau\r\n");
    auto c = client();
    client::Misc misc(c);
    const auto& h = misc.handle();

    const QJsonArray slotList = QJsonDocument::fromJson(h.typeInfo().toUtf8()).object().value(QStringLiteral("slots")).toArray();
    const QJsonObject seventeenth = slotList.at(16).toObject();
    EXPECT_EQ(seventeenth.value(QStringLiteral("order")).toInt(), 17);
    EXPECT_EQ(seventeenth.value(QStringLiteral("name")).toString(), QStringLiteral("Vestwin_Eintrag"));

    const qint32 id = h.idOfName(QStringLiteral("vestwin_eintrag"));  // names without regard to case
    EXPECT_EQ(QString::number(static_cast<quint32>(id), 16), seventeenth.value(QStringLiteral("dispId")).toString().mid(2).toLower());
    const auto late = h.invoke(id, kMethod, {Variant::string(QStringLiteral("Allg")), Variant::string(QStringLiteral("Farbe")),
                                              Variant::string(QString())});
    QString g = QStringLiteral("Allg"), k = QStringLiteral("Farbe");
    Variant def = Variant::string(QString());
    EXPECT_EQ(late.result, misc.Vestwin_Eintrag(g, k, def));
    EXPECT_EQ(late.result, Variant::string(QStringLiteral("blau")));
}

// Catches: a failure that does not reach the client as
// qv_Runtime.Error.Automation with its run-time error number first, and a
// call that fails half-way after applying its valid arguments. Which
// argument gives which number is the unit tests' (Dispatch); the rows here
// are one of each kind of failure the wire adds a path for.
TEST_F(BusFixture, BadCallsGetClearErrorsAndChangeNothing)
{
    auto c = client();
    client::User user(c);
    const auto& h = user.handle();
    QString n = QStringLiteral("Kurt");
    std::int32_t id = 3;
    QString pw = QStringLiteral("x");
    user.SetUser(n, id, pw);

    struct Case {
        const char* what;
        qint32 dispId;
        quint16 flags;
        QList<Variant> args;
        int number;
    };
    const Case cases[] = {
        {"a valid first argument, then text that is no number for a Long", 0x60030002, kMethod,
         {Variant::string(QStringLiteral("a")), Variant::string(QStringLiteral("zwölf")), Variant::string(QStringLiteral("p"))}, 13},
        {"all arguments valid, and one too many", 0x60030002, kMethod,
         {Variant::string(QStringLiteral("a")), Variant::longValue(1), Variant::string(QStringLiteral("p")), Variant::longValue(4)}, 450},
        {"an unknown dispatch id", 0x60030099, kMethod, {}, 438},
    };
    for (const Case& tc : cases) {
        try {
            h.invoke(tc.dispId, tc.flags, tc.args);
            ADD_FAILURE() << tc.what << ": no error";
        } catch (const ClientError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("qv_Runtime.Error.Automation")) << tc.what;
            EXPECT_EQ(e.number(), tc.number) << tc.what << ": " << qPrintable(e.message());
        }
    }
    EXPECT_EQ(user.sUserName(), QStringLiteral("Kurt")) << "a failed call must change nothing";
    EXPECT_EQ(user.lUserId(), 3);

    try {
        c.create(QStringLiteral("qv_Runtime.qv_Gibtsnicht"));
        ADD_FAILURE() << "unknown class created";
    } catch (const ClientError& e) {
        EXPECT_EQ(e.name(), QStringLiteral("qv_Runtime.Error.ClassNotRegistered"));
    }

    // A typed call with the wrong D-Bus signature.
    QDBusMessage wrong = QDBusMessage::createMethodCall(h.service(), h.path(), QStringLiteral("qv_Runtime._qv_User"), QStringLiteral("SetUser"));
    wrong << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c");
    const QDBusMessage reply = bus().call(wrong);
    // bus() is another client: it holds no reference, so it is refused first.
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    try {
        c.callAndWait(wire::BusMessage::methodCall(h.service(), h.path(), QStringLiteral("qv_Runtime._qv_User"), QStringLiteral("SetUser"),
                                                   {wire::BusValue::string("a"), wire::BusValue::string("b"), wire::BusValue::string("c")}));
        ADD_FAILURE() << "wrong signature accepted";
    } catch (const ClientError& e) {
        EXPECT_EQ(e.name(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }
    EXPECT_EQ(user.sUserName(), QStringLiteral("Kurt"));
}

TEST_F(BusFixture, GetAllShowsNoSecretAndConsumesNoObjectId)
{
    auto c = client();
    client::Post post(c);
    client::User user(c);
    user.setSUserPasswort(QStringLiteral("geheim"));
    // The names of the properties GetAll returns.
    auto getAll = [&](const client::ObjectHandle& h) {
        const wire::BusMessage reply = c.callAndWait(wire::BusMessage::methodCall(
            h.service(), h.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
            {wire::BusValue::string(h.interface().busName())}));
        QStringList names;
        const wire::BusValue all = reply.args.value(0);
        for (const wire::BusValue& entry : all.items())
            names << entry.items().value(0).text();
        return names;
    };
    const QStringList postProps = getAll(post.handle());
    const QStringList userProps = getAll(user.handle());
    EXPECT_EQ(post.GetNewObjectID(), 1) << "GetAll must not consume an object ID";
    EXPECT_TRUE(userProps.contains(QStringLiteral("sUserName")));
    EXPECT_FALSE(userProps.contains(QStringLiteral("sUserPasswort")));
    EXPECT_TRUE(postProps.contains(QStringLiteral("PostReceiveOff")));
    EXPECT_FALSE(postProps.contains(QStringLiteral("GetNewObjectID")));
    // Reading a qv_Clip's oObject hands the reader a reference of its own.
    client::Clip clip(c);
    const QStringList clipProps = getAll(clip.handle());
    EXPECT_TRUE(clipProps.contains(QStringLiteral("sIDList")));
    EXPECT_FALSE(clipProps.contains(QStringLiteral("oObject")));
}

TEST_F(BusFixture, IntrospectionAnnotatesDispatchIds)
{
    auto c = client();
    client::Meter meter(c);
    const QString xml = c.callAndWait(wire::BusMessage::methodCall(meter.handle().service(), meter.handle().path(),
                                                                   QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                                   QStringLiteral("Introspect")))
                            .args.value(0)
                            .text();
    EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"qv_Runtime._qv_Meter\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<property name=\"lEnd\" type=\"i\" access=\"readwrite\">\n"
                                            "      <annotation name=\"qv_Runtime.DispId\" value=\"0x68030009\"/>")))
        << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("value=\"0x60030014\"")));  // AllgmeterStart
}

// Catches: a client without a reference allowed to take one or to give
// one back (and so to end another client's object), a second reference
// not counted (the object gone at the first Release), and an object that
// outlives its holder's last reference.
TEST_F(BusFixture, ReferencesAreCountedPerClient)
{
    auto a = client();
    auto b = client();
    client::User ofA(a);
    const client::ObjectHandle ofB = b.create(QStringLiteral("qv_User"));  // b holds one reference
    const auto errorOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const ClientError& e) {
            return e.name();
        }
        return QString();
    };
    const auto reference = [](client::Connection& c, const client::ObjectHandle& h, const char* member) {
        c.callAndWait(wire::BusMessage::methodCall(h.service(), h.path(), QStringLiteral("qv_Runtime.Object"), QLatin1String(member)));
    };
    const QString denied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");

    // Neither client holds a reference to the other's object.
    EXPECT_EQ(errorOf([&] { reference(b, ofA.handle(), "AddRef"); }), denied);
    EXPECT_EQ(errorOf([&] { reference(b, ofA.handle(), "Release"); }), denied);
    EXPECT_EQ(errorOf([&] { reference(a, ofB, "AddRef"); }), denied);
    EXPECT_EQ(errorOf([&] { ofA.handle().get(QStringLiteral("sUserName")); }), QString());

    // b takes a second reference and gives it back: one is left, the object lives.
    ofB.addRef();
    EXPECT_EQ(errorOf([&] { reference(b, ofB, "Release"); }), QString());
    EXPECT_EQ(errorOf([&] { ofB.get(QStringLiteral("sUserName")); }), QString());

    // b gives back its last one: the object is gone, a's is untouched.
    EXPECT_EQ(errorOf([&] { reference(b, ofB, "Release"); }), QString());
    EXPECT_EQ(errorOf([&] { ofB.get(QStringLiteral("sUserName")); }), QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    EXPECT_EQ(errorOf([&] { ofA.handle().get(QStringLiteral("sUserName")); }), QString());
}
