// Call arguments read as QtDBus received them off a real (peer-to-peer)
// connection: a value with no automation form anywhere inside arrays, maps
// and structures is a type mismatch, and refusing it keeps nothing of the
// message (the sanitizer run checks for leaks).

#include "qtdbus/QtWire.h"
#include "core/AutomationError.h"

#include "QtApp.h"

#include <QDBusConnection>
#include <QDBusServer>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv::test {
namespace {

const QString kPath = QStringLiteral("/qv/test");

class Inbox : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        received << message;
        return true;
    }
    QList<QDBusMessage> received;
};

// A server and a client connected to it in this process; what the client
// sends to kPath lands in the inbox.
class PeerBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureWidgetsApplication());
        ASSERT_TRUE(server.isConnected());
        QObject::connect(&server, &QDBusServer::newConnection, &server, [this](const QDBusConnection& c) {
            serverSide = std::make_unique<QDBusConnection>(c);
            serverSide->registerVirtualObject(kPath, &inbox);
        });
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToPeer(server.address(), QStringLiteral("qvtest-peer")));
        ASSERT_TRUE(client->isConnected());
        ASSERT_TRUE(spinUntil([this] { return serverSide != nullptr; }));
    }
    void TearDown() override
    {
        client.reset();
        QDBusConnection::disconnectFromPeer(QStringLiteral("qvtest-peer"));
    }

    static bool spinUntil(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // The call with these arguments as the server side received it.
    QDBusMessage sent(const QVariantList& args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString(), kPath, QStringLiteral("qv.Test"), QStringLiteral("Call"));
        call.setArguments(args);
        EXPECT_TRUE(client->send(call)) << qPrintable(client->lastError().message());
        const qsizetype before = inbox.received.size();
        EXPECT_TRUE(spinUntil([&] { return inbox.received.size() > before; }));
        return inbox.received.isEmpty() ? QDBusMessage() : inbox.received.takeLast();
    }

    QDBusServer server;
    Inbox inbox;
    std::unique_ptr<QDBusConnection> serverSide;
    std::unique_ptr<QDBusConnection> client;
};

TEST_F(PeerBus, AFileDescriptorInsideAnyContainerIsATypeMismatch)
{
    // QtDBus reads a connection's capabilities once, when it connects, and
    // now and then before the file-descriptor handshake is over; such a
    // connection cannot carry the descriptor at all.
    if (!(client->connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
        GTEST_SKIP() << "this peer connection did not negotiate file-descriptor passing";
    const QDBusUnixFileDescriptor fd(STDIN_FILENO);
    QDBusArgument structure;
    structure.beginStructure();
    structure << qint32(1) << fd;
    structure.endStructure();
    QDBusArgument array;
    array.beginArray(QMetaType::fromType<QDBusUnixFileDescriptor>());
    array << fd;
    array.endArray();
    QDBusArgument map;
    map.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusUnixFileDescriptor>());
    map.beginMapEntry();
    map << QStringLiteral("k") << fd;
    map.endMapEntry();
    map.endMap();

    for (const QDBusArgument& arg : {structure, array, map}) {
        SCOPED_TRACE(qPrintable(arg.currentSignature()));
        const QDBusMessage received = sent({QVariant::fromValue(arg)});
        try {
            qtdbus::fromMessage(received);
            ADD_FAILURE() << "read";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), vberr::TypeMismatch);
        }
    }
}

}  // namespace
}  // namespace qv::test
