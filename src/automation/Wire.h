#pragma once
// Conversion between automation values and their form on the bus, in the
// transport's neutral terms (BusValue.h):
//   Variant  <-> (qv)  = (VARTYPE, value)
//   Object   <-> (so)  = (bus name, object path); nothing is ("", "/")
// and the typed forms of the slot tables (s, i, n, b, as).

#include "automation/BusMessage.h"
#include "automation/BusValue.h"
#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QList>

namespace qv {
class AutomationError;
}

namespace qv::wire {

// (qv) of a Variant.
BusValue encode(const Variant& v);
// The Variant of a (qv); throws AutomationError (type mismatch) when the
// value does not match its declared VARTYPE, the VARTYPE is not one the
// contract knows, or the value is no (qv) at all.
Variant decode(const BusValue& w);

// A message argument of the given slot type. The Variant must already hold
// the slot's type (or anything for ParamType::Variant).
BusValue toArgument(const Variant& v, iface::ParamType type);
// Reads a message argument of the given slot type; throws AutomationError
// on a shape that does not fit.
Variant fromArgument(const BusValue& arg, iface::ParamType type);

// a(qv)
BusValue variantListToArgument(const QList<Variant>& values);
QList<Variant> variantListFromArgument(const BusValue& arg);

// The error reply of a run-time error: qv_Runtime.Error.Automation with the
// text "<number>: <description>" and then the number itself (int32), so a
// client in any language reads it without parsing the text.
BusMessage automationError(const AutomationError& error);
// The number an automation error reply carries: its second argument, or,
// from a sender that puts only the text, the number the text starts with;
// 0 when it has neither.
int automationErrorNumber(const BusMessage& reply);

// (so)
BusValue objectToArgument(const ObjectRef& ref);
ObjectRef objectFromArgument(const BusValue& arg);

}  // namespace qv::wire
