// qv_Runtime: the suite's per-user automation server on the D-Bus session bus.
// Started by the bus on the first request; ends when no client holds an
// object and none of its windows is loaded.

#include "server/CommandLine.h"
#include "server/DisplayPlatform.h"
#include "server/JournalLog.h"
#include "server/Server.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace {
Q_LOGGING_CATEGORY(lcServer, "qv.server", QtInfoMsg)
}

int main(int argc, char* argv[])
{
    if (const auto answered = qv::answerCommandLine(argc, argv))
        return *answered;
    qv::logToJournalWhenStderrIsIt();

    // A machine without a display still serves everything (its windows are
    // then drawn off screen); a Wayland session's windows go through
    // XWayland where there is one.
    const QByteArray platform = qv::chosenPlatform([](const char* name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qv_Runtime"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qCInfo(lcServer) << "windows run natively on Wayland (no XWayland display): where they open, and whether"
                            " they stay on top, is left to the compositor";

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
