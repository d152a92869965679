// Tasks on fibers: the waits of many calls never nest, each call goes on
// when its own wait is over, a client that leaves takes its waits with it,
// and nothing of a task is left behind. Each case names the fault it would
// catch.

#include "core/Tasks.h"

#include "LogCapture.h"
#include "core/Fiber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include "support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qv::test {
namespace {

class TasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { tasks::cancelAllAndFinish(); }

private:
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// Catches waits that sit on one stack: the short wait must not be held
// until the long one ends.
TEST_F(TasksTest, EachTaskGoesOnWhenItsOwnWaitIsOver)
{
    QStringList order;
    tasks::spawn("a", [&] {
        tasks::sleepFor(std::chrono::milliseconds(200));
        order << "long";
    });
    tasks::spawn("b", [&] {
        tasks::sleepFor(std::chrono::milliseconds(10));
        order << "short";
    });
    EXPECT_EQ(tasks::count(), 2) << "both wait; neither holds up the test";
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{"short", "long"}));
    EXPECT_EQ(tasks::count(), 0);
}

// Catches a resumed task that waits for another turn of the event loop when
// the source that ended its wait lets it go on at once (each turn costs a
// wake-up), and one that runs inside the callback that resumed it.
TEST_F(TasksTest, AResumedTaskGoesOnAtContinueReadyOrOnTheNextTurn)
{
    std::vector<tasks::Resume> waits;
    int steps = 0;
    for (int i = 0; i < 2; ++i)
        tasks::spawn("c", [&] {
            tasks::suspend([&](const tasks::Resume& r) { waits.push_back(r); });
            ++steps;
        });
    ASSERT_EQ(waits.size(), 2u);

    waits[0]();
    EXPECT_EQ(steps, 0) << "nothing runs inside the callback that ended the wait";
    tasks::continueReady();
    EXPECT_EQ(steps, 1) << "continueReady lets it go on without a turn of the loop";

    waits[1]();
    EXPECT_EQ(steps, 1);
    ASSERT_TRUE(runUntil([&] { return steps == 2; })) << "without continueReady the next turn does";
    EXPECT_EQ(tasks::count(), 0);
}

// Catches a stack that grows with the number of waiting calls (the crash of
// nested event loops) and answers that reach the wrong task.
TEST_F(TasksTest, ThousandsOfWaitingTasksAreResumedInAnyOrder)
{
    constexpr int kTasks = 3000;
    std::vector<tasks::Resume> waits;
    std::vector<int*> targets;
    std::vector<int> answers(kTasks, -1);
    for (int i = 0; i < kTasks; ++i) {
        tasks::spawn("client", [&, i] {
            int answer = -1;
            EXPECT_TRUE(tasks::suspend([&](const tasks::Resume& r) {
                waits.push_back(r);
                targets.push_back(&answer);
            }));
            answers[std::size_t(i)] = answer;
        });
    }
    ASSERT_EQ(int(waits.size()), kTasks);
    for (int i = kTasks - 1; i >= 0; --i)
        waits[std::size_t(i)]([&, i] { *targets[std::size_t(i)] = i; });
    ASSERT_TRUE(runUntil([] { return tasks::count() == 0; }));
    for (int i = 0; i < kTasks; ++i)
        ASSERT_EQ(answers[std::size_t(i)], i);
}

// Catches an answer that reaches the task after it went on (it would read
// the old value) or that is delivered twice.
TEST_F(TasksTest, DeliverWritesIntoTheWaitingTaskBeforeItGoesOn)
{
    tasks::Resume resume(nullptr);
    int* slot = nullptr;
    int seen = 0;
    tasks::spawn("c", [&] {
        int value = 0;
        EXPECT_TRUE(tasks::suspend([&](const tasks::Resume& r) {
            resume = r;
            slot = &value;
        }));
        seen = value;
    });
    EXPECT_TRUE(resume.pending());
    EXPECT_TRUE(resume([&] { *slot = 42; }));
    EXPECT_FALSE(resume.pending());
    EXPECT_FALSE(resume([&] { ADD_FAILURE() << "a second answer is not delivered"; }));
    ASSERT_TRUE(runUntil([] { return tasks::count() == 0; }));
    EXPECT_EQ(seen, 42);
}

