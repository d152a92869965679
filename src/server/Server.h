#pragma once
// The server process: its subsystems, its object tree on the session bus and
// its lifetime.

#include <QString>

#include <memory>

namespace qv {

// The server's executable name without directory and extension ("qv_Runtime"):
// windows translate and place themselves under it.
QString serverExeName();

class Server {
public:
    Server();
    ~Server();
    // Runs the start-up routine, takes the bus name and serves until idle.
    // Returns the process exit code.
    int run();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv
