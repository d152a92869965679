#include "automation/classes/Classes.h"

#include "automation/server/ObjectTable.h"

namespace qv {

namespace {

// A class whose members are not built yet: objects can be created, and every
// member answers with a clear automation error.
struct NoState : ServedObject {};

ClassDef withoutMembers(const char* className)
{
    return ClassDef(*iface::findClassInterface(QLatin1String(className)),
                    [](AutomationObject&, Services&) { return std::make_unique<NoState>(); });
}

}  // namespace

ClassDef clipClass() { return withoutMembers("qv_Clip"); }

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
