// qv_Runtime: the suite's per-user automation server on the D-Bus session bus.
// Started by the bus on the first request; ends when no client holds an
// object and none of its windows is loaded.

#include "server/Server.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A machine without a display still serves everything; its windows are
    // then drawn off screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qv_Runtime"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    qv::Server server;
    return server.run();
}
