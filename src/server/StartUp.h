#pragma once
// What the server does once per process before the first object is handed
// out, and the development-mode flag.

namespace qv {

class Settings;
struct ProcessState;

// Fills the web-address table (indices 1..7) from the settings group
// GLOBAL\WWW. Missing keys give empty addresses and write nothing.
void runStartUp(Settings& settings, ProcessState& state);

// The development-mode flag: true when the marker file "Vestwin32.lic" lies at
// the system root. Looked at once per process, then kept.
bool bIstEntwicklung(ProcessState& state);

}  // namespace qv
