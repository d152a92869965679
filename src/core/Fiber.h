#pragma once
// A fiber: a function that runs on a stack of its own and can hand control
// back to whoever resumed it in the middle of its work, to be resumed later
// where it stopped. The server runs every piece of work that may wait (for a
// client, a window, a lock) on a fiber, so that waiting never nests one
// call's wait inside another's on the one thread (see Tasks.h).
//
// Built on Boost.Context, whose switch saves only the registers a call
// keeps (ucontext's also sets the signal mask: a system call each way).
// Under AddressSanitizer every switch is announced to it, so it keeps track
// of which stack is in use (exceptions thrown on a fiber included). The stacks are mapped with a guard page below them: a fiber
// that overflows its stack stops the process at once instead of writing
// over another fiber's memory.
//
// Single-threaded: a fiber is resumed and yields on the thread that made it.

#include <cstddef>
#include <functional>
#include <memory>

namespace qv {

class Fiber {
public:
    static constexpr std::size_t kStackSize = 1024 * 1024;

    explicit Fiber(std::function<void()> body);
    // A fiber that was started must have finished before it is destroyed.
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Runs the fiber until it yields or its body returns. Not from inside
    // this fiber. An exception that leaves the body ends the process (the
    // body catches what it expects).
    void resume();
    bool finished() const { return finished_; }

    // From inside a running fiber: back to the code that resumed it.
    static void yield();
    // The running fiber, or nullptr on the thread's own stack.
    static Fiber* current();

private:
    struct Context;
    void run();

    std::function<void()> body_;
    std::unique_ptr<Context> context_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace qv
