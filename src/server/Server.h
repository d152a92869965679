#pragma once
// The server process: its subsystems, its object tree on the session bus and
// its lifetime.

#include <memory>

namespace qv {

class Server {
public:
    Server();
    ~Server();
    // Runs the start-up routine, takes the bus name and serves until idle.
    // Returns the process exit code.
    int run();

private:
    // Runs the start-up routine and takes the bus name; 0 or the exit code.
    int start();

    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv
