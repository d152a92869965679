#pragma once
// What the server does once per process before the first object is handed
// out.

namespace qv {

class Settings;
struct ProcessState;

// Fills the web-address table (indices 1..7) from the settings group
// GLOBAL\WWW. Missing keys give empty addresses and write nothing.
void runStartUp(Settings& settings, ProcessState& state);

}  // namespace qv
