#pragma once
// The server's subsystems as the class handlers reach them. One instance per
// process, made in main().

namespace qv {

class Settings;
class PostBus;
class Funktionen32;
class ObjectTable;
class EventRaiser;
class ErrorReporter;
class MeterRegistry;
class LoadedWindows;
class modSkinOnly;
namespace platform {
class MessageBox;
class DatabaseEngine;
class WindowOwner;
}  // namespace platform
namespace db {
class DatabaseConstants;
}
namespace translation {
class TextTranslation;
class FormTranslation;
}  // namespace translation
namespace errors {
struct ErrorMessageEnvironment;
}
class ClientObjectReader;

struct Services {
    Settings* settings = nullptr;
    platform::MessageBox* messageBox = nullptr;
    ErrorReporter* errorReporter = nullptr;
    PostBus* post = nullptr;
    ObjectTable* objects = nullptr;
    EventRaiser* events = nullptr;
    platform::DatabaseEngine* databaseEngine = nullptr;
    db::DatabaseConstants* databases = nullptr;
    Funktionen32* files = nullptr;
    platform::WindowOwner* windowOwner = nullptr;
    translation::TextTranslation* texts = nullptr;
    translation::FormTranslation* forms = nullptr;
    MeterRegistry* meters = nullptr;        // progress windows of all meters
    LoadedWindows* windows = nullptr;       // the server does not end while one is loaded
    modSkinOnly* skin = nullptr;
    errors::ErrorMessageEnvironment* errorMessages = nullptr;  // what every qv_Fehler object shows its messages with
    ClientObjectReader* clientObjects = nullptr;  // reads members of objects clients pass in (oErr)
};

}  // namespace qv
