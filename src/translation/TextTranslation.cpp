/*
 * Translates one text through the shared TranslationState of LanguageDatabase, which holds the
 * language, the open database, the one-entry cache and the open-failure and umlaut-mode flags. TRT
 * first blocks re-entry and returns early when neither collection nor a translation language
 * applies. It opens the database itself if needed, then serves the cache or normalises the text
 * with trtForms. Next it queries Ausgaben, then Beschriftung, then the language-2 column, records
 * unknown texts in collection mode, and finally decorates and caches the result. The injected
 * clock only stamps recorded texts.
 */
#include "translation/TextTranslation.h"

#include "config/DevelopmentMode.h"
#include "config/Settings.h"
#include "core/AutomationError.h"
#include "core/InvariantNumber.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "translation/LanguageDatabase.h"
#include "translation/LanguageSchema.h"
#include "translation/TextForms.h"

#include <QScopeGuard>

#include <cmath>

namespace qv::translation {

namespace {

const QString kServerName = QStringLiteral("qv_Runtime");

// The range is (1, 4]: 2, 3 and 4 count, and 1 (German) and 0 do not.
bool isTranslationLanguage(double v) { return v > 1 && v <= 4; }

// "Original = ?" or "Original = ? or Original = ?" with its parameters.
struct Match {
    QString where;
    db::DbParams params;
};

// "&Speichern!" is searched both as itself and as "Speichern", in one query.
Match matchOf(const TrtForms& f)
{
    if (f.stripped.isEmpty())
        return {QStringLiteral("Original = ?"), {Variant::string(f.working.trimmed())}};
    return {QStringLiteral("Original = ? or Original = ?"), {Variant::string(f.working.trimmed()), Variant::string(f.stripped.trimmed())}};
}

// The first record's first field, when the query has records.
struct Lookup {
    bool hasRow = false;
    Variant value;
};

// Only field 0 of the first record is read. Exceptions from the engine propagate to the try blocks
// of TRT.
Lookup lookUp(db::Database& db, const QString& sql, const db::DbParams& params)
{
    Lookup out;
    auto rs = db.openRecordset(sql, params, db::RecordsetType::Snapshot);
    if (rs->recordCount() > 0) {
        out.hasRow = true;
        rs->moveFirst();
        out.value = rs->field(0);
    }
    rs->close();
    return out;
}

// What trimmed() would leave empty, without making the trimmed copy.
bool isOnlyBlanks(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// A language number as TRT hands it back, its digits. The usual ones come
// from a table, so a translation served from the cache allocates nothing.
QString languageDigits(std::int16_t language)
{
    static const QString digits[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4")};
    return language >= 0 && language <= 4 ? digits[language] : QString::number(language);
}

}  // namespace

TextTranslation::TextTranslation(LanguageDatabase& db, Clock clock)
    : db_(db), clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

QString TextTranslation::TRT(const QString& sText)
{
    QString language, application;
    bool known = false, translated = false;
    // Language "" means the current one, the application stays empty, and bKeinEintrag true means
    // nothing is ever recorded.
    return TRT(sText, language, application, true, known, translated);
}

QString TextTranslation::TRT(const QString& sText, QString& sSprache, QString& sApplication, bool bKeinEintrag, bool& bBekannt,
                             bool& bUebersetzt)
{
    TranslationState& st = db_.state();
    bBekannt = bUebersetzt = false;
    // A nested call made while TRT runs gets its text back unchanged, as does a text of only
    // whitespace.
    if (running_ || isOnlyBlanks(sText))
        return sText;
    running_ = true;
    // Resets running_ on every return path, including thrown exceptions.
    const auto done = qScopeGuard([this] { running_ = false; });
    const double asked = sSprache.isEmpty() ? 0 : textToNumber(sSprache);
    if (!(db_.bAlwaysAddText() || st.giSprache > 1 || asked > 1))
        return sText;

    // The own opening, when no window has opened the database yet.
    if (!st.gdbTrans) {
        if (st.bSprachDBFehlt)
            return sText;
        // The setting defaults to "1"; its rounded absolute value is used, so "2.6" gives 3, "-2"
        // gives 2, and anything above 4 gives 0.
        const double v = textToNumber(db_.settings().Vestwin_Eintrag(QStringLiteral("Programm Version"), QStringLiteral("Sprache"),
                                                                     Variant::string(QStringLiteral("1"))).toText());
        const double whole = std::fabs(std::nearbyint(v));
        st.giSprache = whole > 4 ? 0 : static_cast<std::int16_t>(whole);
        if (!(db_.bAlwaysAddText() || st.giSprache > 1 || isTranslationLanguage(asked)))
            return sText;
        if (!db_.openCurrentFile()) {
            // Later calls return the text at once instead of trying to open the file again.
            st.bSprachDBFehlt = true;
            if (bIstEntwicklung(db_.process()))
                db_.messageBox().show(db_.systemDirectory() + QStringLiteral("Language2.qv3db fehlt!!!"), QStringLiteral("bIstEntwicklung"),
                                      mb::SystemModal | mb::OkOnly);
            return sText;
        }
    }
    if (!((db_.bAlwaysAddText() || st.giSprache > 1 || isTranslationLanguage(asked)) && st.gdbTrans))
        return sText;

    // An asked translation language wins; otherwise the current language's digits are used, so ""
    // becomes "2" when giSprache is 2.
    sSprache = !sSprache.isEmpty() && isTranslationLanguage(asked) ? numberToText(asked) : languageDigits(st.giSprache);
    // The cache is asked before the never-translated test, which is far
    // dearer than the comparison: the cached text passed that test when it
    // was stored, so no never-translated text is ever served from it.
    if (sText == st.sLastText && !st.sLastResult.isEmpty()) {
        bBekannt = bUebersetzt = true;
        return st.sLastResult;
    }
    if (isNeverTranslated(sText))
        return sText;
    if (sApplication.isEmpty())
        sApplication = kServerName;
    const QString current = languageDigits(st.giSprache);
    // The cache only keeps texts of the current language; clearing sLastResult means a pass that
    // ends early leaves no stale result behind.
    st.sLastText = sSprache == current ? sText : QString();
    st.sLastResult.clear();

    QString probe;
    // The empty probe is passed only for the side effect of deciding iUmlautModus, which the next
    // line reads: 99 turns folding off.
    db_.bUmlauteErsetzen(probe, true);  // decides once whether this database folds umlauts
    const TrtForms forms = trtForms(sText, st.iUmlautModus != 99);
    db::Database& db = *st.gdbTrans;
    // Inserts the lookup key with a #...# timestamp literal. bBekannt true with bUebersetzt false
    // marks the text as recorded but untranslated.
    auto record = [&] {
        db.execute(QStringLiteral("INSERT INTO Ausgaben (Original,Aktualisierung,ApplicationName) VALUES (?,#%1#,?)")
                       .arg(collectionTimestamp(clock_())),
                   {Variant::string(forms.key()), Variant::string(sApplication)});
        bBekannt = true;
        bUebersetzt = false;
    };

    // Collection in German: record what neither table knows.
    if (db_.bAlwaysAddText() && st.giSprache <= 1) {
        const QString key = forms.key();
        if (!key.isEmpty()) {
            try {
                const db::DbParams p{Variant::string(key)};
                if (!lookUp(db, QStringLiteral("SELECT ID FROM Ausgaben WHERE Original = ?"), p).hasRow
                    && !lookUp(db, QStringLiteral("SELECT ID FROM Beschriftung WHERE Original = ?"), p).hasRow && !bKeinEintrag)
                    record();
            } catch (const std::exception&) {
                // Failure style: ignored, the text stays German.
            }
        }
        // Repeated German texts are then served from the cache without queries. Of the asked
        // languages, only language 2 goes on to the lookup.
        st.sLastResult = sText;
        if (textToNumber(sSprache) != 2)
            return sText;
    }

    const Match match = matchOf(forms);
    const QString column = QStringLiteral("Uebersetzt") + sSprache;
    QString translation;
    bool found = false;
    bool hasRow = false;
    try {
        const Lookup text = lookUp(db, QStringLiteral("SELECT %1 FROM Ausgaben WHERE %2").arg(column, match.where), match.params);
        // A row with an empty translation still sets hasRow, so a known but untranslated text is
        // not recorded again.
        hasRow = text.hasRow;
        if (hasText(text.value)) {
            translation = text.value.toText();
            found = bBekannt = bUebersetzt = true;
            // The accelerator (or else the suffix) of a stripped text goes back on.
            if (!forms.stripped.isEmpty()) {
                if (!forms.prefix.isEmpty() && !translation.startsWith(forms.prefix))
                    translation.prepend(forms.prefix);
                else if (!forms.suffix.isEmpty() && !translation.endsWith(forms.suffix))
                    translation += forms.suffix;
            }
        }
    } catch (const std::exception& e) {
        const auto* automation = dynamic_cast<const AutomationError*>(&e);
        db_.messageBox().show((automation ? automation->description() : QString::fromUtf8(e.what())) + QStringLiteral("\r\nTranslate-Error: ")
                                  + forms.working,
                              QStringLiteral("function TRT"), mb::SystemModal | mb::Exclamation);
        // When the failing text is still the cached one, its German text is cached, so repeating
        // it neither queries nor shows the error again.
        st.sLastResult = sSprache == current && sText == st.sLastText ? sText : QString();
        return sText;
    }
    try {
        if (!found) {
            const Lookup label = lookUp(db, QStringLiteral("SELECT %1 FROM Beschriftung WHERE %2").arg(column, match.where), match.params);
            hasRow = hasRow || label.hasRow;
            if (hasText(label.value)) {
                translation = label.value.toText();
                found = bBekannt = bUebersetzt = true;
            }
        }
        // Languages 3 and 4 fall back to the language-2 text, which sets found but leaves
        // bUebersetzt false. The language-2 query does not change hasRow.
        if (!found && textToNumber(sSprache) > 2) {
            const Lookup second = lookUp(db, QStringLiteral("SELECT Uebersetzt2 FROM Ausgaben WHERE ") + match.where, match.params);
            if (second.hasRow && !second.value.isNull()) {
                translation = second.value.toText();
                found = true;
            }
        }
        if (!found && !hasRow && db_.bAlwaysAddText() && !bKeinEintrag)
            record();
    } catch (const std::exception&) {
        // Failure style: ignored; what was found so far stands.
    }
    // Reached after both lookup blocks, including when their errors were ignored; the early return
    // after a failed Ausgaben query skips it.
    db_.freeLocks();

    QString result = sText;
    // A translation that is only the prefix or suffix, or equals the input, is dropped: "!" found
    // for a text with suffix "!" returns the input.
    if (found && !translation.isEmpty() && translation != forms.prefix && translation != forms.suffix && translation != sText)
        result = decorateTranslation(translation, forms);
    st.sLastResult = sSprache == current && sText == st.sLastText ? result : QString();
    return result;
}

}  // namespace qv::translation