// Catches a cancelled task that goes on waiting (a client that left keeps
// the server busy) or that gets a late answer into freed variables.
TEST_F(TasksTest, CancellingAnOwnerEndsItsWaitsNowAndLater)
{
    tasks::Resume first(nullptr);
    bool firstResult = true, secondResult = true;
    bool otherDone = false;
    tasks::spawn("leaving", [&] {
        firstResult = tasks::suspend([&](const tasks::Resume& r) { first = r; });
        secondResult = tasks::suspend([&](const tasks::Resume&) { ADD_FAILURE() << "a cancelled task arms no wait"; });
        EXPECT_TRUE(tasks::isCancelled());
    });
    tasks::spawn("staying", [&] {
        tasks::sleepFor(std::chrono::milliseconds(20));
        otherDone = true;
    });
    EXPECT_EQ(tasks::countOwnedBy("leaving"), 1);
    tasks::cancelOwnedBy("leaving");
    EXPECT_FALSE(first([] { ADD_FAILURE() << "nothing is delivered to a cancelled task"; }));
    ASSERT_TRUE(runUntil([&] { return tasks::countOwnedBy("leaving") == 0; }));
    EXPECT_FALSE(firstResult);
    EXPECT_FALSE(secondResult);
    ASSERT_TRUE(runUntil([&] { return otherDone; })) << "the other client's task is not touched";
}

// Calls run one after another on fibers kept from earlier calls. Catches a
// task that inherits its fiber's last task (its owner, its cancellation) and
// a finished call whose captures (the call it answers) stay held by an idle
// fiber.
TEST_F(TasksTest, EachCallOnAKeptFiberIsItsOwnAndLeavesNothingHeld)
{
    tasks::spawn("left", [] { tasks::suspend([](const tasks::Resume&) {}); });
    tasks::cancelOwnedBy("left");
    ASSERT_TRUE(runUntil([] { return tasks::count() == 0; }));

    auto call = std::make_shared<int>(0);
    for (int i = 0; i < 40; ++i) {
        const QString owner = QStringLiteral("client%1").arg(i);
        tasks::spawn(owner, [call, owner] {
            EXPECT_EQ(tasks::currentOwner(), owner);
            EXPECT_FALSE(tasks::isCancelled());
            ++*call;
        });
    }
    EXPECT_EQ(*call, 40);
    EXPECT_EQ(call.use_count(), 1) << "every finished task let go of what it captured";
    EXPECT_EQ(tasks::count(), 0);
}

TEST_F(TasksTest, AnAnswerThatIsThereAtOnceDoesNotSuspend)
{
    bool done = false;
    tasks::spawn("c", [&] {
        EXPECT_TRUE(tasks::suspend([](const tasks::Resume& r) { r(); }));
        done = true;
    });
    EXPECT_TRUE(done) << "finished within spawn, without the event loop";
    EXPECT_EQ(tasks::count(), 0);
}

// Catches a task started on top of another task's frames.
TEST_F(TasksTest, ATaskStartedFromATaskRunsAfterIt)
{
    QStringList order;
    tasks::spawn("", [&] {
        tasks::spawn("", [&] { order << "inner"; });
        order << "outer";
    });
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{"outer", "inner"}));
}

