// qv_Fehler on a real display in German (Xvfb, the server under
// LANG=de_DE.UTF-8): clients hand over error objects they export themselves,
// the server reads them late-bound while the client waits in its call, and
// shows the message; the boxes are read and answered through AT-SPI as a
// screen reader would.

#include "DisplayFixture.h"

#include "automation/qtdbus/QtWire.h"
#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <functional>
#include <ostream>

using namespace qv;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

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

class ErrorServiceTest : public DisplayFixture {
protected:
    // German buttons, as on the suite's machines.
    ErrorServiceTest() : DisplayFixture(true, QStringLiteral("de_DE.UTF-8")) {}

    // Starts EMI, EMW or ErrorMsg without waiting: a box holds back the reply.
    QDBusPendingCall startMessage(client::Connection& c, const client::Fehler& f, const char* method, const ObjectRef& oErr,
                                  const QString& text = {})
    {
        const client::ObjectHandle& h = f.handle();
        QDBusMessage m = QDBusMessage::createMethodCall(h.service(), h.path(), h.interface().busName(), QLatin1String(method));
        m.setArguments({qtdbus::toArgument(Variant::object(oErr), iface::ParamType::Object), text, QString()});
        return c.bus().asyncCall(m, 60000);
    }
    // The reply once it came, serving our exported objects meanwhile (an
    // invalid message after the timeout).
    QDBusMessage replyOf(QDBusPendingCall& call, int timeoutMs = 10000)
    {
        return waitUntil([&] { return call.isFinished(); }, timeoutMs) ? call.reply() : QDBusMessage();
    }
    std::int32_t resultOf(QDBusPendingCall& call)
    {
        const QDBusMessage reply = replyOf(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).toInt();
    }
};

// ---- EMI through a real client process (qvctl) ------------------------------

struct EmiRow {
    int number;
    QString description;
    QString text;           // as the box shows it
    QString defaultButton;  // Retry for errors a repetition may cure
    QString press;
    QString printed;        // qvctl's line: the button and its result
};

void PrintTo(const EmiRow& r, std::ostream* os) { *os << "error " << r.number; }

class ErrorServiceEmiTest : public ErrorServiceTest, public ::testing::WithParamInterface<EmiRow> {};

// Catches: Number or Description not read from the client's object (or read
// as something else), a wrong sign position, English buttons (Qt's own
// translations not loaded), the retry mark not moving the default button,
// and a result that is not the pressed button's.
TEST_P(ErrorServiceEmiTest, ShowsNumberAndDescriptionWithGermanButtonsAndReturnsThePressedOne)
{
    const EmiRow row = GetParam();
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QString::number(row.number), QStringLiteral("--description"),
                                  row.description, QStringLiteral("--title"), QStringLiteral("Kalkulation")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, row.text);
    EXPECT_EQ(sorted(box->buttons), QStringList({"Abbrechen", "Ignorieren", "Wiederholen"}));
    EXPECT_EQ(box->defaultButton, row.defaultButton);
    EXPECT_FALSE(display_.waitForWindow(QStringLiteral("Kalkulation")).isEmpty()) << "the caller's title";

    ASSERT_TRUE(display_.press(row.press));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), row.printed);
    ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }));
    EXPECT_EQ(qvctl->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorService, ErrorServiceEmiTest,
    ::testing::Values(EmiRow{53, "Datei fehlt", "Fehler:  53 Datei fehlt ", "Abbrechen", "Ignorieren", "Ignore (5)"},
                      EmiRow{3186, "Satz gesperrt", "Fehler:  3186 Satz gesperrt ", "Wiederholen", "Wiederholen", "Retry (4)"},
                      EmiRow{-8194, "Zugriff", "Fehler: -8194 Zugriff ", "Wiederholen", "Abbrechen", "Abort (3)"}));

