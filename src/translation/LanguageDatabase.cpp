/*
 * Owns the translation database's shared TranslationState: the language number, the open database
 * handle and cached settings. bTrans_Init reads the language and opens the file, and the other
 * methods work from that state; bAlwaysAddText and bUmlauteErsetzen each decide once and keep
 * their answer in it. lDB_Abfrage, RecSet_Schliessen and bTransDB_Close wrap the database calls so
 * that std::exception failures end in a return value.
 */
#include "translation/LanguageDatabase.h"

#include "config/DirectoryLookup.h"
#include "config/Settings.h"
#include "core/InvariantNumber.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "db/DatabaseConstants.h"
#include "translation/TextForms.h"
#include "util/DosAttributes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace qv::translation {

namespace {
const QString kGroup = QStringLiteral("Programm Version");

// The installation's file names come from Windows, where letter case does
// not count: "LANGUAGE.QV3DB" in the settings names the file Language.qv3db.
QString inDirectory(const QString& dir, const QString& name)
{
    // dir is joined without a separator, so it must already end in one; the exact name is tried
    // first, then a case-insensitive match among the directory's files, and the exact path is
    // returned when none matches.
    const QString exact = dir + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    return exact;
}
}  // namespace

LanguageDatabase::LanguageDatabase(Settings& settings, db::DatabaseEngine& engine, db::DatabaseConstants& databases,
                                   MessageBox& messageBox, ProcessState& process)
    : settings_(settings), engine_(engine), databases_(databases), messageBox_(messageBox), process_(process)
{
}

QString LanguageDatabase::systemDirectory() { return WinPfad(settings_, messageBox_, QStringLiteral("SYSTEM")); }

void LanguageDatabase::failInit(const QString& text, const QString& title, int style)
{
    messageBox_.show(text, title, style);
    state_.giSprache = 1;
}

bool LanguageDatabase::bTrans_Init(std::int16_t bForce)
{
    // A language above 0 marks initialisation as done, including a failed one that set 1, so later
    // calls return true at once.
    if (state_.giSprache > 0)
        return true;
    const double v = textToNumber(settings_.Vestwin_Eintrag(kGroup, QStringLiteral("Sprache"), Variant::string(QStringLiteral("1"))).toText());
    // A valid setting is above 1 with its integer part at most 4: "2.5" gives language 2 and "4.9"
    // gives 4, while "1" or "5" count as not translating.
    if (!(v > 1 && std::floor(v) <= 4)) {
        state_.giSprache = 1;
        // With collection on (or forced) the database is still opened, for
        // the German source texts.
        if (!bAlwaysAddText() && bForce == 0)
            return false;
    }
    state_.giSprache = static_cast<std::int16_t>(std::clamp(std::floor(v), -32768.0, 32767.0));

    QString file = settings_.Vestwin_Eintrag(kGroup, QStringLiteral("TransFile"), Variant::string(QLatin1String(kCurrentFileName))).toText();
    const QString dir = systemDirectory();
    // A setting that still names the old file is rewritten to the current file, but only when that
    // file exists in the system directory.
    if (file.compare(QLatin1String(kOldFileName), Qt::CaseInsensitive) == 0
        && bDateiExistiert(inDirectory(dir, QLatin1String(kCurrentFileName)))) {
        file = QLatin1String(kCurrentFileName);
        settings_.Vestwin_Schreiben(kGroup, QStringLiteral("TransFile"), Variant::string(file));
    }
    QString path = inDirectory(dir, file);
    // A missing configured file falls back to the current file; only when that is missing too does
    // init fail, and the message appears only for a translating language.
    if (!bDateiExistiert(path)) {
        path = inDirectory(dir, QLatin1String(kCurrentFileName));
        if (!bDateiExistiert(path)) {
            if (state_.giSprache > 1)
                messageBox_.show(QStringLiteral("No Database found:\n") + path, QStringLiteral("bTrans_Init"),
                                 mb::SystemModal | mb::Exclamation | mb::OkOnly);
            state_.giSprache = 1;
            return false;
        }
    }

    ErrState err;
    // The handle can come back while err is set; that case is reported and the handle closed and
    // cleared.
    state_.gdbTrans = databases_.OpenDatabase(path, false, false, QStringLiteral(";pwd="), false, &err);
    if (!state_.gdbTrans) {
        failInit(QStringLiteral("Error Opening DB: ") + path, QStringLiteral("Translation"), mb::SystemModal | mb::Exclamation);
        return false;
    }
    if (err.isSet()) {
        failInit(QStringLiteral("Error: %1\n%2\nOpening DB: %3").arg(err.number).arg(err.description, path),
                 QStringLiteral("Translation"), mb::Exclamation);
        bTransDB_Close(state_.gdbTrans);
        return false;
    }
    return true;
}

