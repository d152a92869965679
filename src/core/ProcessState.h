#pragma once
// The server's process-wide state: one value per server process, shared by
// every object of every client. The server runs on one thread, so no locks.

#include <QString>

#include <array>
#include <cstdint>

namespace qv {

struct ProcessState {
    // Web addresses, indexed by enumWWW_Contact (0..10); filled at start-up.
    std::array<QString, 11> gsWWW;
    // The settings file name set through qv_Meter.sProgKey; empty means the
    // default "ZELscript.INI". Last writer wins for all clients.
    QString gsIniDatei;
    std::int16_t giZugriffSlow = 0;
    // Development mode: read once from the marker file, then kept.
    bool devModeFlag = false;
    bool devModeChecked = false;
};

// The one instance of the running process.
ProcessState& processState();

// The server's executable name without directory and extension ("qv_Runtime"):
// windows translate and place themselves under it.
QString serverExeName();

}  // namespace qv
