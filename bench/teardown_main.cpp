// teardown: a client holding N qv_Misc objects leaves the bus; how long
// until the server has released them all (another client asks the server
// which classes have objects until qv_Misc is gone), for several N, against
// a plain property read measured in the same run. The time per object stays
// flat when the release is linear in N.
//
// Usage: teardown [--server PATH] [--batches N] [--objects N]  (the largest N)

#include "Main.h"
#include "Options.h"
#include "PrivateBus.h"
#include "Timing.h"

#include "automation/BusNames.h"
#include "qv/Proxies.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QElapsedTimer>

#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace bench;

namespace {

struct Options : CommonOptions {
    int objects = 10000;

    explicit Options(const QStringList& args) { parse(args, {{"--objects", &objects}}); }
};

// Creates `n` qv_Misc objects for a connection of its own, many calls in
// flight at a time, and returns that connection.
QDBusConnection holderOf(PrivateBus& bus, int n, const QString& name)
{
    QDBusConnection holder = bus.connect(name);
    constexpr int kInFlight = 100;  // under the bench bus's limit of pending replies
    for (int done = 0; done < n;) {
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < kInFlight && done + i < n; ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall(qv::busname::Service, qv::busname::RootPath,
                                                            qv::busname::FactoryInterface, QStringLiteral("CreateObject"));
            m << QStringLiteral("qv_Runtime.qv_Misc");
            calls.push_back(holder.asyncCall(m));
        }
        for (auto& c : calls) {
            c.waitForFinished();
            if (c.isError())
                throw std::runtime_error("CreateObject failed: " + c.error().message().toStdString());
        }
        done += static_cast<int>(calls.size());
    }
    return holder;
}

// The root's introspection lists the classes that have objects.
QString classesWithObjects(QDBusConnection& bus)
{
    const QDBusMessage m = QDBusMessage::createMethodCall(qv::busname::Service, qv::busname::RootPath,
                                                          QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                          QStringLiteral("Introspect"));
    return bus.call(m).arguments().value(0).toString();
}

int run(const Options& o)
{
    PrivateBus bus(o.server);
    bus.printHeading("teardown");
    qv::client::Connection observer = bus.client();
    QDBusConnection observerBus = bus.connect(QStringLiteral("bench-observer"));
    qv::client::User user(observer);
    auto readGet = [&] { user.handle().get(QStringLiteral("lUserId")); };
    BatchTimes get;
    for (int b = 0; b < o.batches; ++b)
        get.add(timeBatch(200, readGet));

    std::printf("  a holder with N qv_Misc objects disconnects; timed until the server lists no qv_Misc any more; "
                "median of %d rounds\n", o.batches);
    for (int n = o.objects / 8; n <= o.objects; n *= 2) {
        BatchTimes waited;
        for (int b = 0; b < o.batches; ++b) {
            const QString holder = holderOf(bus, n, QStringLiteral("bench-holder-%1-%2").arg(n).arg(b)).name();
            QElapsedTimer clock;
            clock.start();
            QDBusConnection::disconnectFromBus(holder);  // no QDBusConnection of it is left: it closes now
            while (classesWithObjects(observerBus).contains(QLatin1String("qv_Misc")))
                ;
            waited.add(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
        }
        std::printf("RESULT teardown of %d objects: all released after %.0f us (%.2f us per object) | baseline "
                    "Properties.Get round trip: %.1f us | ratio %.0f\n",
                    n, waited.median(), waited.median() / n, get.median(), waited.median() / get.median());
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    return benchmarkMain(argc, argv, "teardown", [](const QStringList& args) { return run(Options(args)); });
}
