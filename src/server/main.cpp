// qv_Runtime: the suite's per-user automation server on the D-Bus session bus.
// Started by the bus on the first request; ends when no client holds an
// object and none of its windows is loaded.

#include "server/CommandLine.h"
#include "server/JournalLog.h"
#include "server/Server.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    if (const auto answered = qv::answerCommandLine(argc, argv))
        return *answered;
    qv::logToJournalWhenStderrIsIt();

    // A machine without a display still serves everything; its windows are
    // then drawn off screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qv_Runtime"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts (the buttons of a message box: "Wiederholen",
    // "Abbrechen") in the language of the system; without a translation for
    // it they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    qv::Server server;
    return server.run();
}
