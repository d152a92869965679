#pragma once
// The main() of a whole-process benchmark: a Qt application, the run, and
// what went wrong on stderr (exit status 1).

#include "qv/ClientError.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace bench {

template <typename Run>
int benchmarkMain(int argc, char* argv[], const char* name, Run&& run)
{
    QCoreApplication app(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const qv::client::ClientError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", name, qPrintable(e.name()), qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}

}  // namespace bench
