/*
 * Registers all eight public class definitions in one object table, one addClass call for each
 * class.
 */
#include "automation/classes/Classes.h"

#include "automation/server/ObjectTable.h"

namespace qv {

void registerPublicClasses(ObjectTable& table)
{
    table.addClass(miscClass());
    table.addClass(fehlerClass());
    table.addClass(meterClass());
    table.addClass(postClass());
    table.addClass(clipClass());
    table.addClass(userClass());
    table.addClass(systemInfoClass());
    table.addClass(bffDialogClass());
}

}  // namespace qv
