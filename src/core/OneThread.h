#pragma once
// The server's shared state (the object table, the registries of meters and
// post objects) lives on one thread, the event loop's, and takes no locks.
// An object that holds such state keeps a OneThread and checks it where the
// state changes, so a call from another thread is caught at once in a debug
// build instead of corrupting the state now and then.

#include <QtGlobal>

#include <thread>

namespace qv {

class OneThread {
public:
    // Asserts that the caller runs on the thread that made this object.
    void check(const char* where) const
    {
        Q_ASSERT_X(std::this_thread::get_id() == owner_, where, "shared server state used from another thread");
        (void)where;
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace qv