bool LanguageDatabase::bAlwaysAddText()
{
    if (state_.iAlwaysAddText == 0) {
        const QString v = settings_.Vestwin_Eintrag(QStringLiteral("Sprache"), QStringLiteral("AlwaysAddText"), Variant::string(QString())).toText();
        // Cached as 1 for "YES" in any letter case and 2 for anything else, so the setting is read
        // only once.
        state_.iAlwaysAddText = v.toUpper() == QLatin1String("YES") ? 1 : 2;
    }
    return state_.iAlwaysAddText == 1;
}

bool LanguageDatabase::openCurrentFile()
{
    const QString path = inDirectory(systemDirectory(), QLatin1String(kCurrentFileName));
    if (!bDateiExistiert(path))
        return false;
    state_.gdbTrans = databases_.OpenDatabase(path, false, false, QStringLiteral(";pwd="), false);
    return state_.gdbTrans != nullptr;
}

bool LanguageDatabase::bUmlauteErsetzen(QString& sText, bool bCheck)
{
    // iUmlautModus 0 is undecided, -1 folds and 99 never folds; a call with bCheck false while
    // undecided folds without deciding.
    if (bCheck && state_.iUmlautModus == 0) {
        if (!state_.gdbTrans)
            openCurrentFile();
        // Folding belongs to the current file format only, whatever the folder.
        const QString name = state_.gdbTrans ? state_.gdbTrans->name() : QString();
        // Without any open database the name is empty, so folding is switched off for good.
        state_.iUmlautModus = name.right(15).toUpper() == QLatin1String("LANGUAGE2.QV3DB") ? -1 : 99;
    }
    if (state_.iUmlautModus == 99)
        return false;
    return foldUmlauts(sText);
}

bool LanguageDatabase::bTransDB_Close(db::DatabasePtr& db)
{
    bool ok = true;
    try {
        databases_.DBW_DBClose(db);
    } catch (const std::exception&) {
        ok = false;  // failure style: swallowed, the handle is dropped anyway
    }
    db.reset();
    return ok;
}

bool LanguageDatabase::bDateiExistiert(const QString& sPfad) { return dosattr::attributesOf(sPfad).has_value(); }

bool LanguageDatabase::RecSet_Schliessen(db::RecordsetPtr& rs)
{
    try {
        databases_.DBW_RecSetClose(rs);
    } catch (const std::exception&) {
        // already closed: nothing left to do
    }
    rs.reset();
    // Always true: a close failure is swallowed and the pointer cleared either way.
    return true;
}

void LanguageDatabase::Var_Leeren(Variant& v) { v = v.isString() ? Variant::string(QString()) : Variant::integer(0); }

std::int32_t LanguageDatabase::lDB_Abfrage(db::DatabasePtr db, const QString& sDatenbank, const QString& sSQL,
                                           const db::DbParams& params, const QString& sFeld, Variant& vWert)
{
    // Without a database handle, sDatenbank is opened here and closed before returning; a passed
    // handle stays open.
    const bool ownDatabase = !db;
    std::int32_t count = 0;
    db::RecordsetPtr rs;
    try {
        if (ownDatabase)
            db = databases_.OpenDatabase(sDatenbank, false, false, QStringLiteral(";pwd="), false);
        if (!db)
            return 0;
        rs = db->openRecordset(sSQL, params, db::RecordsetType::Snapshot);
        count = rs->recordCount();
        // The count is the return value: 0 or less clears vWert, otherwise the first record's
        // sFeld is copied unless null, and an empty sFeld only counts.
        if (count <= 0) {
            Var_Leeren(vWert);
        } else {
            rs->moveFirst();
            if (!sFeld.isEmpty()) {
                const Variant value = rs->field(sFeld);
                if (!value.isNull())
                    vWert = value;
            }
        }
    } catch (const std::exception&) {
        // Failure style: the function ends and returns what it has.
    }
    // After a failure the count already read is returned, and the recordset and an own database
    // are still closed.
    if (rs)
        RecSet_Schliessen(rs);
    if (ownDatabase && db)
        bTransDB_Close(db);
    return count;
}

void LanguageDatabase::freeLocks()
{
    try {
        engine_.idle(db::IdleOption::FreeLocks);
    } catch (const std::exception&) {
    }
}

}  // namespace qv::translation
