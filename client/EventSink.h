#pragma once
// A client-side sink object: the server calls the event interface's method
// on it; the handler sees the arguments and the reply carries back the
// by-reference ones.

#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QDBusVirtualObject>

#include <functional>

namespace qv::client {

class EventSink : public QDBusVirtualObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& event, std::vector<Variant>& args)>;

    EventSink(const iface::Interface& events, Handler handler, QObject* parent = nullptr);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    const iface::Interface& events_;
    Handler handler_;
};

}  // namespace qv::client
