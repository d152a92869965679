#include "automation/server/ObjectTable.h"
#include "automation/BusNames.h"

#include <algorithm>

namespace qv {

ObjectTable::ObjectTable(Services& services, QObject* parent) : QObject(parent), services_(services) {}

ObjectTable::~ObjectTable()
{
    // Terminators run in reverse creation order at shutdown.
    for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it)
        objects_.erase(*it);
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
    const int n = ++nextNumber_[def.className()];
    const QString path = QStringLiteral("%1/%2/%3").arg(busname::RootPath, def.className()).arg(n);
    auto obj = std::make_unique<AutomationObject>(def, path);
    obj->addRef(client);
    AutomationObject& ref = *obj;
    objects_[path] = std::move(obj);
    creationOrder_.push_back(path);
    try {
        ref.setState(def.create(ref, services_));
    } catch (...) {
        objects_.erase(path);
        std::erase(creationOrder_, path);
        throw;
    }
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
    for (const QString& p : creationOrder_)
        if (&objects_.at(p)->classDef() == &def)
            out << p;
    return out;
}

void ObjectTable::addRef(AutomationObject& obj, const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    obj.addRef(client);
}

void ObjectTable::release(AutomationObject& obj, const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    obj.release(client);
    destroyIfUnheld(obj);
}

void ObjectTable::clientGone(const QString& client)
{
    thread_.check(Q_FUNC_INFO);
    knownClients_.remove(client);
    // Collect first: destroying an object runs its terminator, which must not
    // see the table half-iterated.
    std::vector<AutomationObject*> affected;
    for (const QString& p : creationOrder_) {
        AutomationObject* obj = objects_.at(p).get();
        obj->dropSinksOf(client);
        if (obj->isHeldBy(client))
            affected.push_back(obj);
    }
    for (AutomationObject* obj : affected) {
        obj->release(client, true);
        destroyIfUnheld(*obj);
    }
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
    const QString path = obj.path();
    std::erase(creationOrder_, path);
    auto node = objects_.extract(path);  // the object leaves the table before its terminator runs
    node.mapped().reset();
    emit countChanged(count());
}

}  // namespace qv
