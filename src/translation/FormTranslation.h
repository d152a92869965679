#pragma once
// Trans_Form: a window translates itself when it loads. Every control's
// visible texts (captions, tool tips, list entries, panel texts, tab
// captions, tool bar buttons and their menus) are looked up in the label
// table, then the text table; the caption and tool bar button captions go
// through TRT. In collection mode with German as the language, labels that
// neither table knows are recorded with the window's name. For the third
// language every control's font becomes Arial with the Cyrillic character
// set.
//
// Failure style: ignore and go on; a property a control lacks is skipped.

#include "db/DatabaseEngine.h"
#include "translation/FormControls.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace qv::translation {

class LanguageDatabase;
class TextTranslation;

inline constexpr int kCyrillicCharset = 204;

class FormTranslation {
public:
    using Clock = std::function<QDateTime()>;

    FormTranslation(LanguageDatabase& db, TextTranslation& trt, Clock clock = {});

    void Trans_Form(translation::TranslatableForm& frm, const QString& sApplication);
    // The translation of one label, or the label unchanged. sText is
    // normalised in place (callers pass a copy).
    QString Trans_Label(QString& sText, const db::RecordsetPtr& rs, const QString& sApplication, const QString& sFormName);
    static bool bIstUebersetzbar(const translation::FormControl& ctl);
    static void SetFontCharset(translation::FormControl& ctl, int iCharset);

private:
    void translateControl(translation::FormControl& ctl, const db::RecordsetPtr& rs, const QString& app, const QString& form);
    void recordLabel(const QString& text, const QString& form, const QString& app);

    LanguageDatabase& db_;
    TextTranslation& trt_;
    Clock clock_;
};

}  // namespace qv::translation
