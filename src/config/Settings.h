#pragma once
// Reading and writing the suite's settings file: the read with a default
// that is written back when the entry is missing (Vestwin_Eintrag) and the
// write (Vestwin_Schreiben), the one way every part of the server reads and
// writes configuration. Nothing is cached: each call goes to the file.

#include "config/ErrorReporter.h"
#include "config/ProfileFile.h"
#include "core/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qv {

class Settings {
public:
    // The current value of gsIniDatei (empty: the default file).
    using IniNameSource = std::function<QString()>;
    // The text translation; identity until the translation service is there.
    using Translator = std::function<QString(const QString&)>;

    static constexpr const char* kDefaultFileName = "ZELscript.INI";
    // What the engine returns for a missing entry.
    static constexpr const char* kEntryNotFound = "Entry Not Found";

    Settings(IniNameSource currentIniName, ErrorReporter& reporter, Translator translate = {});

    // gsIniDatei when it is not empty, otherwise "ZELscript.INI".
    QString fileName() const;
    // fileName() resolved: a relative name lies in the Windows directory.
    // Empty when the name leads out of it (see resolveSettingsPath): reads
    // then give their default and writes fail.
    QString filePath() const;

    // Reads one entry as profile::readString does. An entry the user's file
    // does not have comes from the installation's system-wide defaults
    // (systemSettingsPaths, first that has it): read through, as XDG
    // programs do; every write goes to the user's file only.
    profile::ProfileReadResult readEntry(const QString& group, const QString& key, const QString& defaultValue,
                                int bufferSize) const;

    // The read with default. A missing or empty entry gives vSetDefault with
    // its own type and, unless vSetDefault is the empty text (or Empty or
    // Null), writes it to the file. A present entry gives its text when
    // vSetDefault is a text, otherwise its Val as a Double. A file that exists
    // but cannot be read is reported with Retry; Retry repeats the read, any
    // other answer returns Empty. Other failures inside the read (a default
    // that cannot be written as text) are reported the same way. The report's
    // text is translated; a read that the translation makes meanwhile (its
    // own settings, from the same failing file) is not reported again: it
    // gives up as if Cancel had been chosen.
    // May suspend the calling task (core/Tasks.h): writing the default
    // waits for the file's lock, a report waits for its box.
    Variant Vestwin_Eintrag(const QString& sAppGruppenname, const QString& sAppKey, const Variant& vSetDefault);

    // The write: a text is written as it is, any other value as its invariant
    // number text ("True"/"False" for a Boolean, "0" for Empty). Returns -1 on
    // success, 0 when the engine refused or failed or the file name was
    // refused. Errors are not trapped: a value with no text form (Null, an
    // object, an array, an error value) throws AutomationError (94 or 13) to
    // the caller, a number that no automation value can hold (NaN, an
    // infinity, a Date outside the years 100 to 9999) Overflow (6).
    // May suspend the calling task (core/Tasks.h) while it waits for the
    // file's lock.
    std::int16_t Vestwin_Schreiben(const QString& sAppGruppenname, const QString& sAppKey, const Variant& vToSet);

private:
    // Reports a failure of the read (see Vestwin_Eintrag); the answer.
    int reportFailure(const ErrState& err);

    IniNameSource currentIniName_;
    ErrorReporter& reporter_;
    Translator translate_;
    bool makingReportText_ = false;
};

// The text the write stores for v (see Vestwin_Schreiben); throws
// AutomationError for a value without a text form.
QString settingsTextOf(const Variant& v);

}  // namespace qv
