/*
 * Records whether this object's splash show is still open, so that its destructor can unload the
 * shared splash on its behalf.
 */
#include "dialogs/BootInfo.h"

#include "core/IgnoreFailure.h"
#include "dialogs/DialogsLog.h"

namespace qv {

BootInfo::~BootInfo()
{
    // The terminator ignores every failure.
    if (bBootInfoShown_)
        ignoreFailure(lcDialogs, "unloading the splash of a released object", [&] { BootInfo_Unload(); });
}

void BootInfo::BootInfo_Show(bool hasApp, std::int32_t lAppID, const QString& sAppname)
{
    splash_.show(hasApp, lAppID, sAppname);
    bBootInfoShown_ = true;
}

void BootInfo::BootInfo_Unload()
{
    // The splash only schedules its unload; the flag drops at once.
    splash_.scheduleUnload();
    bBootInfoShown_ = false;
}

}  // namespace qv
