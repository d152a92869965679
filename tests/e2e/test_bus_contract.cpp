// What the bus says about itself: the refusal of an unknown class names the
// classes the server really has (from its class table, so a new class is
// never missing from the text), and every object and the factory advertise
// and answer the standard Peer interface that tools ping.

#include "BusFixture.h"

#include "automation/BusNames.h"
#include "automation/SlotTable.h"
#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QDBusMessage>

using qv::client::ClientError;

TEST_F(BusFixture, AnUnknownClassIsRefusedWithTheListOfClasses)
{
    auto c = client();
    try {
        c.create(QStringLiteral("qv_Runtime.qv_Gibtsnicht"));
        ADD_FAILURE() << "unknown class created";
    } catch (const ClientError& e) {
        EXPECT_EQ(e.name(), qv::buserror::ClassNotRegistered);
        EXPECT_TRUE(e.message().contains(QLatin1String("qv_Gibtsnicht")));
        for (const qv::iface::Interface* itf : qv::iface::classInterfaces())
            EXPECT_TRUE(e.message().contains(QLatin1String(itf->className))) << qPrintable(e.message());
    }
}

TEST_F(BusFixture, ObjectsAndTheFactoryAdvertiseAndAnswerPeer)
{
    auto c = client();
    qv::client::User user(c);
    for (const QString& path : {user.handle().path(), QString(qv::busname::RootPath)}) {
        SCOPED_TRACE(path.toStdString());
        const auto call = [&](QLatin1String itf, const char* member) {
            return qv::wire::BusMessage::methodCall(user.handle().service(), path, itf, QLatin1String(member));
        };
        const QString xml = c.callAndWait(call(qv::busname::Introspectable, "Introspect")).args.value(0).text();
        EXPECT_TRUE(xml.contains(QLatin1String("<interface name=\"org.freedesktop.DBus.Peer\">"))) << qPrintable(xml);

        for (const char* member : {"Ping", "GetMachineId"})
            EXPECT_NO_THROW(c.callAndWait(call(qv::busname::Peer, member))) << member;
    }
}
