// A second server process for the trace tests: writes trace lines through
// the process trace, as the server does, into the trace file its settings
// (QV_WINDIR/ZELscript.INI) name.
//
//   qv_trace_writer <count> <text>
//
// Writes "<text> <i>" for i = 1..count. Exit code 0, 2 on bad usage.

#include "trace/ProgDebug.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <count> <text>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qv_Runtime"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.7"));
    const int count = std::atoi(argv[1]);
    const QString text = QString::fromLocal8Bit(argv[2]);
    for (int i = 1; i <= count; ++i)
        qv::ProgDebug_Text(0, text + QLatin1Char(' ') + QString::number(i));
    return 0;
}
