// The table of handed-out objects: references per client, creation order
// through destructions, the end of a client, and the cap on what one client
// may hold.

#include "automation/server/ObjectTable.h"
#include "automation/server/Services.h"
#include "automation/SlotTable.h"
#include "core/AutomationError.h"
#include "AutomationErrorNumber.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::errorNumber;

namespace {

// An instance whose terminator notes which object it was.
class NotedObject : public ServedObject {
public:
    NotedObject(QString path, QStringList& ended) : path_(std::move(path)), ended_(ended) {}
    ~NotedObject() override { ended_ << path_; }

private:
    QString path_;
    QStringList& ended_;
};

class ObjectTableTest : public ::testing::Test {
protected:
    ObjectTableTest()
    {
        for (const char* name : {"qv_User", "qv_Misc"})
            table->addClass(ClassDef(*iface::findClassInterface(QLatin1String(name)), [this](AutomationObject& self, Services&) {
                return std::make_unique<NotedObject>(self.path(), ended);
            }));
    }
    const ClassDef& cls(const char* name) { return *table->findClass(QLatin1String(name)); }
    QString create(const char* name, const QString& client) { return table->create(cls(name), client).path(); }

    Services services;
    QStringList ended;
    std::unique_ptr<ObjectTable> table = std::make_unique<ObjectTable>(services);
};

}  // namespace

// Catches a creation order that loses track when objects in its middle go,
// and terminators at shutdown in any order but the reverse one.
TEST_F(ObjectTableTest, CreationOrderSurvivesDestructionsAndShutdownEndsInReverse)
{
    QStringList users;
    for (int i = 0; i < 6; ++i) {
        users << create("qv_User", QStringLiteral(":1.%1").arg(i % 2));
        create("qv_Misc", QStringLiteral(":1.9"));
    }
    table->release(*table->find(users[1]), QStringLiteral(":1.1"));
    table->clientGone(QStringLiteral(":1.0"));  // users 0, 2, 4
    EXPECT_EQ(ended, (QStringList{users[1], users[0], users[2], users[4]}));
    EXPECT_EQ(table->pathsOf(cls("qv_User")), (QStringList{users[3], users[5]}));
    EXPECT_EQ(table->pathsOf(cls("qv_Misc")).size(), 6);

    ended.clear();
    table.reset();
    ASSERT_EQ(ended.size(), 8);
    EXPECT_EQ(ended[0], QStringLiteral("/qv_Runtime/qv_Misc/6"));
    EXPECT_EQ(ended[1], users[5]);
    EXPECT_EQ(ended.last(), QStringLiteral("/qv_Runtime/qv_Misc/1"));
}

// Catches one client holding objects without bound (each costs the server
// memory), a cap that counts references instead of objects, and a cap that
// stays after the client's objects went.
TEST_F(ObjectTableTest, OneClientHoldsAtMostTheCapOfObjects)
{
    const QString greedy = QStringLiteral(":1.7");
    QString first;
    for (int i = 0; i < ObjectTable::kMaxObjectsPerClient; ++i) {
        const QString path = create("qv_Misc", greedy);
        if (first.isEmpty())
            first = path;
    }
    table->addRef(*table->find(first), greedy);  // a second reference is no second object
    EXPECT_EQ(table->countHeldBy(greedy), ObjectTable::kMaxObjectsPerClient);
    EXPECT_EQ(errorNumber([&] { create("qv_Misc", greedy); }), vberr::CannotCreateObject);
    EXPECT_EQ(errorNumber([&] { create("qv_User", QStringLiteral(":1.8")); }), 0) << "other clients are not capped";

    table->release(*table->find(first), greedy);
    EXPECT_EQ(errorNumber([&] { create("qv_Misc", greedy); }), vberr::CannotCreateObject) << "one reference is left";
    table->release(*table->find(first), greedy);
    EXPECT_EQ(errorNumber([&] { create("qv_Misc", greedy); }), 0);

    table->clientGone(greedy);
    EXPECT_EQ(table->countHeldBy(greedy), 0);
    EXPECT_EQ(table->count(), 1) << "only the other client's object is left";
}

