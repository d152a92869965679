#include "core/Tasks.h"

#include "core/Fiber.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <deque>
#include <exception>
#include <list>
#include <thread>

namespace qv::tasks {

namespace {

Q_LOGGING_CATEGORY(lcTasks, "qv.tasks", QtInfoMsg)

struct Task {
    QString owner;
    std::function<void()> work;
    std::unique_ptr<Fiber> fiber;
    bool cancelled = false;
    std::shared_ptr<Resume::Wait> wait;  // the wait it is suspended in
};

class Scheduler {
public:
    static Scheduler& instance()
    {
        static Scheduler s;
        return s;
    }

    Task* current() const { return current_; }

    void spawn(const QString& owner, std::function<void()> work)
    {
        tasks_.push_back(std::make_unique<Task>());
        Task* t = tasks_.back().get();
        t->owner = owner;
        t->work = std::move(work);
        t->fiber = std::make_unique<Fiber>([t] { body(*t); });
        ready_.push_back(t);
        // From the event loop a new task starts at once; its first steps
        // are the answer to whatever started it.
        if (!current_ && !draining_)
            drain();
        else
            postDrain();
    }

    // A suspended task goes on later, from the event loop, never inside the
    // callback that ended its wait: the task may delete what called back.
    void makeReady(Task* t)
    {
        ready_.push_back(t);
        postDrain();
    }

    int countOwnedBy(const QString& owner) const
    {
        int n = 0;
        for (const auto& t : tasks_)
            n += t->owner == owner ? 1 : 0;
        return n;
    }
    int count() const { return static_cast<int>(tasks_.size()); }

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
    }

private:
    static void body(Task& t)
    {
        try {
            t.work();
        } catch (const std::exception& e) {
            qCWarning(lcTasks) << "a task of" << (t.owner.isEmpty() ? QStringLiteral("the server") : t.owner)
                               << "ended with an error:" << e.what();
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
            t->fiber->resume();
            current_ = nullptr;
            if (t->fiber->finished())
                remove(t);
        }
        draining_ = false;
    }

    void postDrain()
    {
        if (drainPosted_ || !QCoreApplication::instance())
            return;
        drainPosted_ = true;
        QMetaObject::invokeMethod(
            &anchor_,
            [this] {
                drainPosted_ = false;
                drain();
            },
            Qt::QueuedConnection);
    }

    void remove(Task* t)
    {
        tasks_.remove_if([t](const std::unique_ptr<Task>& p) { return p.get() == t; });
    }

    std::list<std::unique_ptr<Task>> tasks_;
    std::deque<Task*> ready_;
    Task* current_ = nullptr;
    bool draining_ = false;
    bool drainPosted_ = false;
    QObject anchor_;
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

void spawn(const QString& owner, std::function<void()> work) { Scheduler::instance().spawn(owner, std::move(work)); }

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

bool suspend(const std::function<void(const Resume&)>& arm)
{
    Task* t = Scheduler::instance().current();
    if (!t || t->cancelled)
        return false;
    auto wait = std::make_shared<Resume::Wait>();
    wait->task = t;
    t->wait = wait;
    arm(Resume(wait));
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
