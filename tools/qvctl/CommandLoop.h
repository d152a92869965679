#pragma once
// The event loop of a command that waits for input or events, and the one
// way out of the code that loop runs.
//
// Qt cannot carry an exception through its event loop: one that leaves a
// notifier's handler or a bus event's callback aborts the process. Every
// such handler therefore runs its body through guard(), which keeps the
// exception and ends the loop; exec() rethrows it once the loop has
// returned, so main reports it with the usual message and exit status.
//
// Ending is done on this loop only, never with QCoreApplication::exit: that
// ends every running loop, also the one in which the client library waits
// for a reply, and leaves the thread unable to run another one, so every
// later call of the command would fail without an answer.

#include <QEventLoop>

#include <exception>
#include <utility>

namespace qvctl {

class CommandLoop {
public:
    // Runs body; an exception ends the loop instead of leaving the caller.
    template <typename Body>
    void guard(Body&& body) noexcept
    {
        try {
            std::forward<Body>(body)();
        } catch (...) {
            if (!failure_)
                failure_ = std::current_exception();
            finish(1);
        }
    }

    // Ends the loop with status (also before it runs); the first end counts.
    // A call that is waiting for its reply meanwhile still gets it.
    void finish(int status)
    {
        if (finished_)
            return;
        finished_ = true;
        status_ = status;
        loop_.exit(status);
    }

    bool finished() const { return finished_; }

    // Runs the loop until finish() or a failure; rethrows the failure.
    int exec()
    {
        if (!finished_)
            loop_.exec();
        if (failure_)
            std::rethrow_exception(failure_);
        return status_;
    }

private:
    QEventLoop loop_;
    std::exception_ptr failure_;
    bool finished_ = false;
    int status_ = 0;
};

}  // namespace qvctl
