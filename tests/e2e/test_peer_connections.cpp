// Direct connections to the server, without the bus daemon: the address it
// offers, the same objects, references, events and client objects as on the
// bus, the post bus and the clipboard shared with bus clients, and a process
// of another user turned away. A peer is its connection whatever sender its
// messages name, and what peers can make the server hold is bounded: how
// many connect, how long one takes to authenticate, answers left unread, the
// size of a message.

#include "BusFixture.h"

#include <QFile>

#include "automation/BusNames.h"
#include "automation/sdbus/SdBusTransport.h"
#include "automation/sdbus/SdCalls.h"
#include "automation/sdbus/SdWire.h"
#include "support/RawDBus.h"
#include "qv/ClientError.h"
#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Error names in a failure as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace qv;
namespace raw = qv::test::raw;

namespace {

// A client on the direct socket written with sd-bus, which lets a message
// carry any SENDER, as any program on the socket can write one.
class SdPeer {
public:
    explicit SdPeer(const QString& address)
    {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.toUtf8().constData());
        started_ = sd_bus_start(bus_) >= 0;
    }
    ~SdPeer() { sd_bus_flush_close_unref(bus_); }
    SdPeer(const SdPeer&) = delete;
    SdPeer& operator=(const SdPeer&) = delete;

    bool isStarted() const { return started_; }
    // The answer to `call` sent in the name of `sender` (its own when empty).
    wire::BusMessage call(const wire::BusMessage& call, const QString& sender = QString())
    {
        sd_bus_message* m = sdbus::newMethodCall(bus_, nullptr, call);
        if (!sender.isEmpty()) {
            EXPECT_GE(sd_bus_message_set_sender(m, sender.toUtf8().constData()), 0);
        }
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int r = sd_bus_call(bus_, m, 30 * 1000 * 1000, &error, &reply);
        wire::BusMessage answer = r >= 0 ? sdbus::readMessage(reply)
                                         : wire::BusMessage::error(QString::fromUtf8(error.name ? error.name : "(none)"),
                                                                   QString::fromUtf8(error.message ? error.message : ""));
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(m);
        return answer;
    }

private:
    sd_bus* bus_ = nullptr;
    bool started_ = false;
};

wire::BusMessage createObject(const QString& className)
{
    return wire::BusMessage::methodCall({}, busname::RootPath, busname::FactoryInterface, QStringLiteral("CreateObject"),
                                        {wire::BusValue::string(busname::ProgIdPrefix + className)});
}

wire::BusMessage meterLEnd(const QString& path)
{
    return wire::BusMessage::methodCall({}, path, busname::Properties, QStringLiteral("Get"),
                                        {wire::BusValue::string(QStringLiteral("qv_Runtime._qv_Meter")),
                                         wire::BusValue::string(QStringLiteral("lEnd"))});
}

wire::BusMessage release(const QString& path)
{
    return wire::BusMessage::methodCall({}, path, busname::ObjectInterface, QStringLiteral("Release"), {});
}

}  // namespace

class PeerConnectionTest : public BusFixture {
protected:
    void TearDown() override
    {
        for (const QString& name : peerNames_)
            QDBusConnection::disconnectFromPeer(name);
        BusFixture::TearDown();
    }

