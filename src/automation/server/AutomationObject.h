#pragma once
// One object of a public class as clients see it: its path, the references
// each client connection holds, and the event sinks advised on it.

#include "automation/server/ClassDef.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace qv {

struct EventSink {
    quint32 cookie;
    QString client;  // unique bus name
    QString path;    // the sink object's path in that client
};

class AutomationObject {
public:
    // `serial` orders objects by creation.
    AutomationObject(const ClassDef& def, QString path, quint64 serial = 0);
    ~AutomationObject();

    const ClassDef& classDef() const { return def_; }
    const QString& path() const { return path_; }
    quint64 serial() const { return serial_; }
    ServedObject& state() { return *state_; }
    void setState(std::unique_ptr<ServedObject> s) { state_ = std::move(s); }

    // References, counted per client connection.
    bool isHeldBy(const QString& client) const { return refs_.value(client) > 0; }
    void addRef(const QString& client) { ++refs_[client]; }
    // Drops one reference (all of them when `all`); returns the references left
    // in total.
    int release(const QString& client, bool all = false);
    int totalRefs() const;
    QStringList holders() const { return refs_.keys(); }
    // References per holder.
    const QMap<QString, int>& references() const { return refs_; }

    // Event sinks in advise order.
    quint32 advise(const QString& client, const QString& sinkPath);
    bool unadvise(const QString& client, quint32 cookie);
    void dropSinksOf(const QString& client);
    void dropSink(quint32 cookie);
    std::vector<EventSink> sinks() const { return sinks_; }

    // A call in progress keeps the object alive: the last release during a
    // waiting task only marks it, and the table destroys it afterwards.
    int callsInProgress = 0;
    bool releasedWhileBusy = false;

private:
    const ClassDef& def_;
    QString path_;
    quint64 serial_;
    std::unique_ptr<ServedObject> state_;
    QMap<QString, int> refs_;
    std::vector<EventSink> sinks_;
    quint32 nextCookie_ = 1;
};

}  // namespace qv