// The server's own references (a clipboard area's object) keep an object
// alive but must not keep the server running for nobody; a client that
// leaves is announced only after its references are gone.
TEST_F(ObjectTableTest, TheServersOwnReferencesKeepObjectsButNoClient)
{
    const QString user = create("qv_User", QStringLiteral(":1.4"));
    AutomationObject& obj = *table->find(user);
    table->addRef(obj, QStringLiteral("(clip)"));
    EXPECT_TRUE(table->anyHeldByClient());
    QStringList leftWith;
    QObject::connect(table.get(), &ObjectTable::clientLeft, [&](const QString& client) {
        leftWith << client + QStringLiteral(" holds ") + QString::number(table->countHeldBy(client));
    });
    table->clientGone(QStringLiteral(":1.4"));
    EXPECT_EQ(leftWith, QStringList{QStringLiteral(":1.4 holds 0")});
    EXPECT_FALSE(table->anyHeldByClient());
    EXPECT_TRUE(ended.isEmpty()) << "the server's reference keeps the object";
    table->release(obj, QStringLiteral("(clip)"));
    EXPECT_EQ(ended, QStringList{user});
}

// A terminator that lets go of its own object at shutdown (a qv_Clip that
// holds itself in oObject) once destroyed it twice; catches that, and a
// shutdown that skips such an object's terminator.
TEST_F(ObjectTableTest, ATerminatorThatReleasesItsOwnObjectAtShutdownFindsItGone)
{
    struct SelfHolder : ServedObject {
        ObjectTable* table = nullptr;
        QString path;
        int* terminated = nullptr;
        ~SelfHolder() override
        {
            ++*terminated;
            if (AutomationObject* self = table->find(path))
                table->release(*self, QStringLiteral("(clip)"));
        }
    };
    ObjectTable* raw = table.get();
    int terminated = 0;
    table->addClass(ClassDef(*iface::findClassInterface(QStringLiteral("qv_Clip")), [raw, &terminated](AutomationObject& self, Services&) {
        auto s = std::make_unique<SelfHolder>();
        s->table = raw;
        s->path = self.path();
        s->terminated = &terminated;
        return s;
    }));
    AutomationObject& clip = table->create(cls("qv_Clip"), QStringLiteral(":1.2"));
    const QString path = clip.path();
    table->addRef(clip, QStringLiteral("(clip)"));
    table->clientGone(QStringLiteral(":1.2"));  // its own field alone holds it now
    ASSERT_NE(table->find(path), nullptr);
    EXPECT_EQ(terminated, 0);
    table.reset();
    EXPECT_EQ(terminated, 1);
}

namespace {

// An instance that holds other objects of its table with the server's own
// references, as a qv_Clip's oObject does, and gives them back at its end.
class Linker : public NotedObject {
public:
    Linker(ObjectTable& table, const QString& path, QStringList& ended) : NotedObject(path, ended), table_(table) {}
    ~Linker() override
    {
        for (const QString& path : std::as_const(holds_))
            if (AutomationObject* obj = table_.find(path))
                table_.release(*obj, QStringLiteral("(clip)"));
    }
    void hold(const QString& path)
    {
        holds_ << path;
        table_.addRef(*table_.find(path), QStringLiteral("(clip)"));
    }
    std::vector<AutomationObject*> objectsHeld() const override
    {
        std::vector<AutomationObject*> out;
        for (const QString& path : holds_)
            if (AutomationObject* obj = table_.find(path))
                out.push_back(obj);
        return out;
    }

private:
    ObjectTable& table_;
    QStringList holds_;
};

const QString kOwner = QStringLiteral(":1.1");
const QString kArea = QStringLiteral("(clip)");

// Objects that hold one another: who holds what, and who else holds them.
struct HeldGraph {
    const char* what;
    int objects;                             // all made by kOwner
    std::vector<std::pair<int, int>> holds;  // the first holds the second
    std::vector<int> keptByClient;           // kOwner keeps its reference
    std::vector<int> keptByArea;             // a server reference from outside the objects, as an area's
    std::vector<int> survivors;
};

class HeldCycleTest : public ObjectTableTest {
protected:
    // A new table of linkers, made in the order of `g`.
    void build(const HeldGraph& g)
    {
        ended.clear();
        table = std::make_unique<ObjectTable>(services);
        const iface::Interface& itf = *iface::findClassInterface(QStringLiteral("qv_Clip"));
        table->addClass(ClassDef(itf, [this](AutomationObject& self, Services&) {
            return std::make_unique<Linker>(*table, self.path(), ended);
        }));
        paths.clear();
        for (int i = 0; i < g.objects; ++i)
            paths << create("qv_Clip", kOwner);
        for (const auto& [from, to] : g.holds)
            static_cast<Linker&>(table->find(paths[from])->state()).hold(paths[to]);
        for (int i : g.keptByArea)
            table->addRef(*table->find(paths[i]), kArea);
    }
    // Lets go of the references of kOwner except those of `kept`.
    void releaseAllBut(const std::vector<int>& kept)
    {
        for (int i = 0; i < static_cast<int>(paths.size()); ++i)
            if (std::find(kept.begin(), kept.end(), i) == kept.end())
                if (AutomationObject* obj = table->find(paths[i]))
                    table->release(*obj, kOwner);
    }
    // The numbers of the objects still in the table, or of `indices`.
    std::string alive() const
    {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(paths.size()); ++i)
            if (table->find(paths[i]))
                out.push_back(i);
        return numbers(out);
    }
    static std::string numbers(const std::vector<int>& indices)
    {
        std::string out;
        for (int i : indices)
            out += std::to_string(i) + ' ';
        return out;
    }

