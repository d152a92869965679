// qvctl: a command-line client of the qv_Runtime server.

#include "Commands.h"
#include "ExitStatus.h"

#include "qv/ClientError.h"

#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        std::fputs(qvctl::usage(), stdout);
        return args.isEmpty() ? qvctl::kBadInput : qvctl::kDone;
    }
    try {
        return qvctl::run(args);
    } catch (const qv::client::ClientError& e) {
        std::fprintf(stderr, "qvctl: %s: %s\n", qPrintable(e.name()), qPrintable(e.message()));
        return qvctl::kCallFailed;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "qvctl: %s\n", e.what());
        return qvctl::kBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvctl: %s\n", e.what());
        return qvctl::kCallFailed;
    }
}