// Catches a task that gets no stack throwing out of spawn through whatever
// handed it over (with the process's map count used up, std::bad_alloc went
// through the transport and ended the server): the spawner is told, the
// refused work never runs, and the tasks that did start, and later ones, go
// on as before.
TEST_F(TasksTest, ATaskThatGetsNoStackIsRefusedAloneAndTheLoopGoesOn)
{
    struct Bound {
        std::size_t saved = Fiber::maxStacks();
        ~Bound() { Fiber::setMaxStacks(saved); }
    } bound;
    std::vector<tasks::Resume> waits;
    int spawned = 0, ran = 0, finished = 0;
    auto spawnWaiting = [&] {
        const bool started = tasks::spawn("c", [&] {
            ++ran;
            tasks::suspend([&](const tasks::Resume& r) { waits.push_back(r); });
            ++finished;
        });
        spawned += started ? 1 : 0;
        return started;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(spawnWaiting());
    // From now on only stacks mapped already (kept fibers and stacks) serve.
    Fiber::setMaxStacks(0);
    bool refused = false;
    constexpr int kMoreThanEverKept = 200;
    {
        LogCapture log;
        for (int i = 0; i < kMoreThanEverKept && !refused; ++i)
            refused = !spawnWaiting();
        ASSERT_EQ(log.warnings().size(), refused ? 1 : 0);
        EXPECT_TRUE(log.warnings().value(0).text.contains(QLatin1String("no room for a task of"))) << qPrintable(log.warnings().value(0).text);
    }
    ASSERT_TRUE(refused) << "the stacks ran out";
    EXPECT_EQ(ran, spawned) << "the refused work never ran";
    EXPECT_EQ(tasks::count(), spawned) << "and left no task behind";
    EXPECT_EQ(tasks::countOwnedBy("c"), spawned);

    for (const tasks::Resume& w : waits)
        w();
    ASSERT_TRUE(runUntil([] { return tasks::count() == 0; }));
    EXPECT_EQ(finished, spawned);
    EXPECT_EQ(tasks::countOwnedBy("c"), 0);

    Fiber::setMaxStacks(bound.saved);
    bool later = false;
    EXPECT_TRUE(tasks::spawn("c", [&] { later = true; }));
    EXPECT_TRUE(later);
}

TEST_F(TasksTest, AFailingTaskEndsAloneAndOutsideATaskNothingWaits)
{
    tasks::spawn("c", [] { throw std::runtime_error("handler failed"); });
    EXPECT_EQ(tasks::count(), 0);
    EXPECT_FALSE(tasks::inTask());
    // Sleeping outside a task is no wait of a task (a wait is: TasksMisuse).
    EXPECT_TRUE(tasks::sleepFor(std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Catches a wait reached outside a task that quietly does nothing (an event
// dropped, a box answered unseen): a debug build must stop at it with the
// reason; a release build logs it and goes on.
TEST(TasksMisuse, AWaitOutsideATaskIsAFaultOfTheCaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(tasks::suspend([](const tasks::Resume&) {}), "a wait outside a task");
    EXPECT_DEBUG_DEATH(Fiber::yield(), "outside a fiber");
}

// Catches a wait whose arming step throws and leaves the task marked as
// waiting: the Resume it handed out would wake the task later, in the
// middle of something else.
TEST_F(TasksTest, AWaitWhoseArmThrowsLeavesTheTaskNotWaiting)
{
    std::optional<tasks::Resume> leaked;
    bool caught = false;
    bool wokenAgain = false;
    tasks::spawn("d", [&] {
        try {
            tasks::suspend([&](const tasks::Resume& r) {
                leaked = r;
                throw std::runtime_error("arming failed");
            });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        wokenAgain = tasks::sleepFor(std::chrono::milliseconds(50));
    });
    ASSERT_TRUE(caught);
    ASSERT_TRUE(leaked.has_value());
    EXPECT_FALSE(leaked->pending()) << "the thrown wait still counts as waiting";
    EXPECT_FALSE((*leaked)()) << "the thrown wait's Resume woke the task";
    ASSERT_TRUE(runUntil([] { return tasks::count() == 0; }));
    EXPECT_TRUE(wokenAgain) << "the later wait was ended by the stale Resume, not by its own timer";
}

}  // namespace
}  // namespace qv::test
