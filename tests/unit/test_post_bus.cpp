// The post registry and its delivery loop, without the bus.

#include "core/AutomationError.h"
#include "core/Tasks.h"
#include "post/PostBus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace qv;

namespace {

// A message with every field at its default, as the server hands it to the bus.
PostFields emptyMessage()
{
    PostFields m(postfield::count, Variant::longValue(0));
    m[postfield::bSendback] = Variant::boolean(false);
    return m;
}

// Post objects whose "PostReceive" writes into a shared log.
struct Receivers {
    PostBus bus;
    QStringList log;
    std::vector<std::unique_ptr<PostObject>> objects;

    PostObject& add(const QString& name, std::function<void(PostFields&)> extra = {})
    {
        objects.push_back(std::make_unique<PostObject>(bus, [this, name, extra](PostFields& m) {
            log << name;
            if (extra)
                extra(m);
        }));
        return *objects.back();
    }
};

}  // namespace

TEST(PostBus, RegistryKeepsCreationOrderAndNeverReusesNumbers)
{
    Receivers r;
    r.add(QStringLiteral("a"));
    r.add(QStringLiteral("b"));
    r.add(QStringLiteral("c"));
    EXPECT_EQ(r.bus.keys(), (QStringList{"#1", "#2", "#3"}));
    r.objects.erase(r.objects.begin() + 1);  // the second goes
    EXPECT_EQ(r.bus.keys(), (QStringList{"#1", "#3"}));
    r.add(QStringLiteral("d"));
    EXPECT_EQ(r.bus.keys(), (QStringList{"#1", "#3", "#4"}));

    PostFields m = emptyMessage();
    r.objects.front()->PostSend(m, false);
    EXPECT_EQ(r.log, (QStringList{"a", "c", "d"}));
}

TEST(PostBus, FieldsPassByReferenceAndSendbackStops)
{
    Receivers r;
    PostObject& sender = r.add(QStringLiteral("sender"), [](PostFields& m) {
        m[postfield::lMessageID] = Variant::longValue(m[postfield::lMessageID].toLong() + 10);
    });
    r.add(QStringLiteral("stopper"), [](PostFields& m) { m[postfield::bSendback] = Variant::boolean(true); });
    r.add(QStringLiteral("late"));
    PostFields m = emptyMessage();
    m[postfield::lMessageID] = Variant::longValue(1);
    sender.PostSend(m, false);
    EXPECT_EQ(r.log, (QStringList{"sender", "stopper"}));
    EXPECT_EQ(m[postfield::lMessageID].toLong(), 11);
    EXPECT_TRUE(m[postfield::bSendback].toBool());
}

// Three objects "a", "b", "c" in creation order; "b" sends.
struct SwitchCase {
    const char* fault;  // what the row would catch
    bool aOff, bOff, cOff;  // PostReceiveOff of each object
    bool sendOff;           // the send's bPostReceiveOff
    bool marked;            // bSendback already set when sent
    QStringList received;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.fault; }

class PostBusSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(PostBusSwitches, DecideWhoReceives)
{
    const SwitchCase& c = GetParam();
    Receivers r;
    PostObject& a = r.add(QStringLiteral("a"));
    PostObject& b = r.add(QStringLiteral("b"));
    PostObject& cObj = r.add(QStringLiteral("c"));
    a.PostReceiveOff = c.aOff;
    b.PostReceiveOff = c.bOff;
    cObj.PostReceiveOff = c.cOff;
    PostFields m = emptyMessage();
    m[postfield::bSendback] = Variant::boolean(c.marked);
    b.PostSend(m, c.sendOff);
    EXPECT_EQ(r.log, c.received);
    EXPECT_EQ(b.PostReceiveOff, c.bOff) << "the sender's own switch is what it was";
}

