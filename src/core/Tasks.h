#pragma once
// Tasks: the server's work that may have to wait.
//
// Every call of a client, and every piece of work a window or a timer starts
// that may wait (for a client's event handler, a message box, the settings
// lock), runs as a task on a fiber of its own. A task that waits is
// suspended and the event loop goes on serving everything else; when its
// wait is over it continues where it stopped. So waits never nest on one
// stack: a call is answered as soon as its own wait is over, whatever later
// calls are waiting for, and a thousand waiting calls cost a thousand small
// stacks, not one deep one.
//
// Tasks start and continue only from the event loop itself, never from
// inside another task (a task that lets pending events run meanwhile only
// queues them). Each task has an owner: the bus name of the client whose
// call it is, or empty for the server's own work. When a client leaves, its
// tasks are cancelled: every wait of theirs ends at once with "cancelled",
// and so does every later wait, so they finish quickly without waiting for
// anything again.
//
// Single-threaded: everything here runs on the thread of the event loop.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace qv::tasks {

// Runs `work` as a task owned by `owner`. It starts at once when called from
// the event loop, otherwise (from inside a task) as soon as control is back
// there. An exception that leaves `work` is logged and dropped.
// Returns false, logs and drops `work` unrun when there is no room for the
// task: no fiber stack can be had (see Fiber::maxStacks()) or no memory for
// its record. Never throws: a spawner on the event loop's own stack (a
// transport handing over a call) answers the failure instead.
bool spawn(const QString& owner, std::function<void()> work);

// True inside a task.
bool inTask();
// The running task's owner; empty outside a task and for the server's own.
QString currentOwner();
// True when the running task was cancelled (its client left).
bool isCancelled();

// Tasks of `owner` that have not finished (most of them wait).
int countOwnedBy(const QString& owner);
// All tasks that have not finished.
int count();

// Continues the tasks whose waits have ended, now rather than on the next
// turn of the event loop. For the event loop's own sources, once they are
// done with what ended the waits (a connection that has handled the answers
// it read); does nothing inside a task.
void continueReady();

// Cancels every task of `owner` (see above).
void cancelOwnedBy(const QString& owner);
// Cancels every task and lets each of them run to its end; for the end of
// the process.
void cancelAllAndFinish();

// What a wait hands to the code that ends it: calling it (from the event
// loop, a callback, a signal) lets the waiting task go on. `deliver` runs
// first, and only when the task still waits for this: it may write the
// result into the waiting task's variables. Returns false (and runs nothing)
// when the wait is already over, e.g. because the task was cancelled.
class Resume {
public:
    bool operator()(const std::function<void()>& deliver = {}) const;
    // True while the task still waits for this.
    bool pending() const;

    struct Wait;  // the scheduler's record of one wait
    explicit Resume(std::shared_ptr<Wait> wait) : wait_(std::move(wait)) {}

private:
    std::shared_ptr<Wait> wait_;
};

// Suspends the running task: `arm` starts what will end the wait (a call, a
// timer, a window) and hands it the Resume. Returns true when the wait was
// ended through the Resume, false when the task was cancelled (before or
// during the wait). Outside a task nothing can wait: that is a fault of the
// caller (a debug build stops on it, a release build logs it), `arm` is not
// called and the result is false. When `arm` throws, the task does not wait
// and the exception goes on to the caller.
bool suspend(const std::function<void(const Resume&)>& arm);

// Waits `duration`: a task is suspended meanwhile, the event loop itself (or
// a program without tasks) sleeps. False when the task was cancelled.
bool sleepFor(std::chrono::milliseconds duration);

}  // namespace qv::tasks
