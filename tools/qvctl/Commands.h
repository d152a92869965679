#pragma once
// The commands of qvctl: each is read whole from its words first
// (prepare), which gives the work to do on a connection (an Action) or
// throws std::invalid_argument for bad usage. Only then is the connection
// made, so a wrong command line never starts the server.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv::client {
class Connection;
}

namespace qvctl {

// The work of one command line; returns the exit status. Throws ClientError
// for a failed call.
using Action = std::function<int(qv::client::Connection&)>;

struct OptionHelp {
    const char* spelling;  // "--max N"
    const char* text;
};

struct Command {
    const char* name;
    std::vector<const char*> synopsis;  // each a form after "qvctl "
    const char* summary;                // what it does, a few lines
    std::vector<OptionHelp> options;
    Action (*prepare)(const QStringList& args);
};

// Every command, in the order the help lists them.
const std::vector<Command>& commands();
// The command of that name, or nullptr.
const Command* findCommand(const QString& name);

// What `qvctl --help` prints: every command with its forms, the global
// options, the value syntax and the exit statuses.
QString toolHelp();
// What `qvctl COMMAND --help` prints.
QString commandHelp(const Command& command);

// The commands that talk to the objects themselves (Commands.cpp).
Action prepareCall(const QStringList& args);
Action prepareTypeInfo(const QStringList& args);
Action prepareHold(const QStringList& args);
Action prepareSettings(const QStringList& args);
Action prepareUser(const QStringList& args);

}  // namespace qvctl
