#include "core/Tasks.h"

#include "core/Fiber.h"
#include "core/Misuse.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <deque>
#include <exception>
#include <iterator>
#include <list>
#include <new>
#include <thread>
#include <vector>

namespace qv::tasks {

namespace {

Q_LOGGING_CATEGORY(lcTasks, "qv.tasks", QtInfoMsg)

struct Worker;

struct Task {
    QString owner;
    std::function<void()> work;
    Worker* worker = nullptr;  // the fiber it runs on, taken when it is spawned
    bool cancelled = false;
    bool done = false;
    std::shared_ptr<Resume::Wait> wait;  // the wait it is suspended in
    std::list<std::unique_ptr<Task>>::iterator self;  // its place among the tasks
};

// A fiber that runs tasks one after the other. Most calls end without ever
// waiting; starting one on a fiber kept from an earlier task costs a switch
// instead of a new context (and its system calls) for every call.
struct Worker {
    std::unique_ptr<Fiber> fiber;
    Task* task = nullptr;  // the task it runs; nullptr while it is kept idle
    bool retire = false;   // its fiber's body returns instead of taking another task
};

// Idle workers kept for the next tasks; more end with their task.
constexpr std::size_t kIdleWorkers = 16;

class Scheduler {
public:
    Scheduler()
    {
        idle_.reserve(kIdleWorkers);  // giving a worker back never fails
        drainTimer_.setSingleShot(true);
        drainTimer_.setInterval(0);
        QObject::connect(&drainTimer_, &QTimer::timeout, [this] { drain(); });
    }

    static Scheduler& instance()
    {
        // Never destroyed: at the end of the process, idle workers still
        // wait in their fibers (cancelAllAndFinish() ends them), and a fiber
        // may not be destroyed while it waits.
        static Scheduler& s = *new Scheduler;
        return s;
    }

    Task* current() const { return current_; }

    bool spawn(const QString& owner, std::function<void()> work)
    {
        Task* t = nullptr;
        try {
            t = enrol(owner);
            // The fiber now, while the spawner can still be told that there
            // is none: taken later, a failure would have nobody to go to.
            t->worker = takeWorker();
            t->worker->task = t;
            ready_.push_back(t);
        } catch (const std::bad_alloc&) {
            if (t)
                discard(t);
            qCWarning(lcTasks) << "no room for a task of" << ownerName(owner) << "(out of memory or of fiber stacks)";
            return false;
        }
        t->work = std::move(work);
        // From the event loop a new task starts at once; its first steps
        // are the answer to whatever started it.
        if (!current_ && !draining_)
            drain();
        else
            postDrain();
        return true;
    }

    // A suspended task goes on later, from the event loop, never inside the
    // callback that ended its wait: the task may delete what called back.
    void makeReady(Task* t)
    {
        ready_.push_back(t);
        postDrain();
    }

    int countOwnedBy(const QString& owner) const { return owned_.value(owner); }
    int count() const { return static_cast<int>(tasks_.size()); }

    void continueReady()
    {
        if (!ready_.empty() && !current_ && !draining_)
            drain();
    }

    void cancel(Task& t);
    void cancelOwnedBy(const QString& owner)
    {
        for (const auto& t : tasks_)
            if (t->owner == owner)
                cancel(*t);
    }
    void cancelAllAndFinish()
    {
        // A cancelled task waits for nothing any more, so each round ends
        // them all; new ones started meanwhile get the next round.
        for (int round = 0; round < 100 && !tasks_.empty(); ++round) {
            for (const auto& t : tasks_)
                cancel(*t);
            drain();
        }
        while (!idle_.empty()) {
            retire(idle_.back());
            idle_.pop_back();
        }
    }

private:
    // What a worker's fiber runs: the task it was given, then the next one
    // when it is resumed again, until it is retired.
    static void serve(Worker& w)
    {
        while (!w.retire) {
            Task* t = w.task;
            body(*t);
            t->done = true;
            w.task = nullptr;
            Fiber::yield();
        }
    }

    Worker* takeWorker()
    {
        if (!idle_.empty()) {
            Worker* w = idle_.back();
            idle_.pop_back();
            return w;
        }
        auto w = std::make_unique<Worker>();
        w->fiber = std::make_unique<Fiber>([raw = w.get()] { serve(*raw); });
        return w.release();
    }

    void giveBack(Worker* w)
    {
        if (idle_.size() < kIdleWorkers)
            idle_.push_back(w);
        else
            retire(w);
    }

    // Lets the worker's fiber end (it waits in its loop) and frees it.
    static void retire(Worker* w)
    {
        w->retire = true;
        w->fiber->resume();
        delete w;
    }

    static QString ownerName(const QString& owner) { return owner.isEmpty() ? QStringLiteral("the server") : owner; }

    static void body(Task& t)
    {
        try {
            t.work();
        } catch (const std::exception& e) {
            qCWarning(lcTasks) << "a task of" << ownerName(t.owner) << "ended with an error:" << e.what();
        } catch (...) {
            qCWarning(lcTasks) << "a task ended with an unknown error";
        }
    }

