#include "automation/server/ObjectTable.h"
#include "automation/BusNames.h"
#include "core/AutomationError.h"

#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace qv {

namespace {

// A client or a call in progress keeps an object, and so everything it
// holds. An object without any reference is still being made: left alone.
bool pinned(const AutomationObject& obj)
{
    if (obj.callsInProgress > 0 || obj.totalRefs() == 0)
        return true;
    const QMap<QString, int>& refs = obj.references();
    for (auto it = refs.cbegin(); it != refs.cend(); ++it)
        if (!ObjectTable::isServerHolder(it.key()))
            return true;
    return false;
}

// One object as collectCycles sees it.
struct Reach {
    bool pinned = false;
    int heldInside = 0;  // its references that come from the objects looked at
    std::vector<AutomationObject*> holds;
    bool lives = false;
};

}  // namespace

ObjectTable::ObjectTable(Services& services, QObject* parent) : QObject(parent), services_(services) {}

ObjectTable::~ObjectTable()
{
    // Terminators run in reverse creation order at shutdown.
    // Each leaves the table before its terminator runs: a terminator that
    // lets go of objects (a qv_Clip's oObject, maybe itself) must not find it.
    while (!creationOrder_.empty()) {
        const QString path = std::prev(creationOrder_.end())->second->path();
        creationOrder_.erase(std::prev(creationOrder_.end()));
        auto node = objects_.extract(path);
        node.mapped().reset();
    }
}

void ObjectTable::addClass(ClassDef def) { classes_.push_back(std::make_unique<ClassDef>(std::move(def))); }