// Catches: EMW showing the description instead of the catalogue text, the
// caller's detail lines lost, Ignore offered, and Cancel not being Cancel.
TEST_F(ErrorServiceTest, EmwShowsTheCatalogueTextWithTheCallersLinesBelow)
{
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QStringLiteral("3197"), QStringLiteral("--description"),
                                  QStringLiteral("not shown"), QStringLiteral("--text"), QStringLiteral("\nBeleg 4711"),
                                  QStringLiteral("--style"), QStringLiteral("emw")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: 3197\nDaten wurden inzwischen geändert\nLetzte Speicherung überprüfen!\nBeleg 4711"));
    EXPECT_EQ(sorted(box->buttons), QStringList({"Abbrechen", "Wiederholen"}));
    EXPECT_EQ(box->defaultButton, QStringLiteral("Wiederholen"));
    ASSERT_TRUE(display_.press(QStringLiteral("Abbrechen")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), QStringLiteral("Cancel (2)"));
}

// Catches: a client's negative error number taken for the server's own
// pending error ("Keine Sätze vorhanden" instead of the client's message).
TEST_F(ErrorServiceTest, ErrorMsgOfAClientShowsItsOwnErrorEvenForNegativeNumbers)
{
    QProcess* qvctl = startQvctl({QStringLiteral("error"), QStringLiteral("-1"), QStringLiteral("--description"),
                                  QStringLiteral("Liste leer"), QStringLiteral("--style"), QStringLiteral("msg")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: -1\nListe leer"));
    EXPECT_EQ(box->buttons, QStringList({"OK"}));
    ASSERT_TRUE(display_.press(QStringLiteral("OK")));
    EXPECT_EQ(waitForLine(qvctl, QStringLiteral("(")), QStringLiteral("OK (1)"));
}

// ---- in-process clients ---------------------------------------------------

// Catches: the switch not being one-shot, being shared between objects, or
// a suppressed message still opening a window or answering anything but 1.
TEST_F(ErrorServiceTest, NoVisibleNextMsgHoldsBackExactlyOneMessageOfItsObject)
{
    auto c = client();
    client::ErrorValue err(c, 53, QStringLiteral("Datei fehlt"));
    client::Fehler held(c), other(c);
    held.setNoVisibleNextMsg(true);
    EXPECT_TRUE(held.NoVisibleNextMsg());

    QDBusPendingCall otherCall = startMessage(c, other, "EMI", err);
    ASSERT_TRUE(display_.waitForMessageBox()) << "the other object shows its message";
    ASSERT_TRUE(display_.press(QStringLiteral("Ignorieren")));
    EXPECT_EQ(resultOf(otherCall), 5);

    QDBusPendingCall heldCall = startMessage(c, held, "EMI", err);
    EXPECT_EQ(resultOf(heldCall), 1);
    EXPECT_TRUE(display_.messageBoxes().empty());
    EXPECT_FALSE(held.NoVisibleNextMsg());

    QDBusPendingCall again = startMessage(c, held, "EMI", err);
    ASSERT_TRUE(display_.waitForMessageBox()) << "only one message was held back";
    ASSERT_TRUE(display_.press(QStringLiteral("Wiederholen")));
    EXPECT_EQ(resultOf(again), 4);
}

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

// Catches: a client's text of any length reaching the box whole (the server
// must not hold or lay out megabytes because a client sent them).
TEST_F(ErrorServiceTest, AHugeDescriptionIsCutBeforeItIsShown)
{
    auto c = client();
    client::Fehler fehler(c);
    const QString huge(1000000, QLatin1Char('x'));
    client::ErrorValue err(c, 3001, huge);  // 3001 is not listed: EMW shows the description
    QDBusPendingCall call = startMessage(c, fehler, "EMW", err);
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler: 3001\n") + huge.left(65536));
    ASSERT_TRUE(display_.press(QStringLiteral("Abbrechen")));
    EXPECT_EQ(resultOf(call), 2);
}
