#pragma once
// The module modProgDebug: the one way the server writes its debug trace.
// The functions below act on the process trace, one TraceLog per process
// (see TraceLog.h for what each does and for the failure style: a trace
// call never fails and never changes the caller's pending error).
//
// Settings: group "Debug" — "DebugON" (read once per process, directly from
// "ZELscript.INI" whatever file gsIniDatei names), "SaveDebugIN" and
// "DebugDateiZusatz" (read for every line through the settings, from the
// file gsIniDatei names).

#include "core/ErrState.h"
#include "trace/TraceLog.h"

#include <QString>

#include <cstdint>

namespace qv {

class Settings;

namespace trace {

// The process trace.
TraceLog& processTrace();

// Lets the process trace read "SaveDebugIN" and "DebugDateiZusatz" through
// settings (Vestwin_Eintrag; an unreadable settings file is then reported
// with Retry as for every other read). Until this is called, or after it is
// called with nullptr, they are read directly from the settings file that
// gsIniDatei names, without any report. The server calls it once at start.
void useSettingsForTrace(Settings* settings);

// The environment of the process trace: the server's program directory,
// the application's name and version, the local clock.
TraceEnvironment processTraceEnvironment();

}  // namespace trace

bool ProgDebug_IsOn();
void ProgDebug_Write(const QString& sText, std::int16_t bNewFile, std::int16_t bKeepFile);
void ProgDebug_Text(std::int16_t bSkip, const QString& sText);
QString ProgDebug_ErrorText(const ErrState& err, const QString& sModul, const QString& sProc);
void ProgDebug_Error(const ErrState& err, const QString& sModul, const QString& sProc);
QString ProgDebug_FileName();

}  // namespace qv
