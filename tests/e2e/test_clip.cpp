// The shared clipboard between real client processes: fields and live
// objects passed through an area, the references that keep a server object
// alive, a client's own object leaving with its client, and the desktop's
// clipboard as other X11 programs see it.

#include "DisplayFixture.h"

#include "automation/BusNames.h"
#include "qv/ClientError.h"
#include "qv/ClientValue.h"
#include "qv/Proxies.h"
#include "support/RequiredTools.h"

#include <QDBusMessage>
#include <QStandardPaths>

using namespace qv;
using client::Clip;

namespace {

const QChar S = Clip::kIdSeparator;

// The error name of a property read on `path` by `bus`, "" when it worked.
QString readFailure(QDBusConnection& bus, const QString& service, const QString& path)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, busname::Properties, QStringLiteral("Get"));
    get << QStringLiteral("qv_Runtime._qv_Meter") << QStringLiteral("lEnd");
    const QDBusMessage reply = bus.call(get);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

// Those of `paths` that still name an object. Introspection lists only the
// caller's own objects, so a stranger (`bus`) tells by the refusal of a read:
// access denied while the object lives, unknown once it is gone.
QStringList liveObjects(QDBusConnection& bus, const QStringList& paths)
{
    QStringList out;
    for (const QString& path : paths)
        if (readFailure(bus, busname::Service, path) != QLatin1String(buserror::UnknownObject))
            out << path;
    return out;
}

int automationNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const client::ClientError& e) {
        return e.message().section(QLatin1Char(':'), 0, 0).toInt();
    }
    return 0;
}

}  // namespace

// Objects in the areas are named by bus names: the clients here are on the
// bus (direct clients share the areas too, see the peer connection tests).
class ClipBusTest : public BusFixture {
protected:
    client::Connection::Route route() const override { return client::Connection::Route::Bus; }
};

TEST_F(ClipBusTest, FieldsAndALiveObjectPassFromOneProcessToAnother)
{
    // The areas live as long as the server, and the server as long as a
    // client holds an object: b's qv_Clip keeps it while qvctl comes and goes.
    auto b = client();
    Clip clip(b);
    const QString ids = QString(S) + QStringLiteral("12") + S + QStringLiteral("13") + S;
    QString out;
    ASSERT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("set"), QStringLiteral("post"), QStringLiteral("--modul"),
                        QStringLiteral("Kalkulation"), QStringLiteral("--ids"), ids, QStringLiteral("--sql"),
                        QStringLiteral("SELECT * FROM LV WHERE ID IN (12, 13)"), QStringLiteral("--file"),
                        QStringLiteral("/srv/projekte/Halle 3.lv"), QStringLiteral("--object"), QStringLiteral("qv_Meter")},
                       &out),
              0);
    // "oObject: <bus name> <path>"; the storing process has ended since.
    const QStringList made = out.trimmed().section(QStringLiteral(": "), 1).split(QLatin1Char(' '));
    ASSERT_EQ(made.size(), 2) << qPrintable(out);

    EXPECT_EQ(clip.GetData(Clip::QV_CLIP_STORAGE_POST), QStringLiteral("Kalkulation"));
    EXPECT_EQ(clip.sIDList(), ids);
    EXPECT_EQ(clip.lIDCount(), 2);
    EXPECT_EQ(clip.sSQL(), QStringLiteral("SELECT * FROM LV WHERE ID IN (12, 13)"));
    EXPECT_EQ(clip.sFile(), QStringLiteral("/srv/projekte/Halle 3.lv"));

    // The fetched object is this client's to call, with a reference of its own.
    Clip::StoredObject meter = clip.oObject();
    ASSERT_TRUE(meter.server.isValid());
    EXPECT_EQ(meter.ref.path, made[1]);
    meter.server.set(QStringLiteral("lEnd"), Variant::longValue(77));
    EXPECT_EQ(meter.server.get(QStringLiteral("lEnd")).toLong(), 77);

    // A client that was never handed the object may not call it.
    auto c = client();
    EXPECT_EQ(readFailure(bus(), meter.ref.service, meter.ref.path), QString(buserror::AccessDenied));

    // Cleared from the area, dropped from the field, released by the client:
    // nothing holds it any more, and it is gone.
    clip.Clear(Clip::QV_CLIP_STORAGE_ALL);
    EXPECT_EQ(meter.server.get(QStringLiteral("lEnd")).toLong(), 77) << "the client's own reference keeps it";
    clip.setOObject(ObjectRef{});
    meter = {};
    EXPECT_TRUE(waitUntil([&] { return readFailure(bus(), made[0], made[1]) == QString(buserror::UnknownObject); }));
}

