// The post registry and its delivery loop, without the bus.

#include "core/AutomationError.h"
#include "post/PostBus.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

// Post objects whose "PostReceive" writes into a shared log.
struct Receivers {
    PostBus bus;
    QStringList log;
    std::vector<std::unique_ptr<PostObject>> objects;

    PostObject& add(const QString& name, std::function<void(PostMessage&)> extra = {})
    {
        objects.push_back(std::make_unique<PostObject>(bus, [this, name, extra](PostMessage& m) {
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

    PostMessage m;
    r.objects.front()->PostSend(m, false);
    EXPECT_EQ(r.log, (QStringList{"a", "c", "d"}));
}

TEST(PostBus, FieldsPassByReferenceAndSendbackStops)
{
    Receivers r;
    PostObject& sender = r.add(QStringLiteral("sender"), [](PostMessage& m) { m.lMessageID += 10; });
    r.add(QStringLiteral("stopper"), [](PostMessage& m) { m.bSendback = true; });
    r.add(QStringLiteral("late"));
    PostMessage m;
    m.lMessageID = 1;
    sender.PostSend(m, false);
    EXPECT_EQ(r.log, (QStringList{"sender", "stopper"}));
    EXPECT_EQ(m.lMessageID, 11);
    EXPECT_TRUE(m.bSendback);
}

TEST(PostBus, ReceiveOffAndTheTemporarySwitchOfTheSender)
{
    Receivers r;
    PostObject& first = r.add(QStringLiteral("first"));
    PostObject& second = r.add(QStringLiteral("second"));
    PostObject& third = r.add(QStringLiteral("third"));
    third.PostReceiveOff = true;

    PostMessage m;
    second.PostSend(m, true);
    EXPECT_EQ(r.log, (QStringList{"first"}));
    EXPECT_FALSE(second.PostReceiveOff) << "restored after the send";

    // With the stop mark already set and the first object switched off,
    // delivery still ends after the first object's turn.
    r.log.clear();
    first.PostReceiveOff = true;
    PostMessage marked;
    marked.bSendback = true;
    second.PostSend(marked, false);
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(PostBus, ObjectsComingAndGoingDuringASendAreHandled)
{
    Receivers r;
    PostObject& sender = r.add(QStringLiteral("sender"), [&r](PostMessage&) {
        // A receiver's nested event loop lets another client drop object 2
        // and create a new one.
        r.objects.erase(r.objects.begin() + 1);
        r.add(QStringLiteral("newcomer"));
    });
    r.add(QStringLiteral("dropped"));
    PostMessage m;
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
