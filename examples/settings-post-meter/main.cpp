// What an application does with qv_Runtime first: read a setting, pass a
// post message round, drive a progress meter. Prints one line per step and
// exits 0 when every step gave what it should.

#include <qv/ClientError.h>
#include <qv/Connection.h>
#include <qv/Proxies.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

bool check(bool ok, const char* step)
{
    std::printf("%s: %s\n", step, ok ? "ok" : "FAILED");
    return ok;
}

int run()
{
    qv::client::Connection bus;
    bool ok = true;

    // Literals straight into the members that read and write settings.
    qv::client::Misc misc(bus);
    misc.Vestwin_Schreiben("Example", "Greeting", qv::Variant::string(QStringLiteral("Grüß Gott")));
    const QString greeting = misc.Vestwin_Eintrag("Example", "Greeting", qv::Variant::string(QString())).toText();
    ok &= check(greeting == QStringLiteral("Grüß Gott"), "settings");

    // A receiver changes the message; the sender gets it back changed.
    qv::client::Post sender(bus);
    qv::client::Post receiver(bus);
    receiver.onPostReceive([](qv::PostMessage& m) { m.lMessageID += 1; });
    qv::PostMessage msg;
    msg.lMessageID = 41;
    sender.PostSend(msg, true);
    ok &= check(msg.lMessageID == 42, "post");

    // A meter from 0 to 10, nobody presses cancel.
    qv::client::Meter meter(bus);
    meter.AllgmeterStart(0, "Example", "Counting", 0, 10);
    bool cancelled = false;
    for (int i = 0; i <= 10 && !cancelled; ++i)
        cancelled = meter.AllgmeterUpdate(i);
    meter.AllgmeterEnd();
    ok &= check(!cancelled, "meter");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return run();
    } catch (const qv::client::ClientError& e) {
        std::printf("failed: %s\n", qPrintable(e.message()));
        return 1;
    }
}