TEST_F(ClipBusTest, AStoredObjectOutlivesTheStoringClipAndItsClient)
{
    auto a = client();
    auto b = client();
    QString service, path;
    {
        client::Meter meter(a);
        meter.setLEnd(5);
        Clip storing(a);
        storing.setOObject(meter.handle());
        storing.SetData(Clip::QV_CLIP_STORAGE_EXT);
        service = meter.handle().service();
        path = meter.handle().path();
    }
    // Client a released its meter and its qv_Clip; the area alone holds it.
    Clip fetching(b);
    fetching.GetData(Clip::QV_CLIP_STORAGE_EXT);
    const Clip::StoredObject got = fetching.oObject();
    EXPECT_EQ(got.ref, (ObjectRef{service, path}));
    ASSERT_TRUE(got.server.isValid());
    EXPECT_EQ(got.server.get(QStringLiteral("lEnd")).toLong(), 5);
}

TEST_F(ClipBusTest, OnlyObjectsTheClientHoldsCanBeStored)
{
    auto a = client();
    auto b = client();
    client::Meter meterOfA(a);
    Clip clip(b);
    // b names a's meter with the server's unique name, and with the well-known name.
    const ObjectRef byUniqueName{meterOfA.handle().service(), meterOfA.handle().path()};
    const ObjectRef byServiceName{QString(busname::Service), meterOfA.handle().path()};
    EXPECT_EQ(automationNumber([&] { clip.setOObject(byUniqueName); }), 70);
    EXPECT_EQ(automationNumber([&] { clip.setOObject(byServiceName); }), 70);
    EXPECT_EQ(automationNumber([&] { clip.setOObject(ObjectRef{byUniqueName.service, QStringLiteral("/qv_Runtime/qv_Meter/999")}); }),
              424);
    EXPECT_TRUE(clip.oObject().ref.isNothing()) << "nothing was stored";

    // Its own object, named by the well-known name, is stored under the unique one.
    Clip own(a);
    own.setOObject(byServiceName);
    EXPECT_EQ(own.oObject().ref, byUniqueName);
}

TEST_F(ClipBusTest, AClientsOwnObjectLeavesTheClipboardWithTheClient)
{
    QString ownerName;
    ObjectRef exported;
    {
        client::Connection owner = client();
        ownerName = owner.ownName();
        client::ErrorValue err(owner, 53, QStringLiteral("Datei nicht gefunden"));
        exported = err.ref();
        Clip storing(owner);
        storing.setOObject(exported);
        storing.SetData(Clip::QV_CLIP_STORAGE_OLE);

        auto b = client();
        Clip reader(b);
        reader.GetData(Clip::QV_CLIP_STORAGE_OLE);
        const Clip::StoredObject got = reader.oObject();
        EXPECT_EQ(got.ref, exported);
        EXPECT_EQ(got.ref.service, ownerName);
        EXPECT_FALSE(got.server.isValid()) << "a client's object is not the server's";
    }

    auto b = client();
    Clip reader(b);
    EXPECT_TRUE(waitUntil([&] {
        reader.GetData(Clip::QV_CLIP_STORAGE_OLE);
        return reader.oObject().ref.isNothing();
    }));
}

// Catches qv_Clip objects whose oObject holds themselves or each other
// living on after their client released them: a client repeating that
// grows the server without bound.
TEST_F(ClipBusTest, ClipsHoldingThemselvesGoWhenTheirClientLetsGo)
{
    auto a = client();
    qint64 pid = 0;
    {
        client::Misc keepsTheServer(a);
        pid = serverPid();
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            Clip self(a);
            self.setOObject(self.handle());
            paths << self.handle().path();
        }
        {
            Clip first(a);
            Clip second(a);
            first.setOObject(second.handle());
            second.setOObject(first.handle());
            paths << first.handle().path() << second.handle().path();
        }
        EXPECT_TRUE(waitUntil([&] { return liveObjects(bus(), paths).isEmpty(); }))
            << qPrintable(liveObjects(bus(), paths).join(QLatin1Char(' ')));
    }
    EXPECT_TRUE(waitForExit(pid));
}

