#pragma once
// Running a slot of an object: the common path of typed calls, properties and
// Invoke by dispatch id.

#include "automation/SlotTable.h"
#include "core/Variant.h"

#include <QList>
#include <QString>

#include <vector>

namespace qv {

class AutomationObject;
struct Services;

namespace dispatch {

// COM invoke flags.
constexpr quint16 kMethod = 1;
constexpr quint16 kPropertyGet = 2;
constexpr quint16 kPropertyPut = 4;
constexpr quint16 kPropertyPutRef = 8;

// Runs the slot's handler with `args` (declaration order, declared types).
// Throws AutomationError, including 445 for a slot without a handler.
Variant run(AutomationObject& obj, const iface::Slot& slot, std::vector<Variant>& args, const QString& caller, Services& services);

// The slot a dispatch id and flags select; throws AutomationError 438 when
// there is none.
const iface::Slot& slotForInvoke(const iface::Interface& itf, qint32 dispId, quint16 flags);

// Late-bound arguments: converted to the declared types with the automation
// coercions (13 type mismatch, 6 overflow), left-out optional ones marked
// missing; 450 for too many, 449 for a required one left out.
std::vector<Variant> prepareInvokeArgs(const iface::Slot& slot, const QList<Variant>& given);

// GetIDsOfNames (case-insensitive); throws AutomationError 438 for an unknown name.
qint32 idOfName(const iface::Interface& itf, const QString& name);

}  // namespace dispatch
}  // namespace qv