const ClassDef* ObjectTable::findClass(const QString& progIdOrName) const
{
    QString name = progIdOrName.trimmed();
    if (name.startsWith(busname::ProgIdPrefix, Qt::CaseInsensitive))
        name = name.mid(busname::ProgIdPrefix.size());
    else if (name.contains(QLatin1Char('.')))
        return nullptr;
    for (const auto& c : classes_)
        if (c->className().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

AutomationObject& ObjectTable::create(const ClassDef& def, const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    if (!client.isEmpty() && countHeldBy(client) >= kMaxObjectsPerClient)
        throw AutomationError(vberr::CannotCreateObject,
                              QStringLiteral("ActiveX component can't create object: this client holds %1 objects "
                                             "already; release some first")
                                  .arg(kMaxObjectsPerClient));
    const int n = ++nextNumber_[def.className()];
    const QString path = QStringLiteral("%1/%2/%3").arg(busname::RootPath, def.className()).arg(n);
    auto obj = std::make_unique<AutomationObject>(def, path, ++nextSerial_);
    AutomationObject& ref = *obj;
    objects_[path] = std::move(obj);
    creationOrder_[ref.serial()] = &ref;
    try {
        ref.setState(def.create(ref, services_));
    } catch (...) {
        creationOrder_.erase(ref.serial());
        objects_.erase(path);
        throw;
    }
    // Held only once it exists: a client that left while the initialiser
    // waited is released by the watch below, which reports it soon.
    addRef(ref, client);
    if (!client.isEmpty() && !knownClients_.contains(client)) {
        knownClients_.insert(client);
        emit clientAppeared(client);
    }
    emit countChanged(count());
    return ref;
}

AutomationObject* ObjectTable::find(const QString& path) const
{
    const auto it = objects_.find(path);
    return it == objects_.end() ? nullptr : it->second.get();
}

QStringList ObjectTable::pathsOf(const ClassDef& def) const
{
    QStringList out;
    for (const auto& [serial, obj] : creationOrder_)
        if (&obj->classDef() == &def)
            out << obj->path();
    return out;
}

void ObjectTable::countHolder(const QString& client, int change)
{
    auto it = heldBy_.find(client);
    if (it == heldBy_.end())
        it = heldBy_.insert(client, 0);
    if ((*it += change) <= 0)
        heldBy_.erase(it);
}

void ObjectTable::addRef(AutomationObject& obj, const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    if (!obj.isHeldBy(client))
        countHolder(client, +1);
    obj.addRef(client);
}

void ObjectTable::release(AutomationObject& obj, const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    const bool held = obj.isHeldBy(client);
    obj.release(client);
    if (held && !obj.isHeldBy(client))
        countHolder(client, -1);
    noteIfServerHeldOnly(obj);
    destroyIfUnheld(obj);
    emit countChanged(count());
}

bool ObjectTable::anyHeldByClient() const
{
    for (auto it = heldBy_.cbegin(); it != heldBy_.cend(); ++it)
        if (!isServerHolder(it.key()))
            return true;
    return false;
}

void ObjectTable::clientGone(const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    knownClients_.remove(client);
    heldBy_.remove(client);
    // Collect first: destroying an object runs its terminator, which must not
    // see the table half-iterated.
    std::vector<AutomationObject*> affected;
    for (const auto& [serial, obj] : creationOrder_) {
        obj->dropSinksOf(client);
        if (obj->isHeldBy(client))
            affected.push_back(obj);
    }
    for (AutomationObject* obj : affected) {
        obj->release(client, true);
        noteIfServerHeldOnly(*obj);
        destroyIfUnheld(*obj);
    }
    emit clientLeft(client);
    emit countChanged(count());
}

void ObjectTable::endCall(AutomationObject& obj)
{
    if (--obj.callsInProgress > 0)
        return;
    // A call pins its object: a cycle released during the call is looked at
    // once the call is over.
    noteIfServerHeldOnly(obj);
    if (obj.releasedWhileBusy)
        destroyIfUnheld(obj);
}

void ObjectTable::destroyIfUnheld(AutomationObject& obj)
{
    thread_.check(Q_FUNC_INFO);
    if (obj.totalRefs() > 0)
        return;
    if (obj.callsInProgress > 0) {
        obj.releasedWhileBusy = true;
        return;
    }
    creationOrder_.erase(obj.serial());
    auto node = objects_.extract(obj.path());  // the object leaves the table before its terminator runs
    node.mapped().reset();
    emit countChanged(count());
}

void ObjectTable::noteIfServerHeldOnly(AutomationObject& obj)
{
    if (pinned(obj))
        return;
    cycleCandidates_.insert(obj.serial());
    if (std::exchange(collectionScheduled_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        collectionScheduled_ = false;
        collectCycles();
    });
}

void ObjectTable::collectCycles()
{
    thread_.check(Q_FUNC_INFO);
    std::vector<AutomationObject*> found;
    for (quint64 serial : std::exchange(cycleCandidates_, {}))
        if (const auto it = creationOrder_.find(serial); it != creationOrder_.end())
            found.push_back(it->second);
    destroyTogether(heldOnlyAmongThemselves(std::move(found)));
}

// Trial deletion: every object reachable from `found` through what objects
// hold, less what a client or a call pins, is looked at; one whose
// references all come from the objects looked at, and that no object held
// from outside them reaches, is held by nothing but that group.
std::vector<AutomationObject*> ObjectTable::heldOnlyAmongThemselves(std::vector<AutomationObject*> found) const
{
    std::unordered_map<AutomationObject*, Reach> reach;  // its elements stay where they are as it grows
    for (AutomationObject* obj : found)
        reach.try_emplace(obj);
    for (std::size_t i = 0; i < found.size(); ++i) {
        Reach& r = reach.at(found[i]);
        r.pinned = pinned(*found[i]);
        if (r.pinned)
            continue;  // what it holds lives anyway, and counts as held from outside
        r.holds = found[i]->state().objectsHeld();
        for (AutomationObject* held : r.holds) {
            const auto [it, added] = reach.try_emplace(held);
            if (added)
                found.push_back(held);
            ++it->second.heldInside;
        }
    }
    std::vector<AutomationObject*> live;
    for (auto& [obj, r] : reach)
        if (r.pinned || obj->totalRefs() > r.heldInside) {
            r.lives = true;
            live.push_back(obj);
        }
    while (!live.empty()) {
        const Reach& r = reach.at(live.back());
        live.pop_back();
        for (AutomationObject* held : r.holds)
            if (Reach& h = reach.at(held); !h.lives) {
                h.lives = true;
                live.push_back(held);
            }
    }
    std::vector<AutomationObject*> unheld;
    for (const auto& [obj, r] : reach)
        if (!r.lives)
            unheld.push_back(obj);
    return unheld;
}

void ObjectTable::destroyTogether(std::vector<AutomationObject*> objs)
{
    if (objs.empty())
        return;
    // Terminators run in reverse creation order, as at shutdown.
    std::sort(objs.begin(), objs.end(),
              [](const AutomationObject* a, const AutomationObject* b) { return a->serial() > b->serial(); });
    std::vector<std::unique_ptr<AutomationObject>> leaving;
    for (AutomationObject* obj : objs) {
        for (const QString& holder : obj->holders()) {
            obj->release(holder, true);
            countHolder(holder, -1);
        }
        creationOrder_.erase(obj->serial());
        leaving.push_back(std::move(objects_.extract(obj->path()).mapped()));
    }
    // All of them left the table before the first terminator runs: one that
    // lets go of another of them finds it gone.
    for (auto& obj : leaving)
        obj.reset();
    emit countChanged(count());
}

}  // namespace qv
