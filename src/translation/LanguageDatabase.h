#pragma once
// modAllgTran, its database half: the current language, the one open
// language database of the process, the collection switch and the umlaut
// folding of the current database format, and the small database helpers
// the translation shares. One instance per server process; its state is
// never reset while the process runs.
//
// Failure style: every error is swallowed (trace and return the failure
// value); only the missing or unopenable database is shown to the user, once,
// when a translation language is configured.

#include "core/ErrState.h"
#include "db/DatabaseEngine.h"

#include <QString>

#include <cstdint>

namespace qv {

class Settings;
struct ProcessState;
class MessageBox;
namespace db {
class DatabaseConstants;
}

namespace translation {

inline constexpr const char* kCurrentFileName = "Language2.qv3db";
inline constexpr const char* kOldFileName = "Language.qv3db";

struct TranslationState {
    std::int16_t giSprache = 0;          // 0 not determined, 1 German, 2..4 translation language
    db::DatabasePtr gdbTrans;      // opened once, kept for the life of the process
    QString sLastText;                   // the one-entry cache of TRT
    QString sLastResult;
    bool bSprachDBFehlt = false;         // TRT's own opening failed: never tried again
    std::int16_t iAlwaysAddText = 0;     // 0 not read, 1 on, 2 off
    std::int16_t iUmlautModus = 0;       // 0 not decided, -1 fold, 99 do not fold
};

class LanguageDatabase {
public:
    LanguageDatabase(Settings& settings, db::DatabaseEngine& engine, db::DatabaseConstants& databases,
                     MessageBox& messageBox, ProcessState& process);

    TranslationState& state() { return state_; }

    // Establishes the language and opens the database (once per process).
    bool bTrans_Init(std::int16_t bForce);
    // The collection switch "Sprache"/"AlwaysAddText" = "YES", read once.
    bool bAlwaysAddText();
    // Folds the umlauts of sText in place while the open database is of the
    // current format ("Language2.qv3db"); true when anything was replaced.
    bool bUmlauteErsetzen(QString& sText, bool bCheck = true);
    // Closes db through the close wrapper and drops it; true without error.
    bool bTransDB_Close(db::DatabasePtr& db);
    static bool bDateiExistiert(const QString& sPfad);
    // Opens sSQL (with params for outside text) as a snapshot on db (or on
    // sDatenbank, opened and closed again here), stores the first record's
    // field sFeld in vWert (emptied when there is no record) and returns the
    // record count; 0 on any error.
    std::int32_t lDB_Abfrage(db::DatabasePtr db, const QString& sDatenbank, const QString& sSQL,
                             const db::DbParams& params, const QString& sFeld, Variant& vWert);
    bool RecSet_Schliessen(db::RecordsetPtr& rs);
    static void Var_Leeren(Variant& v);

    // Opens "Language2.qv3db" of the "SYSTEM" directory into gdbTrans (used
    // by TRT's and the umlaut check's own opening); false when it is missing
    // or cannot be opened.
    bool openCurrentFile();
    // The "SYSTEM" directory, ending in "/" (the installation error is shown
    // by the lookup when it is missing).
    QString systemDirectory();
    // Lets the engine release its locks after a lookup.
    void freeLocks();

    Settings& settings() { return settings_; }
    MessageBox& messageBox() { return messageBox_; }
    ProcessState& process() { return process_; }

private:
    void failInit(const QString& text, const QString& title, int style);

    Settings& settings_;
    db::DatabaseEngine& engine_;
    db::DatabaseConstants& databases_;
    MessageBox& messageBox_;
    ProcessState& process_;
    TranslationState state_;
};

}  // namespace translation
}  // namespace qv
