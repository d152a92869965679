#pragma once
// One server object held by this client: the reference is released when the
// last copy of the handle goes. Calls by slot-table name (typed interface),
// properties, and late-bound Invoke by dispatch id.

#include "automation/BusValue.h"
#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qv::client {

class ClientLink;

struct InvokeResult {
    Variant result;
    QList<Variant> args;  // the final value of every argument passed
};

class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(std::shared_ptr<ClientLink> link, QString service, QString path, const iface::Interface* itf);
    // Takes over a reference to a server object that the server has given
    // this client through `from` (an object fetched from a qv_Clip area):
    // the handle releases it. An invalid handle when `ref` names no object
    // of a public class ("/qv_Runtime/<class>/<n>").
    static ObjectHandle adopt(const ObjectHandle& from, const ObjectRef& ref);

    bool isValid() const { return d_ != nullptr; }
    // The server process: its unique bus name, or the well-known name when
    // the client reaches it directly.
    QString service() const;
    QString path() const;
    const iface::Interface& interface() const;

    // A typed method call: `args` in declaration order with the declared
    // types; by-reference ones are updated from the reply. Throws ClientError.
    Variant call(const QString& method, std::vector<Variant>& args) const;
    Variant call(const QString& method, std::vector<Variant>&& args = {}) const;
    Variant get(const QString& property) const;
    void set(const QString& property, const Variant& value) const;

    qint32 idOfName(const QString& name) const;
    InvokeResult invoke(qint32 dispId, quint16 flags, const QList<Variant>& args) const;
    QString typeInfo() const;

    // Exports a sink for the class's event interface and advises it; the
    // handler gets the event's arguments and may change by-reference ones.
    // The sink lives as long as the handle.
    quint32 advise(std::function<void(const QString& event, std::vector<Variant>& args)> handler) const;
    void unadvise(quint32 cookie) const;

    void addRef() const;

private:
    struct Data;
    QList<wire::BusValue> objectCall(const QString& itf, const QString& member, QList<wire::BusValue> args) const;
    std::shared_ptr<Data> d_;
};

}  // namespace qv::client