    QString peerAddress()
    {
        const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(busname::Service, busname::RootPath,
                                                                             busname::FactoryInterface,
                                                                             QStringLiteral("GetPeerAddress")));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).toString();
    }

    QString socketPath() { return peerAddress().section(QLatin1Char('='), 1); }

    // A raw connection that has authenticated; -1 when the server closed it
    // or did not answer.
    static int authenticatedConnection(const QByteArray& socket)
    {
        const int fd = raw::connectTo(socket);
        const QByteArray hello = raw::authentication();
        if (fd >= 0 && raw::writeSome(fd, hello, 5000) == hello.size() && raw::answeredOk(fd, 10000))
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    // A client of the client library, which goes straight to the server.
    client::Connection peer() { return client::Connection(address_, client::Connection::Route::Direct); }
    // A peer on another D-Bus binding (QtDBus), as a client outside this
    // repository would connect.
    QDBusConnection rawPeer()
    {
        const QString name = QStringLiteral("qvtest-peer-%1").arg(peerNames_.size());
        peerNames_.push_back(name);
        QDBusConnection c = QDBusConnection::connectToPeer(peerAddress(), name);
        EXPECT_TRUE(c.isConnected()) << qPrintable(c.lastError().message());
        return c;
    }

    // Classes that have objects, as the server lists them.
    // The root's introspection document as a bus client sees it (null when
    // the server does not answer).
    QString classesWithObjects()
    {
        const QDBusMessage reply = bus().call(
            QDBusMessage::createMethodCall(busname::Service, busname::RootPath, busname::Introspectable, QStringLiteral("Introspect")));
        return reply.arguments().value(0).toString();
    }

    // How a bus client that holds nothing fails to read a meter's lEnd.
    QString strangersReadFailure(const QString& path)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(busname::Service, path, busname::Properties, QStringLiteral("Get"));
        get << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd");
        return bus().call(get).errorName();
    }

private:
    std::vector<QString> peerNames_;
};

