#pragma once
// Our bus values (automation/BusValue.h) in QtDBus's terms and back, driven
// by the values' signatures: the tests talk to the server through QtDBus as
// another binding would, with the typed helpers at the end.

#include "automation/BusMessage.h"
#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QVariant>

namespace qv::qtdbus {

// The two structures of the contract as QtDBus types, for writing.
struct WireObject {
    QString service;
    QDBusObjectPath path;
};
struct WireVariant {
    quint16 type = 0;
    QDBusVariant value;
};
using WireVariantList = QList<WireVariant>;

// Registers the types above with QtDBus; call once before any bus traffic
// (idempotent).
void registerTypes();

// A value as a message argument. Arrays are written for the element types
// the contract uses (basic types, (qv), (so), {sv}); another array throws
// std::logic_error.
QVariant toQVariant(const wire::BusValue& value);
// A message argument as received. Throws AutomationError (type mismatch)
// for something that is no D-Bus value.
wire::BusValue fromQVariant(const QVariant& value);

QList<QVariant> toQVariants(const QList<wire::BusValue>& values);
QList<wire::BusValue> fromQVariants(const QList<QVariant>& values);

// A received message in our terms; an error's text is its only argument.
wire::BusMessage fromMessage(const QDBusMessage& message);

// Typed helpers over the slot tables (see automation/Wire.h).
QVariant encode(const Variant& v);
QVariant toArgument(const Variant& v, iface::ParamType type);
Variant fromArgument(const QVariant& arg, iface::ParamType type);
Variant variantFromArgument(const QVariant& arg);
QList<Variant> variantListFromArgument(const QVariant& arg);
QVariant variantListToArgument(const QList<Variant>& values);

}  // namespace qv::qtdbus

Q_DECLARE_METATYPE(qv::qtdbus::WireObject)
Q_DECLARE_METATYPE(qv::qtdbus::WireVariant)

QDBusArgument& operator<<(QDBusArgument& a, const qv::qtdbus::WireObject& o);
const QDBusArgument& operator>>(const QDBusArgument& a, qv::qtdbus::WireObject& o);
QDBusArgument& operator<<(QDBusArgument& a, const qv::qtdbus::WireVariant& v);
const QDBusArgument& operator>>(const QDBusArgument& a, qv::qtdbus::WireVariant& v);
