#pragma once
// The module Funktionen32: the file existence tests the server's windows and
// services share (bFileExists, Uexist, UexistGenau), the in-place text
// replacement (StrReplaceIn.h) and bringing a window to the front under an
// owner (FensterNachVorn.h).
//
// Uexist tolerates slow network drives: it asks again, with short waits and
// pending window messages processed in between, before it answers "no".
// The settings entry "SYS"/"Zugriff_Slow" tunes it (read once per process
// into giZugriffSlow; a missing entry is written as 1): 1 normal; 2 or more
// gives a path without '*' always the thorough test; 3 or more also never
// lets the thorough test give up after its first retry.
//
// Paths are Linux paths with '/'. A drive designation of the former platform
// ("c", "c:", "c:/", "c:\\") names the root of the file system
// (systemRoot()). Letter case counts in names, as it does when the file is
// opened afterwards. File attributes are emulated as util/DosAttributes.h
// describes.
//
// Failure style: ignore and go on. No test ever fails towards the caller;
// anything that goes wrong counts as "does not exist".

#include "util/FensterNachVorn.h"
#include "util/StrReplaceIn.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

class Settings;
class FileProbe;
struct ProcessState;
class MessageBox;

// True when sDatei can be opened for reading (a directory cannot).
bool bFileExists(const QString& sDatei);

class Funktionen32 {
public:
    // settings: for "Zugriff_Slow"; state: giZugriffSlow and the
    // development-mode flag; messageBox: the development-mode hints of
    // UexistGenau; probe: the file queries and waits.
    Funktionen32(Settings& settings, ProcessState& state, MessageBox& messageBox, FileProbe& probe);

    // True when sPfad exists: a file (bVerzeichnis false) or a directory
    // (bVerzeichnis true); a path with '*' or '?' in its last part is true when
    // it matches a normal file. bSchnell true lets the thorough test give up
    // after its first retry. An empty path, or a path ending in '/', '\' or
    // ':' without bVerzeichnis, is false. With giZugriffSlow 3 or more
    // bSchnell is set to false in the caller's variable.
    bool Uexist(const QString& sPfad, bool bVerzeichnis, bool& bSchnell);

    // The thorough test behind Uexist: the file's length (asked twice when
    // the first query fails), then its attributes (asked up to three times),
    // with pending window messages processed and 1 ms waits between the
    // tries. An empty file counts as existing when it has one of the
    // attributes read-only, hidden, system or archive. When bSchnell is true
    // and the length query fails twice, bSchnell is cleared and the result
    // is false. In development mode a directory test that finds a file says
    // so in a message box, and is true after all when the path's last six
    // characters hold a '.'.
    bool UexistGenau(const QString& sPfad, bool bVerzeichnis, bool& bSchnell);

    // giZugriffSlow, read on first use.
    std::int16_t zugriffSlow();

private:
    std::optional<bool> lengthPass(const QString& sPfad, bool& bSchnell);
    bool directoryFoundAFile(const QString& path, std::uint32_t attrs);
    void pause(int ms);

    Settings& settings_;
    ProcessState& state_;
    MessageBox& messageBox_;
    FileProbe& probe_;
};

// The path UexistGenau asks the attributes of: a drive designation becomes
// the root of the file system, any other path stays as it is.
QString attributePath(const QString& sPfad);

}  // namespace qv
