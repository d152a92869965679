#include "server/Server.h"

#include "automation/classes/Classes.h"
#include "automation/server/BusEndpoint.h"
#include "automation/server/ClientErrorObject.h"
#include "automation/server/EventRaiser.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/Services.h"
#include "automation/Wire.h"
#include "config/Settings.h"
#include "config/StartUp.h"
#include "core/ProcessState.h"
#include "db/DatabaseConstants.h"
#include "dialogs/SkinOnly.h"
#include "errors/EmwErrorReporter.h"
#include "errors/ErrorMessageService.h"
#include "meter/MeterRegistry.h"
#include "platform/posix/LinuxFileProbe.h"
#include "platform/qt/QtHourglass.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtMeterWindow.h"
#include "platform/qt/QtWindowOwner.h"
#include "platform/sqlcipher/SqlCipherEngine.h"
#include "post/PostBus.h"
#include "server/LoadedWindows.h"
#include "server/MeterWiring.h"
#include "server/ServerLifetime.h"
#include "trace/ProgDebug.h"
#include "trace/TraceMessages.h"
#include "translation/FormTranslation.h"
#include "translation/LanguageDatabase.h"
#include "translation/TextTranslation.h"
#include "util/Funktionen32.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>

namespace qv {

namespace {
const QString kServiceName = QStringLiteral("qv_Runtime.Server");
constexpr int kStartupGraceMs = 30000;
}  // namespace

// Every part of the server, in the order they depend on each other. This is
// the one place that chooses the adapters (Qt windows, SQLCipher, the POSIX
// file probe) and hands them to the logic.
struct Server::Parts {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ProcessState& state = processState();
    platform::QtMessageBox messageBox;
    platform::QtHourglass hourglass;
    platform::QtWindowOwner windowOwner;
    LinuxFileProbe fileProbe;
    platform::SqlCipherEngine databaseEngine;
    MeterRegistry meters;
    LoadedWindows windows;
    // What every message of the error service is shown with: the clients'
    // qv_Fehler objects and the settings read's own reports (EMW). Filled in
    // by wireErrorMessages once the parts it names exist.
    errors::ErrorMessageEnvironment errorEnvironment{messageBox};
    errors::EmwErrorReporter errorReporter{errorEnvironment};
    // The settings read reports its failures with a translated text; the
    // translation reads its own settings through it, hence the late binding.
    Settings settings{[this] { return state.gsIniDatei; }, errorReporter,
                      [this](const QString& text) { return texts.TRT(text); }};
    PostBus post;
    db::DatabaseConstants databases{databaseEngine, trace::processTrace(), &settings, {}, {}, &hourglass};
    Funktionen32 files{settings, state, messageBox, fileProbe};
    translation::LanguageDatabase language{settings, databaseEngine, databases, messageBox, state};
    translation::TextTranslation texts{language};
    translation::FormTranslation forms{language, texts};
    modSkinOnly skin{settings, messageBox, files, state, serverExeName()};
    MeterEnvironment meterEnvironment =
        qv::meterEnvironment({settings, messageBox, meters, texts, forms, skin, windows});
    Services services{
        .settings = &settings,
        .messageBox = &messageBox,
        .state = &state,
        .post = &post,
        .objects = &objects,
        .events = &events,
        .clientObjects = &clientObjects,
        .errorMessages = &errorEnvironment,
        .meters = &meterEnvironment,
        .makeMeterWindow = [this] { return std::make_unique<platform::QtMeterWindow>(&windowOwner); },
    };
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
    env.resetMousePointer = [] { platform::QtHourglass::resetMousePointer(); };
    env.processEvents = [] { QCoreApplication::processEvents(); };
}

}  // namespace

Server::Server() : parts_(std::make_unique<Parts>())
{
    wire::registerTypes();
    Parts& p = *parts_;
    wireErrorMessages(p.errorEnvironment, p.meters, p.texts);
    trace::useSettingsForTrace(&p.settings);
    trace::forwardWarningsToTrace(&trace::processTrace());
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
    runStartUp(p.settings, p.state);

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
