#pragma once
// The public classes served on the bus: each binds the slots of its table to
// the logic of its subsystem.

#include "automation/server/ClassDef.h"

namespace qv {

class ObjectTable;

ClassDef miscClass();
ClassDef fehlerClass();
ClassDef meterClass();
ClassDef postClass();
ClassDef clipClass();
ClassDef userClass();
ClassDef systemInfoClass();
ClassDef bffDialogClass();

// Adds all eight to the table.
void registerPublicClasses(ObjectTable& table);

}  // namespace qv