TEST_F(PeerConnectionTest, TheAddressIsASocketInAFolderOnlyTheUserMayEnter)
{
    const QString address = peerAddress();
    const QString folder = runtimeDir() + QStringLiteral("/qv_Runtime");
    EXPECT_TRUE(address.startsWith(QStringLiteral("unix:path=") + folder + QLatin1Char('/'))) << qPrintable(address);
    struct stat st{};
    ASSERT_EQ(lstat(folder.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(lstat(socketPath().toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST_F(PeerConnectionTest, ObjectsOfAPeerFollowTheReferenceRulesAndGoWithItsConnection)
{
    auto onBus = client::Connection(address_, client::Connection::Route::Bus);
    client::Misc keepsTheServer(onBus);
    QString path;
    {
        auto p = peer();
        client::Meter meter(p);
        ASSERT_EQ(p.route(), client::Connection::Route::Direct);
        path = meter.handle().path();
        meter.setLEnd(250);
        EXPECT_EQ(meter.lEnd(), 250);
        const client::InvokeResult late = meter.handle().invoke(meter.handle().idOfName(QStringLiteral("lEnd")), 2, {});
        EXPECT_EQ(late.result.toLong(), 250);
        // The server counts the peer's references like any client's.
        meter.handle().addRef();

        // Neither a bus client nor another peer may use it.
        QDBusMessage get = QDBusMessage::createMethodCall(busname::Service, path, busname::Properties, QStringLiteral("Get"));
        get << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd");
        EXPECT_EQ(bus().call(get).errorName(), QString(buserror::AccessDenied));
        QDBusMessage direct = QDBusMessage::createMethodCall(QString(), path, busname::Properties, QStringLiteral("Get"));
        direct << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd");
        EXPECT_EQ(rawPeer().call(direct).errorName(), QString(buserror::AccessDenied));
    }
    // The peer went with a reference it never gave back: it goes with the
    // connection, and a stranger's read is no longer refused but unknown.
    EXPECT_TRUE(waitUntil([&] { return strangersReadFailure(path) == QLatin1String(buserror::UnknownObject); }));
}

TEST_F(PeerConnectionTest, APeerOnAnotherBindingUsesTheSameContract)
{
    QDBusConnection raw = rawPeer();
    const QDBusMessage made = raw.call(QDBusMessage::createMethodCall(QString(), busname::RootPath, busname::FactoryInterface,
                                                                      QStringLiteral("CreateObject"))
                                       << QStringLiteral("qv_Runtime.qv_Meter"));
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    const QString path = made.arguments().value(0).value<QDBusObjectPath>().path();
    QDBusMessage set = QDBusMessage::createMethodCall(QString(), path, busname::Properties, QStringLiteral("Set"));
    set << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd") << QVariant::fromValue(QDBusVariant(17));
    EXPECT_EQ(raw.call(set).type(), QDBusMessage::ReplyMessage);
    QDBusMessage get = QDBusMessage::createMethodCall(QString(), path, busname::Properties, QStringLiteral("Get"));
    get << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd");
    EXPECT_EQ(raw.call(get).arguments().value(0).value<QDBusVariant>().variant().toInt(), 17);
}

TEST_F(PeerConnectionTest, PostMessagesAndClipboardAreasSpanPeersAndBusClients)
{
    auto onBus = client::Connection(address_, client::Connection::Route::Bus);
    auto p = peer();
    client::Post busPost(onBus);
    client::Post peerPost(p);
    busPost.onPostReceive([](PostMessage& m) { m.sDB_Source += QStringLiteral("bus,"); });
    peerPost.onPostReceive([](PostMessage& m) { m.sDB_Source += QStringLiteral("peer,"); });

    PostMessage fromBus;
    busPost.PostSend(fromBus);
    EXPECT_EQ(fromBus.sDB_Source, QStringLiteral("bus,peer,"));
    PostMessage fromPeer;
    peerPost.PostSend(fromPeer);
    EXPECT_EQ(fromPeer.sDB_Source, QStringLiteral("bus,peer,"));

    client::Clip peerClip(p);
    peerClip.setSFile(QStringLiteral("/srv/projekte/Halle 3.lv"));
    peerClip.SetData(client::Clip::QV_CLIP_STORAGE_POST);
    client::Clip busClip(onBus);
    busClip.GetData(client::Clip::QV_CLIP_STORAGE_POST);
    EXPECT_EQ(busClip.sFile(), QStringLiteral("/srv/projekte/Halle 3.lv"));
}

// Catches a server that reads a peer's error object from somewhere else (or
// not at all): the box it answers without a display must show what the
// peer's object holds.
TEST_F(PeerConnectionTest, TheServerReadsAPeersOwnObjectsOnItsConnection)
{
    const QString trace = windowsDir() + QStringLiteral("/trace.txt");
    writeSettings(installedSettings() + "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + trace.toUtf8() + "\r\n");
    auto p = peer();
    client::Fehler fehler(p);
    const QString description = QStringLiteral("Aufmass Halle 7 fehlt");
    client::ErrorValue err(p, 4711, description);  // no text of its own: the description shows
    ASSERT_TRUE(err.ref().service.isEmpty()) << "a peer names its own objects without a bus name";
    EXPECT_NO_THROW(fehler.ErrorMsg(err));
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(description)) << "the box did not show the peer's error";
    client::Clip clip(p);
    clip.setOObject(err.ref());
    EXPECT_EQ(clip.oObject().ref.path, err.ref().path);
}

TEST_F(PeerConnectionTest, AProcessOfAnotherUserIsTurnedAway)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    const QByteArray path = socketPath().toLocal8Bit();
    const QByteArray folder = QFileInfo(socketPath()).path().toLocal8Bit();
    // Whether a process of user 65534 gets an authentication answer: 0 it
    // could not connect, 1 the server closed the connection unanswered, 2 it
    // was answered.
    auto tryAsNobody = [&] {
        const pid_t child = fork();
        if (child == 0) {
            if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
                _exit(9);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                _exit(0);
            const char hello[] = "\0AUTH EXTERNAL 3635353334\r\n";
            (void)!send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL);
            char answer[64];
            _exit(read(fd, answer, sizeof answer) > 0 ? 2 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(tryAsNobody(), 0) << "the folder keeps other users out";
    // Even with the folder and socket opened up, the server checks who calls.
    ASSERT_EQ(chmod(runtimeDir().toLocal8Bit().constData(), 0711), 0);
    ASSERT_EQ(chmod(folder.constData(), 0711), 0);
    ASSERT_EQ(chmod(path.constData(), 0777), 0);
    EXPECT_EQ(tryAsNobody(), 1);
    // The server still serves its own user.
    auto p = peer();
    client::Misc misc(p);
    EXPECT_TRUE(misc.handle().isValid());
}

TEST_F(PeerConnectionTest, APeerIsItsConnectionWhateverSenderItWrites)
{
    // A bus client's meter, and names a peer could claim: that client's,
    // the bus daemon's, the server's own.
    const QDBusMessage made = bus().call(QDBusMessage::createMethodCall(busname::Service, busname::RootPath,
                                                                        busname::FactoryInterface, QStringLiteral("CreateObject"))
                                         << QStringLiteral("qv_Runtime.qv_Meter"));
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    const QString meter = made.arguments().value(0).value<QDBusObjectPath>().path();
    const QString server = bus().interface()->serviceOwner(busname::Service).value();
    ASSERT_FALSE(server.isEmpty());

    SdPeer forger(peerAddress());
    ASSERT_TRUE(forger.isStarted());
    for (const QString& name : {bus().baseService(), QStringLiteral("org.freedesktop.DBus"), server}) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(forger.call(meterLEnd(meter), name).errorName, QString(buserror::AccessDenied));
        EXPECT_EQ(forger.call(release(meter), name).errorName, QString(buserror::AccessDenied));
        // What it creates in any name is its connection's.
        const wire::BusMessage own = forger.call(createObject(QStringLiteral("qv_Meter")), name);
        ASSERT_FALSE(own.isError()) << qPrintable(own.errorText());
        const wire::BusMessage read = forger.call(meterLEnd(own.args.value(0).text()));
        EXPECT_FALSE(read.isError()) << qPrintable(read.errorName);
    }
    // The bus client's meter is still there, and still its own.
    QDBusMessage get = QDBusMessage::createMethodCall(busname::Service, meter, busname::Properties, QStringLiteral("Get"));
    get << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd");
    EXPECT_EQ(bus().call(get).type(), QDBusMessage::ReplyMessage);
}

TEST_F(PeerConnectionTest, MoreDirectConnectionsThanTheServerServesAreClosedUnanswered)
{
    const QByteArray socket = socketPath().toLocal8Bit();
    std::vector<int> served;
    const auto closeAll = qScopeGuard([&served] {
        for (int fd : served)
            ::close(fd);
    });
    for (int i = 0; i < sdbus::kMaxPeers; ++i) {
        served.push_back(authenticatedConnection(socket));
        ASSERT_GE(served.back(), 0) << "connection " << i;
    }
    EXPECT_LT(authenticatedConnection(socket), 0) << "one more than the server serves was answered";
    EXPECT_FALSE(classesWithObjects().isNull()) << "bus clients are served as before";
    // When one ends, a new one is served again.
    ::close(served.back());
    served.back() = -1;
    EXPECT_TRUE(waitUntil([&] { return (served.back() = authenticatedConnection(socket)) >= 0; }));
}

TEST_F(PeerConnectionTest, APeerThatReadsNoAnswerIsReadNoFurtherWhileOthersAreServed)
{
    constexpr int kCalls = 50000;
    constexpr int kChunk = 500;
    const int fd = raw::connectTo(socketPath().toLocal8Bit());
    ASSERT_GE(fd, 0);
    const auto closeIt = qScopeGuard([fd] { ::close(fd); });
    const QByteArray hello = raw::authentication();
    ASSERT_EQ(raw::writeSome(fd, hello, 5000), hello.size());
    const QByteArray call = raw::methodCall(1, {"/qv_Runtime", "org.freedesktop.DBus.Introspectable", "Introspect"});
    const QByteArray chunk = call.repeated(kChunk);
    // Calls go out until the server has taken none of them for two seconds.
    qsizetype written = 0;
    for (int i = 0; i < kCalls / kChunk; ++i) {
        const qsizetype n = raw::writeSome(fd, chunk, 2000);
        written += n;
        if (n < chunk.size())
            break;
    }
    const int sent = int(written / call.size());
    EXPECT_LT(sent, kCalls) << "the server read every call while none of its answers was read";

    EXPECT_FALSE(classesWithObjects().isNull()) << "bus clients are served meanwhile";
    auto p = peer();
    client::Meter meter(p);
    meter.setLEnd(3);
    EXPECT_EQ(meter.lEnd(), 3) << "other peers are served meanwhile";

    // Once it reads, it gets an answer to every call it sent whole.
    raw::Stream answers;
    EXPECT_TRUE(waitUntil(
        [&] {
            QByteArray bytes;
            raw::readAvailable(fd, bytes);
            return answers.feed(bytes) >= sent;
        },
        60000));
}

TEST_F(PeerConnectionTest, AMessageLargerThanAnyMemberTakesIsRefusedOnEitherRoute)
{
    QDBusConnection direct = rawPeer();
    const struct {
        const char* what;
        QDBusConnection* connection;
        QString service;
    } routes[] = {{"on the bus", &bus(), busname::Service}, {"direct", &direct, QString()}};
    const struct {
        qsizetype size;
        QLatin1String error;
    } progIds[] = {{3 << 20, buserror::ClassNotRegistered}, {5 << 20, buserror::LimitsExceeded}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        for (const auto& progId : progIds) {
            SCOPED_TRACE(progId.size);
            QDBusMessage create = QDBusMessage::createMethodCall(route.service, busname::RootPath, busname::FactoryInterface,
                                                                 QStringLiteral("CreateObject"));
            create << QString(progId.size, QLatin1Char('x'));
            EXPECT_EQ(route.connection->call(create, QDBus::Block, 60000).errorName(), QString(progId.error));
        }
        const QDBusMessage made = route.connection->call(
            QDBusMessage::createMethodCall(route.service, busname::RootPath, busname::FactoryInterface, QStringLiteral("CreateObject"))
            << QStringLiteral("qv_Runtime.qv_Meter"));
        EXPECT_EQ(made.type(), QDBusMessage::ReplyMessage) << "the connection is served on";
    }
}

// Connections that take long to authenticate are closed after a short time
// here, where a test can wait for it.
class ShortAuthenticationTest : public PeerConnectionTest {
protected:
    void prepareServerEnvironment(QProcessEnvironment& e) override
    {
        e.insert(QStringLiteral("QV_PEER_AUTH_TIMEOUT_MS"), QStringLiteral("300"));
    }
};

TEST_F(ShortAuthenticationTest, AConnectionThatDoesNotAuthenticateInTimeIsClosedAndTheOthersStay)
{
    auto p = peer();
    client::Meter meter(p);
    meter.setLEnd(5);
    const QByteArray path = socketPath().toLocal8Bit();
    const int silent = raw::connectTo(path);
    const int halfway = raw::connectTo(path);
    const auto closeThem = qScopeGuard([&] {
        ::close(silent);
        ::close(halfway);
    });
    ASSERT_GE(silent, 0);
    ASSERT_GE(halfway, 0);
    raw::writeSome(halfway, QByteArray("\0AUTH EXTERNAL ", 15), 5000);
    EXPECT_TRUE(waitUntil([&] { return raw::closedByPeer(silent) && raw::closedByPeer(halfway); }));
    EXPECT_EQ(meter.lEnd(), 5) << "an authenticated connection stays";
}

// A server without a runtime folder offers no direct way: clients stay on
// the bus and are served as before.
class NoRuntimeFolderTest : public BusFixture {
protected:
    void prepareServerEnvironment(QProcessEnvironment& e) override { e.remove(QStringLiteral("XDG_RUNTIME_DIR")); }
};

TEST_F(NoRuntimeFolderTest, ClientsStayOnTheBus)
{
    auto c = client();
    client::Meter meter(c);
    meter.setLEnd(3);
    EXPECT_EQ(meter.lEnd(), 3);
    EXPECT_EQ(c.route(), client::Connection::Route::Bus);
    const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(busname::Service, busname::RootPath,
                                                                         busname::FactoryInterface, QStringLiteral("GetPeerAddress")));
    EXPECT_EQ(reply.arguments().value(0).toString(), QString());
}