INSTANTIATE_TEST_SUITE_P(
    PostBus, PostBusSwitches,
    ::testing::Values(
        SwitchCase{"a switched-off receiver still served", false, false, true, false, false, {"a", "b"}},
        SwitchCase{"the send's switch not leaving out the sender, or left on after it", false, false, true, true, false,
                   {"a"}},
        SwitchCase{"the sender's own switch ignored", false, true, false, false, false, {"a", "c"}},
        SwitchCase{"a message marked before the send delivered past the first object", false, false, false, false, true,
                   {"a"}},
        SwitchCase{"a switched-off first object's turn not ending a marked message", true, false, false, false, true,
                   {}}));

TEST(PostBus, ObjectsComingAndGoingDuringASendAreHandled)
{
    Receivers r;
    PostObject& sender = r.add(QStringLiteral("sender"), [&r](PostFields&) {
        // A receiver's nested event loop lets another client drop object 2
        // and create a new one.
        r.objects.erase(r.objects.begin() + 1);
        r.add(QStringLiteral("newcomer"));
    });
    r.add(QStringLiteral("dropped"));
    PostFields m = emptyMessage();
    sender.PostSend(m, false);
    EXPECT_EQ(r.log, (QStringList{"sender", "newcomer"}));
}

TEST(PostBus, ObjectIdsCountFromOneAndOverflowAtTheEnd)
{
    PostBus bus;
    EXPECT_EQ(bus.GetNewObjectID(), 1);
    EXPECT_EQ(bus.GetNewObjectID(), 2);

    PostBus nearTheEnd(2147483646);
    EXPECT_EQ(nearTheEnd.GetNewObjectID(), 2147483647);
    try {
        nearTheEnd.GetNewObjectID();
        ADD_FAILURE() << "no overflow";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// Sends overlap in the server: each waits for a slow receiver while the next
// call of the same object is served. Catches a send that gives back the
// switch it found at its start: the one with bPostReceiveOff ending first,
// then one without it restoring the "on" it saw, left the object deaf.
TEST(PostBus, OverlappingSendsGiveBackOnlyWhatTheySwitched)
{
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    struct Row {
        const char* fault;
        bool firstOff, secondOff;
        bool firstEndsFirst;
        bool offBefore;
    };
    const Row rows[] = {
        {"switch left on when the switched send ends first", true, false, true, false},
        {"switch left on when the switched send ends last", true, false, false, false},
        {"switch dropped while the second switched send still runs", true, true, true, false},
        {"the client's own switch undone", true, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        Receivers r;
        std::vector<tasks::Resume> waiting;
        PostObject& sender = r.add(QStringLiteral("sender"));
        r.add(QStringLiteral("slow"), [&](PostFields&) {
            tasks::suspend([&](const tasks::Resume& resume) { waiting.push_back(resume); });
        });
        sender.PostReceiveOff = row.offBefore;
        bool offBetween = false;
        tasks::spawn(QString(), [&] {
            PostFields m = emptyMessage();
            sender.PostSend(m, row.firstOff);
        });
        tasks::spawn(QString(), [&] {
            PostFields m = emptyMessage();
            sender.PostSend(m, row.secondOff);
        });
        ASSERT_EQ(waiting.size(), 2u);
        waiting[row.firstEndsFirst ? 0 : 1]();
        tasks::continueReady();
        offBetween = sender.PostReceiveOff;
        waiting[row.firstEndsFirst ? 1 : 0]();
        tasks::continueReady();
        EXPECT_EQ(tasks::count(), 0);
        if (row.secondOff) {
            EXPECT_TRUE(offBetween) << "a send with the switch still under way";
        }
        EXPECT_EQ(sender.PostReceiveOff, row.offBefore);
        r.log.clear();
        r.objects.pop_back();  // the slow one: nothing waits for it outside a task
        PostFields m = emptyMessage();
        sender.PostSend(m, false);
        EXPECT_EQ(r.log.contains(QStringLiteral("sender")), !row.offBefore);
    }
}