    QStringList paths;
};

}  // namespace

// Each row would catch a cycle of the server's own references that outlives
// every client (a server growing without bound), or a collection that kills
// an object a client or an area still reaches; the second half catches a
// cycle that stays once what kept it is gone, and terminators run twice.
TEST_F(HeldCycleTest, ObjectsThatOnlyHoldEachOtherGoWhileWhatIsReachedStays)
{
    const HeldGraph graphs[] = {
        {"itself", 1, {{0, 0}}, {}, {}, {}},
        {"two holding each other", 2, {{0, 1}, {1, 0}}, {}, {}, {}},
        {"a ring of three", 3, {{0, 1}, {1, 2}, {2, 0}}, {}, {}, {}},
        {"a ring and a tail into it", 4, {{0, 1}, {1, 2}, {2, 0}, {3, 1}}, {}, {}, {}},
        {"a ring holding a client's object", 3, {{0, 1}, {1, 0}, {0, 2}}, {2}, {}, {2}},
        {"a ring a client holds", 3, {{0, 1}, {1, 2}, {2, 0}}, {2}, {}, {0, 1, 2}},
        {"a ring a client reaches through an object outside it", 3, {{0, 1}, {1, 2}, {2, 1}}, {0}, {}, {0, 1, 2}},
        {"a ring an area holds", 2, {{0, 1}, {1, 0}}, {}, {1}, {0, 1}},
        {"a ring an area reaches through an object outside it", 3, {{0, 1}, {1, 2}, {2, 1}}, {}, {0}, {0, 1, 2}},
        {"two rings, one held by an area", 4, {{0, 1}, {1, 0}, {2, 3}, {3, 2}}, {}, {3}, {2, 3}},
    };
    for (const HeldGraph& g : graphs) {
        SCOPED_TRACE(g.what);
        build(g);
        releaseAllBut(g.keptByClient);
        table->collectCycles();
        EXPECT_EQ(alive(), numbers(g.survivors));

        releaseAllBut({});
        for (int i : g.keptByArea)
            if (AutomationObject* obj = table->find(paths[i]))
                table->release(*obj, kArea);
        table->collectCycles();
        EXPECT_EQ(table->count(), 0);
        EXPECT_EQ(table->countHeldBy(kArea), 0);
        EXPECT_EQ(ended.size(), g.objects) << qPrintable(ended.join(QLatin1Char(' ')));
    }
}

// Catches a collection that destroys an object under a running call (its
// handler waits while the last client lets go), and one that forgets the
// cycle once the call is over.
TEST_F(HeldCycleTest, ACallInProgressKeepsItsCycleUntilItEnds)
{
    build({"two holding each other", 2, {{0, 1}, {1, 0}}, {}, {}, {}});
    AutomationObject& busy = *table->find(paths[1]);
    table->beginCall(busy);
    releaseAllBut({});
    table->collectCycles();
    EXPECT_EQ(alive(), "0 1 ");
    table->endCall(busy);
    table->collectCycles();
    EXPECT_EQ(alive(), "");
}

// Catches a client that leaves without releasing: its cycles must go too.
TEST_F(HeldCycleTest, ACycleGoesWhenItsClientLeavesTheBus)
{
    build({"a ring of three", 3, {{0, 1}, {1, 2}, {2, 0}}, {}, {}, {}});
    table->clientGone(kOwner);
    table->collectCycles();
    EXPECT_EQ(alive(), "");
    EXPECT_EQ(ended.size(), 3);
}
