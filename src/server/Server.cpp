#include "server/Server.h"

#include "automation/classes/Classes.h"
#include "automation/server/BusEndpoint.h"
#include "automation/server/ClientErrorObject.h"
#include "automation/server/EventRaiser.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/ServerObjectKeeper.h"
#include "automation/server/SessionObject.h"
#include "automation/server/Services.h"
#include "automation/BusNames.h"
#include "automation/sdbus/PeerListener.h"
#include "automation/sdbus/SdBusTransport.h"
#include "clip/ClipAreas.h"
#include "clip/ClipLog.h"
#include "config/Settings.h"
#include "config/SettingsPlaces.h"
#include "config/StartUp.h"
#include "core/IgnoreFailure.h"
#include "core/Tasks.h"
#include "core/ProcessState.h"
#include "db/DatabaseConstants.h"
#include "dialogs/About.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SkinOnly.h"
#include "dialogs/Splash.h"
#include "dialogs/WebShortcuts.h"
#include "dialogs/UnattendedCallers.h"
#include "dialogs/UnattendedMessageBox.h"
#include "errors/EmwErrorReporter.h"
#include "errors/ErrorMessageService.h"
#include "locale/SystemInfo.h"
#include "meter/MeterRegistry.h"
#include "platform/posix/GlibcSystemLocale.h"
#include "platform/posix/LinuxFileProbe.h"
#include "platform/qt/QtAboutWindow.h"
#include "platform/qt/QtHourglass.h"
#include "platform/qt/QtFolderDialog.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtMessageWindow.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/QtMeterWindow.h"
#include "platform/qt/QtSplashWindow.h"
#include "platform/qt/QtSystemClipboard.h"
#include "platform/qt/QtWindowOwner.h"
#include "platform/sqlcipher/SqlCipherEngine.h"
#include "platform/sqlcipher/SqlCipherRegistryStore.h"
#include "post/PostBus.h"
#include "registry/Registry.h"
#include "server/DialogWiring.h"
#include "automation/server/LoadedWindows.h"
#include "server/MeterWiring.h"
#include "automation/server/ServerLifetime.h"
#include "system/CurrentUser.h"
#include "trace/ProgDebug.h"
#include "trace/TraceMessages.h"
#include "translation/FormTranslation.h"
#include "translation/LanguageDatabase.h"
#include "translation/TextTranslation.h"
#include "util/Funktionen32.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace qv {

namespace {

constexpr int kStartupGraceMs = 30000;
// How long the server lingers after its last object went, so that the next
// client of a session (or a script's next command) finds it serving instead
// of ending; QV_RUNTIME_IDLE_GRACE_MS sets it (tests make it short).
constexpr int kIdleGraceMs = 3000;

int idleGraceMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QV_RUNTIME_IDLE_GRACE_MS", &ok);
    return ok && ms >= 0 ? ms : kIdleGraceMs;
}

// Without a display nobody could ever answer a window.
bool unattended() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

std::unique_ptr<MessageBox> makeMessageBox()
{
    if (unattended())
        return std::make_unique<UnattendedMessageBox>();
    return std::make_unique<platform::QtMessageBox>();
}

}  // namespace

// Every part of the server, each after the parts it is built from; the few
// that need each other are joined in wireLateBindings(). This is the one
// place that chooses the adapters (Qt windows, SQLCipher, the POSIX file
// probe) and hands them to the logic.
struct Server::Parts {
    // Waiting tasks whose answers a connection has just read go on before
    // the event loop turns again.
    sdbus::SdBusTransport transport{sdbus::PeerListener::defaultFolder(), &tasks::continueReady};
    ProcessState& state = processState();
    // Without a display nobody can answer a box: its message goes to the log.
    std::unique_ptr<MessageBox> displayMessageBox = makeMessageBox();
    // Nor for a client that said nobody watches it, while the others' boxes show.
    UnattendedCallers unattendedCallers;
    CallerMessageBox callerMessageBox{*displayMessageBox, unattendedCallers,
                                      [this](const QString& client, const QString& text, const QString& title, int style, int answer) {
                                          transport.emitSignal(session::boxAnsweredSignal(client, text, title, style, answer));
                                      }};
    MessageBox& messageBox = callerMessageBox;
    platform::QtHourglass hourglass;
    platform::QtWindowOwner windowOwner;
    LinuxFileProbe fileProbe;
    platform::SqlCipherEngine databaseEngine;
    MeterRegistry meters;
    LoadedWindows windows;
    // What every message of the error service is shown with: the clients'
    // qv_Fehler objects and the settings read's own reports (EMW). Completed
    // by wireLateBindings().
    errors::ErrorMessageEnvironment errorEnvironment{messageBox};
    errors::EmwErrorReporter errorReporter{errorEnvironment};
    // The settings read reports its failures with a translated text; the
    // translation reads its own settings through it, so the translation is
    // reached through a function (see wireLateBindings()).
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
    DialogEnvironment dialogs = qv::dialogEnvironment({settings, messageBox, meters, texts, forms, skin, windows},
                                                      [this, noDisplay = unattended()] { return noDisplay || unattendedCallers.current(); });
    MessageForms messageForms{dialogs, [] { return std::make_unique<platform::QtMessageWindow>(); }};
    platform::QtUrlOpener urlOpener;
    WebShortcuts web{dialogs, messageForms, urlOpener, state.gsWWW};
    platform::QtFolderDialog folderDialog;
    Splash splash{std::make_unique<platform::QtSplashWindow>(), dialogs};
    About about{std::make_unique<platform::QtAboutWindow>(), dialogs};
    // On a desktop the server hands out the text it put on the clipboard, so
    // it stays while it owns the clipboard, as it does while a window is
    // loaded. Without a display nobody else can read it.
    platform::QtSystemClipboard systemClipboard{
        unattended() ? std::function<void(bool)>() : [this](bool owned) { owned ? windows.loaded() : windows.unloaded(); }};
    platform::SqlCipherRegistryStore registryStore{registryStorePath()};
    registry::Registry registry{registryStore, settings, messageBox, [this](const QString& text) { return texts.TRT(text); }};
    GlibcSystemLocale systemLocale;
    SystemInfo systemInfo{systemLocale};

