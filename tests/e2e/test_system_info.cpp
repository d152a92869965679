// qv_SystemInfo through the bus: the system locale of the server's system
// root, whatever the server's or the client's own LANG and LC_* say, and the
// two Variant items as text on the wire.

#include "BusFixture.h"

#include "qv/Proxies.h"
#include "support/RequiredTools.h"
#include "support/SystemLocaleRoot.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

#include <sys/stat.h>

using namespace qv;

namespace {

// Expected stdout of `qvctl locale`: one "Item: value" line per item in this order, each ending in
// a newline, compared whole as UTF-8.
const char kGermanLines[] =
    "Zeitformat: HH:mm:ss\n"
    "ZeitFormatTrennzeichen: :\n"
    "DatumLangesDatumsformat: dddd, d. MMMM yyyy\n"
    "DatumKurzesDatumsformat: dd.MM.yyyy\n"
    "DatumTrennzeichen: .\n"
    "WaerungStellenZifferngruppierung: 3;0\n"
    "WaerungNachkommastellen: 2\n"
    "WaerungTausenderTrennzeichen: .\n"
    "WaerungDezimalTrennzeichen: ,\n"
    "WaerungseinheitNational: €\n"
    "WaerungseinheitInternational: EUR\n";

// A server whose system is German while its own environment speaks US
// English.
class SystemInfoBus : public BusFixture {
protected:
    // The locale root is compiled and configured before BusFixture::SetUp runs, so it is ready
    // when the base fixture does its own setup.
    void SetUp() override
    {
        // An empty list means nothing is missing; otherwise localedef is named as the required
        // tool.
        QV_REQUIRE_TOOLS(test::SystemLocaleRoot::haveLocaledef() ? QStringList() : QStringList{QStringLiteral("localedef")});
        ASSERT_TRUE(root_.isValid());
        // An empty string means the compile succeeded; any other text fails the assertion and is
        // shown in its message.
        ASSERT_EQ(root_.compile(QStringLiteral("de_DE"), QStringLiteral("de_DE.UTF-8")), QString());
        root_.writeConfiguration(QStringLiteral("etc/locale.conf"), "LANG=\"de_DE.UTF-8\"\n");
        BusFixture::SetUp();
    }
    // Points the server at the test root and its compiled locales, then sets every locale variable
    // to US English, so German answers can only come from the root's configuration.
    void prepareServerEnvironment(QProcessEnvironment& e) override
    {
        e.insert(QStringLiteral("QV_SYSTEM_ROOT"), root_.path());
        e.insert(QStringLiteral("LOCPATH"), root_.localePath());
        for (const char* name : {"LANG", "LC_ALL", "LC_TIME", "LC_MONETARY", "LC_NUMERIC"})
            e.insert(QLatin1String(name), QStringLiteral("en_US.UTF-8"));
    }

    test::SystemLocaleRoot root_;
};

// The (VARTYPE, value) pair of a property as the server sends it.
std::pair<quint16, wire::BusValue> wireValue(client::Connection& c, const client::ObjectHandle& h, const QString& property)
{
    // Properties.Get takes the interface's bus name and the property name, and blocks until the
    // reply arrives.
    const wire::BusMessage reply = c.callAndWait(wire::BusMessage::methodCall(
        h.service(), h.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        {wire::BusValue::string(h.interface().busName()), wire::BusValue::string(property)}));
    // The first reply argument wraps a two-item struct: item 0 is the VARTYPE number, item 1 wraps
    // the value, and both are unwrapped here.
    const wire::BusValue pair = reply.args.value(0).inner();
    return {quint16(pair.items().value(0).toUInt64()), pair.items().value(1).inner()};
}

// Starts reading a property without waiting for the answer.
client::PendingCall startGet(client::Connection& c, const client::ObjectHandle& h, const QString& property)
{
    return c.start(wire::BusMessage::methodCall(h.service(), h.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                QStringLiteral("Get"),
                                                {wire::BusValue::string(h.interface().busName()), wire::BusValue::string(property)}));
}

}  // namespace

