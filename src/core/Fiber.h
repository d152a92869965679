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
// of which stack is in use (exceptions thrown on a fiber included). The
// stacks are mapped with a guard page below them: a fiber that overflows its
// stack stops the process at once instead of writing over another fiber's
// memory.
//
// Single-threaded: a fiber is resumed and yields on the thread that made it.

#include <cstddef>
#include <functional>
#include <memory>

namespace qv {

class Fiber {
public:
    // The deepest stack a task of the whole test suite used (calls, start-up,
    // windows opened on a real display) was 96 kB, a plain call's about
    // 8 kB: half a megabyte leaves a wide margin; AddressSanitizer's
    // redzones make frames several times larger. The margin is for the
    // code's own depth: work on a fiber that would recurse on the depth of
    // its input (nested registry keys, nested values) bounds that depth or
    // does without recursion.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t kStackSize = 1024 * 1024;
#else
    static constexpr std::size_t kStackSize = 512 * 1024;
#endif
    // Stacks mapped at one time, by default. Each stack is two mappings (its
    // guard page and itself) and a process may have only so many
    // (vm.max_map_count, 65530 by default): past the bound a new fiber fails
    // cleanly instead of the mapping, or worse its guard page, failing at
    // the edge of the process's map count.
    static constexpr std::size_t kDefaultMaxStacks = 16384;

    // Takes the fiber's stack now. Throws std::bad_alloc when none can be
    // had: maxStacks() are in use, or the system maps no more.
    explicit Fiber(std::function<void()> body);
    // A fiber that was started must have finished before it is destroyed;
    // one that never ran is let go without running its body.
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

    // The bound on stacks mapped at one time (kept ones included); lowered
    // by tests to run out of stacks with a few fibers.
    static std::size_t maxStacks();
    static void setMaxStacks(std::size_t stacks);

private:
    struct Context;
    void run();

    std::function<void()> body_;
    std::unique_ptr<Context> context_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace qv
