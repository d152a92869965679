#pragma once
// The server's subsystems as the class handlers reach them. One instance per
// process, made in main().

namespace qv {

class Settings;
class PostBus;
class ObjectTable;
class EventRaiser;
class ErrorReporter;
namespace platform {
class MessageBox;
}

struct Services {
    Settings* settings = nullptr;
    platform::MessageBox* messageBox = nullptr;
    ErrorReporter* errorReporter = nullptr;
    PostBus* post = nullptr;
    ObjectTable* objects = nullptr;
    EventRaiser* events = nullptr;
};

}  // namespace qv
