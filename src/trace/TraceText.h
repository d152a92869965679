#pragma once
// The texts of the debug trace: the switch rule, the file name with its
// addition, the line, the header and the error text. No file access here.

#include "core/ErrState.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace qv::trace {

// What a read of the switch gives when the key is missing.
inline constexpr const char* kSwitchNotFound = "Entry Not Found";

// The "DebugON" rule: on when the value with its blanks removed is "-1",
// "1" or, in any letter case, "TRUE". The not-found marker, an empty value
// and anything else are off.
bool switchIsOn(const QString& rawValue);

// The trace file path with the addition put before its extension when the
// path ends in ".TXT" (any case): qvDebug.txt + "_2" is qvDebug_2.txt. Any
// other path, or an empty addition, is returned unchanged.
QString fileNameWithAddition(const QString& path, const QString& addition);

// One line: number, " - ", executable name, " ", the time as HH:mm:ss, a
// tab, the text, CR LF.
QString traceLine(std::int32_t number, const QString& executableName, const QTime& time, const QString& text);

// The header text, the first line of each process.
QString headerText(const QString& serverDirectory, const QString& version, const QString& now);

// "major.minor.revision" from a version text such as "1.2" or "1.2.3.4";
// missing parts are 0.
QString versionTriple(const QString& version);

// The current date and time in the system locale's short date form and
// the time with seconds, as the header shows it.
QString defaultDateTimeText(const QDateTime& now);

// "ERROR <number> in PROC <module>.<proc> | Description: ... | Source: ..."
// for a pending error, "NO ERROR in PROC <module>.<proc>" without one.
QString errorText(const ErrState& err, const QString& sModul, const QString& sProc);

}  // namespace qv::trace