    // Continues the ready tasks. Only from the event loop itself: a task
    // that lets events run would otherwise start others on top of its own
    // frames.
    void drain()
    {
        if (current_ || draining_) {
            postDrain();
            return;
        }
        draining_ = true;
        while (!ready_.empty()) {
            Task* t = ready_.front();
            ready_.pop_front();
            current_ = t;
            t->worker->fiber->resume();
            current_ = nullptr;
            if (t->done) {
                giveBack(t->worker);
                remove(t);
            }
        }
        draining_ = false;
        drainTimer_.stop();
    }

    // Continues the ready tasks on the next turn of the event loop. A zero
    // timer, not a posted event: posting wakes the loop through a write to
    // its wake-up descriptor and a read on the next turn, two system calls
    // for every task that goes on.
    void postDrain()
    {
        if (drainTimer_.isActive() || !QCoreApplication::instance())
            return;
        drainTimer_.start();
    }

    // Records a new task of `owner`, not yet ready. Throws std::bad_alloc.
    Task* enrol(const QString& owner)
    {
        tasks_.push_back(std::make_unique<Task>());
        Task* t = tasks_.back().get();
        t->self = std::prev(tasks_.end());
        t->owner = owner;
        try {
            ++owned_[owner];
        } catch (...) {
            tasks_.pop_back();
            throw;
        }
        return t;
    }

    // Undoes a spawn that found no room: the task never ran.
    void discard(Task* t)
    {
        if (t->worker) {
            t->worker->task = nullptr;
            giveBack(t->worker);
        }
        remove(t);
    }

    void remove(Task* t)
    {
        const auto owned = owned_.find(t->owner);
        if (--*owned == 0)
            owned_.erase(owned);
        tasks_.erase(t->self);
    }

    std::list<std::unique_ptr<Task>> tasks_;
    QHash<QString, int> owned_;  // unfinished tasks of each owner
    std::deque<Task*> ready_;
    std::vector<Worker*> idle_;
    Task* current_ = nullptr;
    bool draining_ = false;
    QTimer drainTimer_;
};

}  // namespace

struct Resume::Wait {
    Task* task = nullptr;
    bool active = true;    // the task still waits for this
    bool resumed = false;  // ended through the Resume (not by cancelling)
    bool yielded = false;  // the task has handed control back meanwhile
};

namespace {

// Ends a wait; the task goes on once it has really stopped to wait (a wait
// ended while its arm still runs needs no scheduling).
void endWait(Resume::Wait& wait, bool resumed, Scheduler& scheduler)
{
    wait.active = false;
    wait.resumed = resumed;
    Task* t = wait.task;
    if (t->wait.get() == &wait) {
        t->wait.reset();
        if (wait.yielded)
            scheduler.makeReady(t);
    }
}

}  // namespace

void Scheduler::cancel(Task& t)
{
    t.cancelled = true;
    if (t.wait && t.wait->active)
        endWait(*t.wait, false, *this);
}

bool Resume::operator()(const std::function<void()>& deliver) const
{
    if (!wait_ || !wait_->active)
        return false;
    if (deliver)
        deliver();
    endWait(*wait_, true, Scheduler::instance());
    return true;
}

bool Resume::pending() const { return wait_ && wait_->active; }

bool spawn(const QString& owner, std::function<void()> work)
{
    return Scheduler::instance().spawn(owner, std::move(work));
}

bool inTask() { return Scheduler::instance().current() != nullptr; }

QString currentOwner()
{
    const Task* t = Scheduler::instance().current();
    return t ? t->owner : QString();
}

bool isCancelled()
{
    const Task* t = Scheduler::instance().current();
    return t && t->cancelled;
}

int countOwnedBy(const QString& owner) { return Scheduler::instance().countOwnedBy(owner); }
int count() { return Scheduler::instance().count(); }
void cancelOwnedBy(const QString& owner) { Scheduler::instance().cancelOwnedBy(owner); }
void cancelAllAndFinish() { Scheduler::instance().cancelAllAndFinish(); }
void continueReady() { Scheduler::instance().continueReady(); }

bool suspend(const std::function<void(const Resume&)>& arm)
{
    Task* t = Scheduler::instance().current();
    if (!t) {
        reportMisuse("tasks::suspend", "a wait outside a task: nothing can wait there, it ends at once unanswered");
        return false;
    }
    if (t->cancelled)
        return false;
    auto wait = std::make_shared<Resume::Wait>();
    wait->task = t;
    t->wait = wait;
    try {
        arm(Resume(wait));
    } catch (...) {
        // Nothing was started that could end the wait: the task is not
        // waiting, and a Resume the arm handed out before it threw must not
        // wake it later in the middle of something else.
        wait->active = false;
        if (t->wait == wait)
            t->wait.reset();
        throw;
    }
    // arm may have ended the wait at once (an answer that was already there).
    if (wait->active) {
        wait->yielded = true;
        Fiber::yield();
    }
    if (t->wait == wait)
        t->wait.reset();
    return wait->resumed;
}

bool sleepFor(std::chrono::milliseconds duration)
{
    if (!inTask()) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    QTimer timer;
    timer.setSingleShot(true);
    return suspend([&](const Resume& resume) {
        QObject::connect(&timer, &QTimer::timeout, [resume] { resume(); });
        timer.start(duration);
    });
}

}  // namespace qv::tasks
