#pragma once
// The development-mode flag: set on the machines the suite is developed on,
// where some failures say more than they would to a customer.

namespace qv {

struct ProcessState;

// True when the marker file "Vestwin32.lic" lies at the system root
// (QV_SYSTEM_ROOT, default "/"). Looked at once per process, then kept;
// any failure to look counts as "not development".
bool bIstEntwicklung(ProcessState& state);

}  // namespace qv
