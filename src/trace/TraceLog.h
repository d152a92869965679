#pragma once
// The debug trace (modProgDebug): a plain-text file for support and
// development, off unless the settings file switches it on.
//
// With tracing on, every line is appended to the trace file by one open,
// write and close, numbered within the process and stamped with the time;
// the first line a process writes is a header with the server's directory,
// version and start time, so processes sharing one file can be told apart.
// A line is written with a single append, so lines of two processes may
// alternate but never mix.
//
// Failure style: ignore and go on. Writing never fails towards the caller:
// an unwritable path loses the line silently (the counter still advances),
// nothing is thrown, and the caller's pending error is left exactly as it
// was: the error is only ever read (const ErrState&) and errno is restored.
//
// Never pass a password or a connect text with its password to the trace.

#include "core/ErrState.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace qv::trace {

// Where the trace gets what it does not own; the process trace (ProgDebug.h)
// binds the real ones, tests their own.
struct TraceEnvironment {
    // The raw value of "Debug"/"DebugON" read directly from the file
    // "ZELscript.INI" (kSwitchNotFound when missing).
    std::function<QString()> readSwitch;
    // A value of group "Debug" read through the settings, default "".
    std::function<QString(const QString& key)> readDebugSetting;
    // The server's directory (named in the trace's header).
    std::function<QString()> serverDirectory;
    // Where the trace file goes without "SaveDebugIN"; the server's
    // directory when this is not set.
    std::function<QString()> traceDirectory;
    QString executableName;  // "qv_Runtime"
    QString version;         // "major.minor.revision"
    std::function<QDateTime()> now;
};

class TraceLog {
public:
    explicit TraceLog(TraceEnvironment env);

    // The switch, read on the first call and kept for the life of the object.
    bool ProgDebug_IsOn();

    // Writes one line (see the class comment). bNewFile non-zero starts the
    // file afresh; bKeepFile non-zero reuses the last file's path instead of
    // reading the file-name settings again.
    void ProgDebug_Write(const QString& sText, std::int16_t bNewFile, std::int16_t bKeepFile);

    // Writes sText with both flags 0, unless bSkip is non-zero.
    void ProgDebug_Text(std::int16_t bSkip, const QString& sText);

    // The error text of trace/TraceText.h for err.
    QString ProgDebug_ErrorText(const ErrState& err, const QString& sModul, const QString& sProc) const;

    // Writes ProgDebug_ErrorText(err, sModul, sProc) with both flags 0.
    void ProgDebug_Error(const ErrState& err, const QString& sModul, const QString& sProc);

    // The trace file path: "SaveDebugIN", or the trace directory followed
    // by "/qvDebug.txt", with "DebugDateiZusatz" put before a ".TXT"
    // extension.
    QString ProgDebug_FileName();

private:
    void writeLine(const QString& sText, bool newFile, bool keepFile);

    TraceEnvironment env_;
    // The trace state, one per process for the process trace.
    bool switch_ = false;
    bool switchRead_ = false;
    QString lastFile_;
    std::int32_t lineCounter_ = 0;
};

}  // namespace qv::trace