    // The bus side, after the logic: its objects' terminators still reach
    // the logic when the table ends them at exit.
    Services services{
        .settings = &settings,
        .messageBox = &messageBox,
        .state = &state,
        .user = &currentUser(),
        .post = &post,
        .errorMessages = &errorEnvironment,
        .meters = &meterEnvironment,
        .makeMeterWindow = [this] { return std::make_unique<platform::QtMeterWindow>(&windowOwner); },
        .dialogs = &dialogs,
        .messageForms = &messageForms,
        .web = &web,
        .folderDialog = &folderDialog,
        .splash = &splash,
        .about = &about,
        .registry = &registry,
        .systemInfo = &systemInfo,
        .unattendedCallers = &unattendedCallers,
        .posted = [this](const PostMessage& msg) { transport.emitSignal(session::postedSignal(msg)); },
    };
    ObjectTable objects{services};
    EventRaiser events{transport, objects};
    ClientObjectReader clientObjects{transport};
    ServerObjectKeeper clipKeeper{objects, [this] { return transport.uniqueName(); }};
    clip::ClipAreas clipAreas{clipKeeper, systemClipboard, messageBox, [this](const QString& text) { return texts.TRT(text); }};
    BusEndpoint endpoint{transport, objects, services};
    std::unique_ptr<ServerLifetime> lifetime;

    Parts() { wireLateBindings(); }

    // The areas give their objects back while the object table still lives.
    ~Parts() { ignoreFailure(lcClip, "emptying the clipboard areas", [this] { clipAreas.clear(clip::QV_CLIP_STORAGE_ALL); }); }

private:
    // What cannot be handed over at construction because two parts need
    // each other, in one step once every part exists:
    // - the table hands Services to each object it creates, and Services
    //   names the table and what is built on it (events, client objects,
    //   the clipboard areas that keep objects in it);
    // - the error service shows its messages over the meters, in the
    //   translation and closing the splash, while all three report their
    //   own failures through it;
    // - the about window's Internet button opens its address as the web
    //   shortcuts do, which are dialogs themselves.
    // (The settings read's translated reports are the one other loop: the
    // translation reads its settings through Settings, so Settings reaches
    // the translation through a function called only when it reports.)
    void wireLateBindings();
};

void Server::Parts::wireLateBindings()
{
    services.objects = &objects;
    services.events = &events;
    services.clientObjects = &clientObjects;
    services.clipAreas = &clipAreas;
    services.clipKeeper = &clipKeeper;

    errorEnvironment.progressWindows = &meters;
    errorEnvironment.TRT = [this](const QString& text) { return texts.TRT(text); };
    errorEnvironment.closeSplash = [this] { splash.close(); };
    errorEnvironment.resetMousePointer = [] { platform::QtHourglass::resetMousePointer(); };
    errorEnvironment.processEvents = [] { QCoreApplication::processEvents(); };

    dialogs.startBrowser = [this](const QString& address) { web.StartInternetBrowser(QV_WWW_OTHER, address); };
}

Server::Server() : parts_(std::make_unique<Parts>())
{
    Parts& p = *parts_;
    trace::useSettingsForTrace(&p.settings);
    trace::forwardWarningsToTrace(&trace::processTrace());
    registerPublicClasses(p.objects);
    // A client's own objects leave the clipboard with the client.
    QObject::connect(&p.objects, &ObjectTable::clientLeft, &p.objects,
                     [&areas = p.clipAreas](const QString& client) { areas.forgetObjectsOf(client); });
    ensureRegistryFolder();
}

Server::~Server() = default;

int Server::run()
{
    Parts& p = *parts_;
    if (!p.transport.isConnected()) {
        std::fprintf(stderr, "qv_Runtime: no session bus: %s\n", qPrintable(p.transport.lastError()));
        return 1;
    }
    // The start-up reads the settings, which may have to ask the user (an
    // unreadable file): it is a task like every call, and the bus name is
    // taken when it is done.
    int startResult = -1;
    const bool started = tasks::spawn(QString(), [this, &startResult] {
        startResult = start();
        if (startResult != 0)
            QCoreApplication::exit(startResult);
    });
    if (!started) {
        std::fprintf(stderr, "qv_Runtime: no memory to start\n");
        return 1;
    }
    int result = startResult > 0 ? startResult : QCoreApplication::exec();
    tasks::cancelAllAndFinish();
    return startResult > 0 ? startResult : result;
}

int Server::start()
{
    Parts& p = *parts_;
    runStartUp(p.settings, p.state);
    if (!p.endpoint.serve()) {
        std::fprintf(stderr, "qv_Runtime: cannot register the object tree on the bus\n");
        return 1;
    }
    if (!p.transport.ownName(busname::Service)) {
        std::fprintf(stderr, "qv_Runtime: the bus name %s is taken: another server runs in this session\n",
                     qPrintable(QString(busname::Service)));
        return 1;
    }
    p.lifetime = std::make_unique<ServerLifetime>(p.transport, busname::Service, p.endpoint, p.objects, p.windows,
                                                   kStartupGraceMs, idleGraceMs());
    QObject::connect(p.lifetime.get(), &ServerLifetime::finished, qApp, &QCoreApplication::quit);
    return 0;
}

}  // namespace qv
