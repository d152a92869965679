// bench_post_receiver N: a client process for the post benchmarks. Connects
// to the session bus (DBUS_SESSION_BUS_ADDRESS), creates N qv_Post objects
// whose PostReceive handlers add 1 to lMessageID (so the sender can count
// the deliveries in the message it gets back), prints "ready N" and serves
// until its standard input closes; then prints "received <count>".
// With N = 0 it is a bare QCoreApplication with a bus connection: the
// baseline for start-up time and memory of a trivial bus client.

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    quint64 received = 0;
    qv::client::Connection bus;
    std::vector<std::unique_ptr<qv::client::Post>> posts;
    try {
        for (int i = 0; i < count; ++i) {
            posts.push_back(std::make_unique<qv::client::Post>(bus));
            posts.back()->onPostReceive([&received](qv::PostMessage& m) {
                m.lMessageID += 1;
                ++received;
            });
        }
    } catch (const qv::client::ClientError& e) {
        std::fprintf(stderr, "bench_post_receiver: %s: %s\n", qPrintable(e.name()), qPrintable(e.message()));
        return 1;
    }
    std::printf("ready %d\n", count);
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
            QCoreApplication::quit();
    });
    const int rc = QCoreApplication::exec();
    std::printf("received %llu\n", static_cast<unsigned long long>(received));
    std::fflush(stdout);
    return rc;
}
