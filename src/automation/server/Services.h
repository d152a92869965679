#pragma once
// The server's subsystems as the class handlers reach them: one instance per
// process, filled by the composition root (server/). The bus side reaches
// the logic only through these and never names an adapter.

#include <functional>
#include <memory>

namespace qv {

class Settings;
class MessageBox;
class PostBus;
class ObjectTable;
class EventRaiser;
class ClientObjectReader;
class MeterWindow;
struct MeterEnvironment;
struct DialogEnvironment;
class MessageForms;
class WebShortcuts;
class FolderDialog;
class Splash;
class About;
class SystemInfo;
struct ProcessState;
struct CurrentUser;
class ServerObjectKeeper;
class UnattendedCallers;
struct PostMessage;
namespace clip {
class ClipAreas;
}
namespace errors {
struct ErrorMessageEnvironment;
}
namespace registry {
class Registry;
}

struct Services {
    Settings* settings = nullptr;
    MessageBox* messageBox = nullptr;
    ProcessState* state = nullptr;            // gsIniDatei and the other process-wide values
    CurrentUser* user = nullptr;              // the logged-in user all clients share (qv_User)
    PostBus* post = nullptr;
    ObjectTable* objects = nullptr;
    EventRaiser* events = nullptr;
    ClientObjectReader* clientObjects = nullptr;            // reads members of objects clients pass in (oErr)
    const errors::ErrorMessageEnvironment* errorMessages = nullptr;  // what every qv_Fehler object shows its messages with
    const MeterEnvironment* meters = nullptr;               // what every progress meter works with
    std::function<std::unique_ptr<MeterWindow>()> makeMeterWindow;  // a new, unloaded progress window
    const DialogEnvironment* dialogs = nullptr;             // what every dialog window works with
    MessageForms* messageForms = nullptr;                   // the message windows (modal and modeless)
    WebShortcuts* web = nullptr;                            // the suite's web pages
    FolderDialog* folderDialog = nullptr;                   // the desktop's folder chooser
    Splash* splash = nullptr;                               // the one splash window of the server
    About* about = nullptr;                                 // the one about window of the server
    clip::ClipAreas* clipAreas = nullptr;                   // the four storage areas all clients share
    ServerObjectKeeper* clipKeeper = nullptr;               // checks the objects clients store there
    registry::Registry* registry = nullptr;                 // the registry settings (qv_Misc Registry_*)
    const SystemInfo* systemInfo = nullptr;                 // the system's locale information
    UnattendedCallers* unattendedCallers = nullptr;         // clients whose boxes are answered unseen
    // Tells the bus about a post message that passed, after all receivers.
    std::function<void(const PostMessage&)> posted;
};

}  // namespace qv
