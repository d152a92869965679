#pragma once
// The private-profile engine: read and write one value of a settings file
// with the semantics of the Windows GetPrivateProfileString /
// WritePrivateProfileString functions (see ProfileDocument.h for the
// reading rules), plus what those lack: every read sees the file as it is
// now, and a write is atomic (temporary file renamed over the original) under
// a cross-process lock, after re-reading the file inside the lock, so no
// process loses another's write and no reader sees a half-written file.
//
// Paths are taken as they are; resolving a bare name is SettingsPlaces' job.

#include "config/ProfileDocument.h"

#include <QString>

namespace qv::profile {

enum class ProfileError {
    None,
    PermissionDenied,  // the file (or a folder on its way) may not be read
    AccessError,       // any other reason: a directory, an I/O error, ...
};

struct ProfileReadResult {
    QString text;        // the value, or the default, cut to bufferSize - 1 characters
    int count = 0;       // characters in text
    bool found = false;  // the key is present in the file ("key=" included)
    // The file exists but could not be read. The text is then the default,
    // as the Windows functions would give; the caller decides whether to
    // report the failure instead.
    ProfileError error = ProfileError::None;
    QString errorText;   // the system's reason, for messages

    bool failed() const { return error != ProfileError::None; }
};

// Reads key in group from the file at path. A stored value that starts and
// ends with the same quote (' or ") loses the two quotes. A missing file (an
// empty path too), group or key gives defaultValue without its trailing
// blanks; "key=" gives the empty text (found, count 0). At most
// bufferSize - 1 characters are returned (254 for the usual 255). Never
// throws.
ProfileReadResult readString(const QString& path, const QString& group, const QString& key,
                             const QString& defaultValue, int bufferSize = 255);

// Writes value (leading blanks dropped) for key in group of the file at path,
// creating the file (UTF-8) when it is missing. A value equal to the stored
// one leaves the file untouched. The file keeps its encoding, BOM, line order
// and permissions; lines are written with CRLF.
//
// Returns true on success (also when nothing needed changing), false - never
// throws - when: the path or a name is empty or a name or the value contains
// a line break, the key contains '=' or starts with ';' or '['; the folder is
// missing or not writable; the file exists but cannot be read (it is never
// replaced then, which would lose its other entries); the file is read-only
// (no write permission bit, even for root); a character has no form in the
// file's Windows-1252 encoding; the lock cannot be had within a few seconds;
// the new file cannot be written.
bool writeString(const QString& path, const QString& group, const QString& key, const QString& value,
                 WriteMode mode = WriteMode::Replace);

}  // namespace qv::profile