TEST_F(SystemInfoBus, TheServersOwnEnvironmentDoesNotMatter)
{
    auto c = client();
    const client::SystemInfo info(c);
    EXPECT_EQ(info.Zeitformat(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(info.DatumLangesDatumsformat(), QStringLiteral("dddd, d. MMMM yyyy"));
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(info.WaerungDezimalTrennzeichen(), QStringLiteral(","));
    EXPECT_EQ(info.WaerungseinheitNational(), QStringLiteral("€"));
}

// Inspects the raw reply, because the proxy's typed getters would hide how the value travels.
TEST_F(SystemInfoBus, TheVariantItemsAreTextOnTheWire)
{
    auto c = client();
    const client::SystemInfo info(c);
    for (const char* property : {"WaerungNachkommastellen", "WaerungStellenZifferngruppierung"}) {
        const auto [vartype, value] = wireValue(c, info.handle(), QLatin1String(property));
        // VARTYPE 8 is the OLE Automation string type.
        EXPECT_EQ(vartype, 8) << property << ": VARTYPE String, not a number";
        EXPECT_EQ(value.kind(), wire::BusValue::Kind::String) << property;
    }
    // Nachkommastellen travels as the text "2" rather than as an integer.
    EXPECT_EQ(wireValue(c, info.handle(), QStringLiteral("WaerungNachkommastellen")).second.text(), QStringLiteral("2"));
    EXPECT_EQ(info.WaerungStellenZifferngruppierung(), Variant::string(QStringLiteral("3;0")));
}

TEST_F(SystemInfoBus, AChangedConfigurationShowsAtTheNextRead)
{
    auto c = client();
    const client::SystemInfo info(c);
    EXPECT_EQ(info.WaerungseinheitInternational(), QStringLiteral("EUR"));
    // LC_MONETARY now names a locale that was never compiled, so the monetary items go empty while
    // date items still follow LANG.
    root_.writeConfiguration(QStringLiteral("etc/locale.conf"), "LANG=de_DE.UTF-8\nLC_MONETARY=xx_YY.UTF-8\n");
    EXPECT_EQ(info.WaerungseinheitInternational(), QString()) << "an unknown locale gives empty text, no error";
    EXPECT_EQ(info.DatumTrennzeichen(), QStringLiteral("."));
}

TEST_F(SystemInfoBus, QvctlPrintsEveryItemWhateverItsOwnLocale)
{
    // Set in the test process so qvctl inherits it, and unset right after both runs so later tests
    // start without it.
    qputenv("LC_ALL", "en_US.UTF-8");
    QString out;
    const int status = runQvctl({QStringLiteral("locale")}, &out);
    QString one;
    // An item name in lower case is still found.
    const int oneStatus = runQvctl({QStringLiteral("locale"), QStringLiteral("datumkurzesdatumsformat")}, &one);
    qunsetenv("LC_ALL");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, QString::fromUtf8(kGermanLines));
    EXPECT_EQ(oneStatus, 0);
    EXPECT_EQ(one, QStringLiteral("dd.MM.yyyy\n"));
    // A partial item name is refused with exit status 2.
    EXPECT_EQ(runQvctl({QStringLiteral("locale"), QStringLiteral("Nachkommastellen")}), 2) << "an unknown item is a usage error";
}

// A FIFO that no process writes to, put in the configuration's place, would
// hold the server in open() and every client with it: it counts as missing,
// so the next candidate names the locale.
TEST_F(SystemInfoBus, AFifoInTheConfigurationsPlaceIsPassedOver)
{
    // The regular file is removed first so that mkfifo can create the FIFO at the same path; 0
    // from mkfifo means success.
    root_.removeConfiguration(QStringLiteral("etc/locale.conf"));
    const QString fifo = root_.configurationPath(QStringLiteral("etc/locale.conf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The next candidate file supplies LANG once the FIFO is passed over.
    root_.writeConfiguration(QStringLiteral("etc/default/locale"), "LANG=de_DE.UTF-8\n");
    auto c = client();
    const client::SystemInfo info(c);
    // Started without waiting and then collected, so that a failure shows the error text or a
    // missing answer instead of blocking.
    const wire::BusMessage reply = replyOf(startGet(c, info.handle(), QStringLiteral("DatumKurzesDatumsformat")));
    ASSERT_EQ(reply.type, wire::BusMessage::Type::Reply) << "no answer: " << qPrintable(reply.errorText());
    EXPECT_EQ(reply.args.value(0).inner().text(), QStringLiteral("dd.MM.yyyy"));
    // A second client checks that the server is still serving others after the FIFO was met.
    auto other = client();
    EXPECT_EQ(client::SystemInfo(other).WaerungseinheitNational(), QStringLiteral("€")) << "another client is served";
}
