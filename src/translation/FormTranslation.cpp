/*
 * Translates a loaded window's texts through the language database. Trans_Form checks that
 * LanguageDatabase is initialised, picks the character set, opens the label table once and hands
 * each translatable control to translateControl, which reads every text its kind carries and
 * passes each through Trans_Label. Trans_Label normalises the text, looks it up in the label
 * table, then the text table, then the second language column, and in collection mode records
 * unknown labels through recordLabel. The shared TranslationState supplies the language number and
 * the open database.
 */
#include "translation/FormTranslation.h"

#include "config/DevelopmentMode.h"
#include "core/AutomationError.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "translation/LanguageDatabase.h"
#include "translation/TextForms.h"
#include "translation/TextTranslation.h"

#include <QStringList>

namespace qv::translation {

// An empty clock falls back to the current local time; the clock only stamps recorded labels.
FormTranslation::FormTranslation(LanguageDatabase& db, TextTranslation& trt, Clock clock)
    : db_(db), trt_(trt), clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

bool FormTranslation::bIstUebersetzbar(const translation::FormControl& ctl)
{
    static const QStringList untranslated{"Timer", "CommonDialog", "FileListBox", "DriveListBox", "Shape",
                                          "qv_Projekt", "qv_ProLV", "CoolBar", "ctListbar", "qv_FlexCombo"};
    return !untranslated.contains(ctl.kind());  // kind names compared exactly
}

void FormTranslation::SetFontCharset(translation::FormControl& ctl, int iCharset)
{
    // This kind keeps its font; every other control gets Arial even when it is not translated,
    // since Trans_Form sets the font before the translatability check.
    if (ctl.kind() == QLatin1String("ctListBar"))
        return;
    ctl.setFont(QStringLiteral("Arial"), iCharset);  // a control without a font: ignored
}

void FormTranslation::Trans_Form(translation::TranslatableForm& frm, const QString& sApplication)
{
    if (!db_.bTrans_Init(0))
        return;
    TranslationState& st = db_.state();
    int charset = 0;
    // Language 3 gets the Cyrillic set, other languages above 1 keep charset 0 and so no font
    // change, and language 1 goes on only in collection mode.
    if (st.giSprache > 1)
        charset = st.giSprache == 3 ? kCyrillicCharset : 0;
    else if (!db_.bAlwaysAddText())
        return;

    // From here on every failure is ignored and the next step runs.
    QString pendingError;
    db::RecordsetPtr labels;
    try {
        labels = st.gdbTrans->openRecordset(QStringLiteral("SELECT * FROM Beschriftung"));
    } catch (const AutomationError& e) {
        // Only the last caught description is kept, and it is shown at the end only in development
        // mode.
        pendingError = e.description();
    }
    if (labels) {
        bool any = false;
        try {
            any = labels->recordCount() >= 1;
        } catch (const AutomationError& e) {
            pendingError = e.description();
        }
        // An empty label table skips every control, but the window caption still goes through TRT.
        if (any) {
            for (auto& ctl : frm.controls()) {
                if (charset > 0)
                    SetFontCharset(*ctl, charset);
                if (bIstUebersetzbar(*ctl))
                    translateControl(*ctl, labels, sApplication, frm.name());
            }
        }
        frm.setCaption(trt_.TRT(frm.caption()));
        db_.RecSet_Schliessen(labels);
    }
    if (!pendingError.isEmpty() && bIstEntwicklung(db_.process()))
        db_.messageBox().show(pendingError + QStringLiteral("\nin Trans_Form"), QStringLiteral("bIstEntwicklung"), mb::SystemModal | mb::OkOnly);
}

void FormTranslation::translateControl(translation::FormControl& ctl, const db::RecordsetPtr& rs, const QString& app, const QString& form)
{
    auto tr = [&](const QString& text) {
        // Trans_Label normalises its argument in place, so each text is copied before the call.
        QString copy = text;
        return Trans_Label(copy, rs, app, form);
    };
    const QString kind = ctl.kind();
    if (kind == QLatin1String("StatusBar"))
        for (int i = 1; i <= ctl.panelCount(); ++i)
            ctl.setPanelText(i, tr(ctl.panelText(i)));
    if (kind == QLatin1String("Toolbar")) {
        for (int i = 1; i <= ctl.buttonCount(); ++i) {
            ctl.setButtonToolTip(i, tr(ctl.buttonToolTip(i)));
            // Button captions go through TRT instead of the label table; tool tips and menu
            // entries use the label table.
            ctl.setButtonCaption(i, trt_.TRT(ctl.buttonCaption(i)));
            for (int j = 1; j <= ctl.buttonMenuCount(i); ++j)
                ctl.setButtonMenuText(i, j, tr(ctl.buttonMenuText(i, j)));
        }
    }
    if (kind == QLatin1String("SSTab"))
        for (int i = 0; i < ctl.tabCount(); ++i)
            ctl.setTabCaption(i, tr(ctl.tabCaption(i)));
    if (kind == QLatin1String("TabStrip"))
        for (int i = 1; i <= ctl.tabCount(); ++i)
            ctl.setTabCaption(i, tr(ctl.tabCaption(i)));
    if (kind == QLatin1String("ComboBox") || kind == QLatin1String("ListBox"))
        for (int i = 0; i < ctl.listCount(); ++i)
            ctl.setListItem(i, tr(ctl.listItem(i)));
    // The list, panel, tab and tool bar kinds above still fall through to the Caption or Text
    // property below; only these two kinds stop here.
    if (kind == QLatin1String("CommandBars") || kind == QLatin1String("VSFlexGrid"))
        return;
    // A control with a Caption never has its Text translated, and its tool tip is translated only
    // when the caption exists and the tip is not empty.
    if (const auto caption = ctl.property(QStringLiteral("Caption"))) {
        ctl.setProperty(QStringLiteral("Caption"), tr(*caption));
        if (const auto tip = ctl.property(QStringLiteral("ToolTipText")); tip && !tip->isEmpty())
            ctl.setProperty(QStringLiteral("ToolTipText"), tr(*tip));
    } else if (const auto text = ctl.property(QStringLiteral("Text"))) {
        ctl.setProperty(QStringLiteral("Text"), tr(*text));
    }
}

QString FormTranslation::Trans_Label(QString& sText, const db::RecordsetPtr& rs, const QString& sApplication, const QString& sFormName)
{
    const QString result = sText;
    if (isNeverTranslatedLabel(sText) || !rs)
        return result;
    QString cleaned = sText;
    cleaned.remove(QLatin1Char('&'));
    cleaned.replace(QLatin1Char('\''), QLatin1Char(' '));
    // Dates and numbers are never looked up: the caller gets the original text, while sText is
    // left without '&' and with apostrophes turned into blanks.
    if (isDateText(cleaned) || isNumberText(cleaned)) {
        sText = cleaned;
        return result;
    }
    // sText becomes the bare form labelForms gives, and its colon and blank flags are re-applied
    // only to a translation from the label table.
    const LabelForms forms = labelForms(sText);
    sText = forms.text;
    db_.bUmlauteErsetzen(sText, true);

    TranslationState& st = db_.state();
    try {
        rs->findFirst(QStringLiteral("Original = ?"), {Variant::string(sText)});
        const bool inLabels = !rs->noMatch();
        // This branch translates, for any language above 1 or for language 1 without collection;
        // collection with language 1 falls through to recording German labels.
        if (!db_.bAlwaysAddText() || st.giSprache > 1) {
            const QString n = QString::number(st.giSprache);
            const QString column = QStringLiteral("Uebersetzt") + n;
            bool known = false;
            bool translated = false;
            QString out = result;
            Variant value = Variant::string(QString());
            if (!inLabels) {
                if (db_.lDB_Abfrage(st.gdbTrans, QString(), QStringLiteral("SELECT Original, %1 FROM Ausgaben WHERE Original = ?").arg(column),
                                    {Variant::string(sText)}, column, value) > 0) {
                    // A row in the text table counts as known even with an empty translation, so
                    // the label is not recorded.
                    known = true;
                    if (hasText(value))
                        return value.toText();  // from the text table: undecorated
                }
            } else {
                known = true;
                const Variant t = rs->field(column);
                if (hasText(t)) {
                    out = t.toText();
                    if (forms.colon)
                        out += QStringLiteral(" :");
                    if (forms.leadingBlank)
                        out.prepend(QLatin1Char(' '));
                    if (forms.trailingBlank)
                        out += QLatin1Char(' ');
                    translated = true;
                }
            }
            // From the third language on, a missing translation falls back to the label table's
            // Uebersetzt2 column, returned without decoration.
            if (!translated && st.giSprache >= 3) {
                Variant second = Variant::string(QString());
                if (db_.lDB_Abfrage(st.gdbTrans, QString(), QStringLiteral("SELECT Uebersetzt2 FROM Beschriftung WHERE Original = ?"),
                                    {Variant::string(sText)}, QStringLiteral("Uebersetzt2"), second) > 0
                    && hasText(second))
                    return second.toText();
            }
            if (!translated && !known && db_.bAlwaysAddText())
                recordLabel(sText, sFormName, sApplication);
            db_.freeLocks();
            return out;
        }
        // Collection in German.
        if (!inLabels) {
            Variant id;
            // A label missing from both tables is inserted; lDB_Abfrage also returns 0 when its
            // query fails, so such a failure records the label too.
            if (db_.lDB_Abfrage(st.gdbTrans, QString(), QStringLiteral("SELECT ID FROM Ausgaben WHERE Original = ?"),
                                {Variant::string(sText)}, QString(), id) <= 0)
                recordLabel(sText, sFormName, sApplication);
        }
    } catch (const std::exception&) {
        // Failure style: ignored; the label stays as it is.
    }
    return result;
}

void FormTranslation::recordLabel(const QString& text, const QString& form, const QString& app)
{
    // The insert stamps Aktualisierung with the clock's time, formatted by collectionTimestamp and
    // wrapped in # as a date literal.
    db_.state().gdbTrans->execute(
        QStringLiteral("Insert Into Beschriftung (Original,FormName,ApplicationName,Aktualisierung) Values (?,?,?,#%1#)")
            .arg(collectionTimestamp(clock_())),
        {Variant::string(text), Variant::string(form), Variant::string(app)});
}

}  // namespace qv::translation
