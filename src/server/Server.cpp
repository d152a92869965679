#include "server/Server.h"

#include "automation/Wire.h"
#include "automation/classes/Classes.h"
#include "automation/server/BusEndpoint.h"
#include "automation/server/EventRaiser.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/Services.h"
#include "config/Settings.h"
#include "db/DatabaseConstants.h"
#include "dialogs/SkinOnly.h"
#include "meter/MeterRegistry.h"
#include "server/LoadedWindows.h"
#include "platform/QtWindowOwner.h"
#include "platform/SqlCipherEngine.h"
#include "trace/ProgDebug.h"
#include "translation/FormTranslation.h"
#include "translation/LanguageDatabase.h"
#include "translation/TextTranslation.h"
#include "util/FileProbe.h"
#include "util/Funktionen32.h"
#include "automation/server/ClientErrorObject.h"
#include "errors/EmwErrorReporter.h"
#include "errors/ErrorMessageService.h"
#include "platform/QtMessageBox.h"
#include "post/PostBus.h"
#include "server/ProcessState.h"
#include "server/ServerLifetime.h"
#include "server/StartUp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>

namespace qv {

namespace {
const QString kServiceName = QStringLiteral("qv_Runtime.Server");
constexpr int kStartupGraceMs = 30000;
}  // namespace

QString serverExeName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

struct Server::Parts {
    QDBusConnection bus = QDBusConnection::sessionBus();
    platform::QtMessageBox messageBox;
    // What every message of the error service is shown with: the clients'
    // qv_Fehler objects and the settings read's own reports (EMW). Filled in
    // by wireErrorMessages once the parts it names exist.
    errors::ErrorMessageEnvironment errorEnvironment{messageBox};
    errors::EmwErrorReporter errorReporter{errorEnvironment};
    // The settings read reports its failures with a translated text; the
    // translation reads its own settings through it, hence the late binding.
    Settings settings{[] { return processState().gsIniDatei; }, errorReporter,
                      [this](const QString& text) { return texts.TRT(text); }};
    PostBus post;
    platform::SqlCipherEngine databaseEngine;
    db::DatabaseConstants databases{databaseEngine, trace::processTrace(), &settings};
    LinuxFileProbe fileProbe;
    Funktionen32 files{settings, processState(), messageBox, fileProbe};
    platform::QtWindowOwner windowOwner;
    translation::LanguageDatabase language{settings, databaseEngine, databases, messageBox, processState()};
    translation::TextTranslation texts{language};
    translation::FormTranslation forms{language, texts};
    MeterRegistry meters;
    LoadedWindows windows;
    modSkinOnly skin{settings, messageBox, files, processState(), serverExeName()};
    Services services;
    ObjectTable objects{services};
    EventRaiser events{bus, objects};
    ClientObjectReader clientObjects{bus};
    BusEndpoint endpoint{bus, objects, services};
};

namespace {

// The environment of the error service, in one place. No splash window
// exists yet, so there is nothing to close.
void wireErrorMessages(errors::ErrorMessageEnvironment& env, const MeterRegistry& meters, translation::TextTranslation& texts)
{
    env.progressWindows = &meters;
    env.TRT = [&texts](const QString& text) { return texts.TRT(text); };
    env.closeSplash = {};
    // Code that set a busy pointer may have set it more than once.
    env.resetMousePointer = [] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    env.processEvents = [] { QCoreApplication::processEvents(); };
}

}  // namespace

Server::Server() : parts_(std::make_unique<Parts>())
{
    wire::registerTypes();
    Parts& p = *parts_;
    wireErrorMessages(p.errorEnvironment, p.meters, p.texts);
    p.services = Services{&p.settings, &p.messageBox, &p.errorReporter, &p.post, &p.objects, &p.events,
                          &p.databaseEngine, &p.databases, &p.files, &p.windowOwner, &p.texts, &p.forms,
                          &p.meters, &p.windows, &p.skin};
    p.services.errorMessages = &p.errorEnvironment;
    p.services.clientObjects = &p.clientObjects;
    trace::useSettingsForTrace(&p.settings);
    registerPublicClasses(p.objects);
}

Server::~Server() = default;

int Server::run()
{
    Parts& p = *parts_;
    if (!p.bus.isConnected()) {
        std::fprintf(stderr, "qv_Runtime: no session bus: %s\n", qPrintable(p.bus.lastError().message()));
        return 1;
    }
    runStartUp(p.settings, processState());

    if (!p.endpoint.registerOnBus()) {
        std::fprintf(stderr, "qv_Runtime: cannot register the object tree on the bus\n");
        return 1;
    }
    const auto owner = p.bus.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                                          QDBusConnectionInterface::DontAllowReplacement);
    if (owner.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "qv_Runtime: the bus name %s is taken: another server runs in this session\n", qPrintable(kServiceName));
        return 1;
    }
    ServerLifetime lifetime(p.bus, kServiceName, p.objects, p.windows, kStartupGraceMs);
    QObject::connect(&lifetime, &ServerLifetime::finished, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

}  // namespace qv
