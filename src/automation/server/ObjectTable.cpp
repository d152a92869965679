#include "automation/server/ObjectTable.h"
#include "automation/BusNames.h"
#include "core/AutomationError.h"

#include <algorithm>

namespace qv {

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
        destroyIfUnheld(*obj);
    }
    emit clientLeft(client);
    emit countChanged(count());
}

void ObjectTable::endCall(AutomationObject& obj)
{
    if (--obj.callsInProgress == 0 && obj.releasedWhileBusy)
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

}  // namespace qv
