#pragma once
// Conversion between automation values and their D-Bus form:
//   Variant  <-> (qv)  = (VARTYPE, value)
//   Object   <-> (so)  = (bus name, object path); nothing is ("", "/")
// and the typed forms of the slot tables (s, i, n, b, as).

#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QVariant>

namespace qv::wire {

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

WireVariant encode(const Variant& v);
// Throws AutomationError (type mismatch) when the value does not match its
// declared VARTYPE or the VARTYPE is not one the contract knows.
Variant decode(const WireVariant& w);

// A value for a message argument of the given slot type. The Variant must
// already hold the slot's type (or anything for ParamType::Variant).
QVariant toArgument(const Variant& v, iface::ParamType type);
// Reads a message argument of the given slot type; throws AutomationError on
// a shape that does not fit.
Variant fromArgument(const QVariant& arg, iface::ParamType type);

// Reads a (qv) or a(qv) argument as received (QDBusArgument inside QVariant).
Variant variantFromArgument(const QVariant& arg);
QList<Variant> variantListFromArgument(const QVariant& arg);
QVariant variantListToArgument(const QList<Variant>& values);

}  // namespace qv::wire

Q_DECLARE_METATYPE(qv::wire::WireObject)
Q_DECLARE_METATYPE(qv::wire::WireVariant)

QDBusArgument& operator<<(QDBusArgument& a, const qv::wire::WireObject& o);
const QDBusArgument& operator>>(const QDBusArgument& a, qv::wire::WireObject& o);
QDBusArgument& operator<<(QDBusArgument& a, const qv::wire::WireVariant& v);
const QDBusArgument& operator>>(const QDBusArgument& a, qv::wire::WireVariant& v);
