#pragma once
// What one qv_Misc object owes the shared splash window: after its
// BootInfo_Show (also one the marker file kept from showing anything) and
// until its BootInfo_Unload, bBootInfoShown is true, and an object released
// in that state unloads the splash itself.

#include "dialogs/Splash.h"

namespace qv {

class BootInfo {
public:
    explicit BootInfo(Splash& splash) : splash_(splash) {}
    ~BootInfo();
    BootInfo(const BootInfo&) = delete;
    BootInfo& operator=(const BootInfo&) = delete;

    void BootInfo_Show(bool hasApp, std::int32_t lAppID, const QString& sAppname);
    void BootInfo_Unload();

    bool bBootInfoShown() const { return bBootInfoShown_; }

private:
    Splash& splash_;
    bool bBootInfoShown_ = false;
};

}  // namespace qv