TEST_F(ClipBusTest, QvctlClipCommandsReportBadAreasAndCountLists)
{
    QString out, err;
    EXPECT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("count"), QStringLiteral(";4;0;x;5;"), QStringLiteral("--separator"),
                        QStringLiteral(";")},
                       &out),
              0);
    EXPECT_EQ(out.trimmed(), QStringLiteral("2"));
    for (const char* bad : {"5", "-1"}) {
        EXPECT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("set"), QLatin1String(bad)}, nullptr, &err), 1);
        EXPECT_TRUE(err.contains(QStringLiteral("9: Subscript out of range"))) << qPrintable(err);
    }
    EXPECT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("get"), QStringLiteral("all")}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("9: "))) << qPrintable(err);
    EXPECT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("get"), QStringLiteral("somewhere")}, nullptr, &err), 2);
}

// The desktop's clipboard is the X11 CLIPBOARD selection of the server's
// display: xclip reads and replaces it as any other program would.
class DesktopClipboardTest : public DisplayFixture {
protected:
    DesktopClipboardTest() : DisplayFixture(false) {}

    void SetUp() override
    {
        DisplayFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QV_REQUIRE_TOOLS(QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty() ? QStringList{QStringLiteral("xclip")}
                                                                                         : QStringList{});
    }

    QProcessEnvironment xEnvironment() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display_.display());
        return e;
    }
    QString readWithXclip()
    {
        QProcess p;
        p.setProcessEnvironment(xEnvironment());
        p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // xclip owns the clipboard with `text` until it is killed or another
    // program takes the clipboard.
    std::unique_ptr<QProcess> ownWithXclip(const QString& text)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(xEnvironment());
        p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                           QStringLiteral("-i")});
        p->write(text.toUtf8());
        p->closeWriteChannel();
        EXPECT_TRUE(waitUntil([&] { return readWithXclip() == text; })) << "xclip never took the clipboard with " << qPrintable(text);
        return p;
    }
    bool like()
    {
        return runQvctl({QStringLiteral("clip"), QStringLiteral("like")}) == 0;
    }
};

TEST_F(DesktopClipboardTest, BeforeAnyTextItIsLikeExactlyWhenTheClipboardIsEmpty)
{
    auto owner = ownWithXclip(QStringLiteral("from another program"));
    EXPECT_FALSE(like());
    // The program that owned the clipboard exits: the clipboard is empty.
    owner->kill();
    owner->waitForFinished(5000);
    EXPECT_TRUE(like());
}

TEST_F(DesktopClipboardTest, TheServerKeepsTheTextAfterTheClientHasGone)
{
    const QString head(200, QLatin1Char('x'));
    const QString text = head + QString(100, QLatin1Char('y'));
    ASSERT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("text"), text}), 0);
    const qint64 pid = serverPid();
    // That qvctl has exited and no client holds an object: the server stays
    // while it owns the clipboard, and hands the text out.
    EXPECT_EQ(readWithXclip(), text);
    EXPECT_TRUE(like());
    EXPECT_EQ(serverPid(), pid);

    {
        auto c = client();
        client::Misc keepsTheServer(c);
        auto sameHead = ownWithXclip(head + QStringLiteral("another tail"));
        EXPECT_TRUE(like()) << "only the first 200 characters are compared";
        auto other = ownWithXclip(QStringLiteral("something else"));
        EXPECT_FALSE(like());
        other->kill();
        other->waitForFinished(5000);
        EXPECT_FALSE(like()) << "an empty clipboard is not the text put there";
        EXPECT_EQ(serverPid(), pid);
    }
    // Another program took the clipboard over: nothing keeps the server.
    EXPECT_TRUE(waitForExit(pid));
}
