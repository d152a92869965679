// The bus as tools and other languages meet it: the session object that
// one-shot tools (gdbus, busctl) call without holding anything, the
// introspection a bus browser walks (only the caller's own objects), the
// automation error number as an argument of its own, and the Posted signal
// that a passive listener (dbus-monitor) sees for every post message, also
// one sent straight to the server past the bus.

#include "BusFixture.h"
#include "XvfbDisplay.h"

#include "automation/BusNames.h"
#include "core/AutomationError.h"
#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QDBusMessage>
#include <QRegularExpression>

using namespace qv;

namespace {

constexpr QLatin1String kSessionPath{"/qv_Runtime/Session"};
constexpr QLatin1String kSession{"qv_Runtime.Session"};

class SessionObjectTest : public BusFixture {
protected:
    // Runs a tool on the test's bus to its end, serving the test's own
    // connections meanwhile (a receiver of a post message may be among
    // them); its standard output, or a failure of the test.
    QString runTool(const QString& program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        p.setProcessEnvironment(e);
        endWithTheTest(p);
        p.start(program, args);
        if (!p.waitForStarted(10000)) {
            ADD_FAILURE() << qPrintable(program) << " did not start";
            return {};
        }
        if (!waitUntil([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
            ADD_FAILURE() << qPrintable(program) << " " << qPrintable(args.join(' ')) << " did not end within 30 s";
            p.kill();
            p.waitForFinished(5000);
        }
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(program + ' ' + args.join(' ')) << ": " << qPrintable(err);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString gdbus(const QString& method, const QStringList& args = {})
    {
        return runTool(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--address"), address_, QStringLiteral("--dest"),
                                                            busname::Service, QStringLiteral("--object-path"), kSessionPath,
                                                            QStringLiteral("--method"), kSession + QLatin1Char('.') + method}
                                                    + args);
    }
    QString busctl(const QStringList& args) { return runTool(QStringLiteral("busctl"), QStringList{QStringLiteral("--address=") + address_} + args); }
    QString busctlCall(const QString& method, const QStringList& args = {})
    {
        return busctl(QStringList{QStringLiteral("call"), busname::Service, kSessionPath, kSession, method} + args);
    }

    // PROGRAMM of the settings every test starts with: the server's folder.
    static QString programDirectory()
    {
        const QByteArray s = installedSettings();
        const qsizetype at = s.indexOf("PROGRAMM=") + 9;
        return QString::fromUtf8(s.mid(at, s.indexOf("\r\n", at) - at));
    }

    // The root's or a folder's child nodes as `c` sees them.
    static QStringList children(client::Connection& c, const QString& path)
    {
        const QString xml = c.callAndWait(wire::BusMessage::methodCall(busname::Service, path, busname::Introspectable,
                                                                       QStringLiteral("Introspect")))
                                .args.value(0)
                                .text();
        QStringList out;
        static const QRegularExpression node(QStringLiteral("<node name=\"([^\"]+)\"/>"));
        for (const QRegularExpressionMatch& m : node.globalMatch(xml))
            out << m.captured(1);
        return out;
    }
};

}  // namespace

// Catches a setting, directory entry or version that a one-shot tool cannot
// read or write: each call must work without any object, and do what the
// member it names does (the default written when missing, the lookup that
// answers an unknown directory with nothing).
TEST_F(SessionObjectTest, OneShotToolsReadAndWriteSettingsAndDirectories)
{
    const struct {
        const char* what;
        std::function<QString()> run;
        QString expected;
    } steps[] = {
        {"busctl writes a setting", [&] { return busctlCall("SetSetting", {"sss", "Allg", "Farbe", "blau"}); }, "b true"},
        {"gdbus reads it", [&] { return gdbus("GetSetting", {"Allg", "Farbe", "rot"}); }, "('blau',)"},
        {"a missing one gives the default", [&] { return gdbus("GetSetting", {"Allg", "Neu", "vorgabe"}); }, "('vorgabe',)"},
        {"busctl reads a directory entry", [&] { return busctlCall("GetDirectory", {"s", "PROGRAMM"}); },
         QStringLiteral("s \"%1/\"").arg(programDirectory())},
        {"gdbus, an unknown one is empty", [&] { return gdbus("GetDirectory", {"NOPE"}); }, "('',)"},
        {"the user's name, none logged in", [&] { return busctlCall("GetUserName"); }, "s \"\""},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.run(), s.expected) << s.what;
    const QByteArray file = readSettings();
    EXPECT_TRUE(file.contains("Farbe=blau")) << file.constData();
    EXPECT_TRUE(file.contains("Neu=vorgabe")) << "Vestwin_Eintrag writes the default it gave";
    // Which server a tool talks to: the session object and the factory both say.
    const QRegularExpression version(QStringLiteral("^s \"\\d+\\.\\d+\\.\\d+\"$"));
    EXPECT_TRUE(version.match(busctl({"get-property", busname::Service, kSessionPath, kSession, "Version"})).hasMatch());
    EXPECT_TRUE(version.match(busctl({"get-property", busname::Service, busname::RootPath, busname::FactoryInterface, "Version"})).hasMatch());
}

// Catches a post message from a tool that misses the receivers or comes
// back without their changes, and a session call that leaves an object
// behind (the server would never end).
TEST_F(SessionObjectTest, APostFromAToolReachesTheReceiversAndReturnsTheirChanges)
{
    auto c = client();
    qint64 pid = 0;
    PostMessage seen;
    {
        client::Post receiver(c);
        pid = serverPid();
        receiver.onPostReceive([&](PostMessage& m) {
            seen = m;
            m.sDB_IDList = QStringLiteral("7;8");
        });
        const QString out = busctlCall("PostSend", {"a{sv}", "2", "lMessageID", "i", "4711", "sDB_Source", "s", "Adressen"});
        EXPECT_TRUE(out.startsWith(QLatin1String("a{sv} 14 "))) << qPrintable(out);
        EXPECT_TRUE(out.contains(QLatin1String("\"lMessageID\" i 4711"))) << qPrintable(out);
        EXPECT_TRUE(out.contains(QLatin1String("\"sDB_IDList\" s \"7;8\""))) << qPrintable(out);
        EXPECT_EQ(seen.lMessageID, 4711);
        EXPECT_EQ(seen.sDB_Source, QStringLiteral("Adressen"));
    }
    EXPECT_TRUE(waitForExit(pid)) << "the session call held something";
}

// Catches a browser that finds no way from "/" to the service, a client
// that sees another client's objects, and one that does not see its own.
TEST_F(SessionObjectTest, BrowsersFindTheServiceAndEachClientOnlyItsOwnObjects)
{
    auto onBus = client::Connection(address_, client::Connection::Route::Bus);
    auto direct = client();
    client::Misc misc(onBus);
    client::Meter meter(direct);
    const QString meterNumber = meter.handle().path().section('/', -1);

    const QString tree = busctl({"tree", busname::Service});
    EXPECT_TRUE(tree.contains(QLatin1String("/qv_Runtime/Session"))) << qPrintable(tree);
    EXPECT_FALSE(tree.contains(QLatin1String("qv_Misc"))) << "busctl holds no object: " << qPrintable(tree);

    const struct {
        const char* what;
        client::Connection* c;
        QString path;
        QStringList expected;
    } cases[] = {
        {"the way down from /", &onBus, "/", {"qv_Runtime"}},
        {"the bus client's root", &onBus, busname::RootPath, {"Session", "qv_Misc"}},
        {"the direct client's root", &direct, busname::RootPath, {"Session", "qv_Meter"}},
        {"the direct client's own meter", &direct, "/qv_Runtime/qv_Meter", {meterNumber}},
        {"not another client's meter", &onBus, "/qv_Runtime/qv_Meter", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(children(*c.c, c.path), c.expected) << c.what;
}

// Catches an automation error whose number a client must parse from the
// text: the reply carries it as its second argument (int32), on the bus and
// straight to the server, for the session object and any object alike, and
// the client library reads it from there.
TEST_F(SessionObjectTest, EveryAutomationErrorCarriesItsNumberAsAnArgument)
{
    for (const auto route : {client::Connection::Route::Bus, client::Connection::Route::Direct}) {
        auto c = client::Connection(address_, route);
        client::Misc misc(c);
        auto sessionCall = [](const char* member, QList<wire::BusValue> args) {
            return wire::BusMessage::methodCall(busname::Service, kSessionPath, kSession, QLatin1String(member), std::move(args));
        };
        const struct {
            const char* what;
            wire::BusMessage call;
            int number;
        } cases[] = {
            {"no such locale item", sessionCall("GetLocaleItem", {wire::BusValue::string("Gibtsnicht")}), vberr::NotSupportedMember},
            {"a post field that is no number",
             sessionCall("PostSend", {wire::BusValue::array("{sv}", {wire::BusValue::dictEntry(wire::BusValue::string("lMessageID"),
                                                                                             wire::BusValue::variant(wire::BusValue::string("x")))})}),
             vberr::TypeMismatch},
            {"an object's member that is not there",
             wire::BusMessage::methodCall(misc.handle().service(), misc.handle().path(), busname::DispatchInterface, "Invoke",
                                          {wire::BusValue::int32(0x7777), wire::BusValue::uint16(1), wire::BusValue::array("(qv)", {})}),
             vberr::NotSupportedMember},
        };
        for (const auto& tc : cases) {
            SCOPED_TRACE(std::string(tc.what) + (route == client::Connection::Route::Bus ? " on the bus" : " directly"));
            const client::PendingCall pending = c.start(tc.call);
            const wire::BusMessage reply = replyOf(pending);
            ASSERT_EQ(reply.errorName, QString(buserror::Automation)) << qPrintable(reply.errorText());
            ASSERT_EQ(reply.args.size(), 2);
            EXPECT_EQ(reply.args[1], wire::BusValue::int32(tc.number));
            EXPECT_TRUE(reply.errorText().startsWith(QString::number(tc.number) + QLatin1Char(':'))) << "the text keeps it first";
            try {
                c.callAndWait(tc.call);
                ADD_FAILURE() << "no error";
            } catch (const client::ClientError& e) {
                EXPECT_EQ(e.number(), tc.number);
            }
        }
    }
}

// Catches post traffic invisible on the bus: a message sent straight to the
// server is announced there too, after the receivers, with their changes.
TEST_F(SessionObjectTest, AListenerOnTheBusSeesPostMessagesSentDirectly)
{
    QProcess monitor;
    endWithTheTest(monitor);
    monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), address_,
                                                   QStringLiteral("type='signal',interface='qv_Runtime.Session',member='Posted'")});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    // dbus-monitor says it is listening by losing its own name.
    ASSERT_FALSE(waitForLine(&monitor, QStringLiteral("member=NameLost")).isEmpty());

    auto c = client();
    client::Post sender(c);
    ASSERT_EQ(c.route(), client::Connection::Route::Direct);
    sender.onPostReceive([](PostMessage& m) { m.sDB_IDList = QStringLiteral("geändert"); });
    PostMessage m;
    m.lMessageID = 4712;
    sender.PostSend(m);

    EXPECT_FALSE(waitForLine(&monitor, QStringLiteral("member=Posted")).isEmpty());
    EXPECT_FALSE(waitForLine(&monitor, QStringLiteral("int32 4712")).isEmpty());
    EXPECT_FALSE(waitForLine(&monitor, QStringLiteral("string \"geändert\"")).isEmpty()) << "the fields as the receivers left them";
    monitor.kill();
    monitor.waitForFinished(5000);
}
