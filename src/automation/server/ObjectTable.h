#pragma once
// All objects the server has handed out, with their references per client
// connection. An object whose last reference goes is destroyed (its class
// terminator runs); a client that leaves the bus loses all its references.

#include "automation/server/AutomationObject.h"
#include "automation/server/ClassDef.h"
#include "core/OneThread.h"

#include <QHash>
#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qv {

class ObjectTable : public QObject {
    Q_OBJECT
public:
    explicit ObjectTable(Services& services, QObject* parent = nullptr);
    ~ObjectTable() override;

    void addClass(ClassDef def);
    // By class name or programmatic identifier "qv_Runtime.<class>", without
    // regard to case; nullptr when unknown.
    const ClassDef* findClass(const QString& progIdOrName) const;
    const std::vector<std::unique_ptr<ClassDef>>& classes() const { return classes_; }

    // Objects one client may hold at once; creating more is refused.
    static constexpr int kMaxObjectsPerClient = 10000;

    // Creates an object; the creator holds one reference. The class
    // initialiser runs here and may throw AutomationError, and so does a
    // client that holds kMaxObjectsPerClient objects already.
    AutomationObject& create(const ClassDef& def, const QString& client);
    AutomationObject* find(const QString& path) const;
    // Paths of the live objects of one class, in creation order.
    QStringList pathsOf(const ClassDef& def) const;

    void addRef(AutomationObject& obj, const QString& client);
    void release(AutomationObject& obj, const QString& client);
    // Everything `client` held is released and its sinks are dropped.
    void clientGone(const QString& client);

    int count() const { return static_cast<int>(objects_.size()); }
    // Whether any client holds an object. References the server takes
    // itself (a clipboard area's object) do not keep it serving.
    bool anyHeldByClient() const;
    // Holders in parentheses are the server's own: no bus name looks so.
    static bool isServerHolder(const QString& holder) { return holder.startsWith(QLatin1Char('(')); }
    // Objects `client` holds at least one reference to.
    int countHeldBy(const QString& client) const { return heldBy_.value(client); }

    // Destroys the objects that only the server's own references among
    // themselves hold (qv_Clip objects whose oObject holds one another or
    // itself): no client, no call in progress and nothing else (an area)
    // reaches them. Only objects that lost a reference since the last run
    // are looked at, with what they hold. Runs by itself on the turn after
    // such a release, never inside one: a release may come from a
    // terminator or from an area being changed.
    void collectCycles();

    // Brackets a call into an object so that a release during the call (from
    // another task while this one waits) does not destroy it under the
    // running handler.
    void beginCall(AutomationObject& obj) { ++obj.callsInProgress; }
    void endCall(AutomationObject& obj);

signals:
    void clientAppeared(const QString& client);
    // After everything `client` held was released.
    void clientLeft(const QString& client);
    // The number of objects, or who holds them, changed.
    void countChanged(int count);

private:
    void destroyIfUnheld(AutomationObject& obj);
    // Notes an object that the server's own references alone hold now, for
    // the next collectCycles.
    void noteIfServerHeldOnly(AutomationObject& obj);
    std::vector<AutomationObject*> heldOnlyAmongThemselves(std::vector<AutomationObject*> found) const;
    void destroyTogether(std::vector<AutomationObject*> objs);
    void forget(AutomationObject& obj);
    void countHolder(const QString& client, int change);

    Services& services_;
    std::vector<std::unique_ptr<ClassDef>> classes_;
    std::map<QString, std::unique_ptr<AutomationObject>> objects_;  // by path
    // Every object by its serial number, which grows with each creation: a
    // client's thousands of objects leave in logarithmic time each.
    std::map<quint64, AutomationObject*> creationOrder_;
    quint64 nextSerial_ = 0;
    QHash<QString, int> heldBy_;  // objects per client
    QHash<QString, int> nextNumber_;
    QSet<QString> knownClients_;
    std::set<quint64> cycleCandidates_;  // serials, for collectCycles
    bool collectionScheduled_ = false;
    OneThread thread_;
};

// Keeps an object alive across a call into it, even when its last reference
// goes while the call waits. A null table makes it a no-op.
class ObjectCallGuard {
public:
    ObjectCallGuard(ObjectTable* table, AutomationObject& obj) : table_(table), obj_(obj)
    {
        if (table_)
            table_->beginCall(obj_);
    }
    ~ObjectCallGuard()
    {
        if (table_)
            table_->endCall(obj_);
    }
    ObjectCallGuard(const ObjectCallGuard&) = delete;
    ObjectCallGuard& operator=(const ObjectCallGuard&) = delete;

private:
    ObjectTable* table_;
    AutomationObject& obj_;
};

}  // namespace qv
