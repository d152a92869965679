#pragma once
// TRT: one German text in the current language. The text is normalised
// (blanks, colon, accelerator, "!", a price number taken off), looked up in
// the text table, then the label table, then in language 2, and the
// decorations go back on the translation. A one-entry cache spares the
// lookups of a text translated again and again (a meter caption). In
// collection mode unknown texts are recorded for the translators.
//
// Failure style: errors are ignored and the caller always gets a text back;
// a failing lookup query is shown ("Translate-Error: ").

#include <QDateTime>
#include <QString>

#include <functional>

namespace qv::translation {

class LanguageDatabase;

class TextTranslation {
public:
    using Clock = std::function<QDateTime()>;

    explicit TextTranslation(LanguageDatabase& db, Clock clock = {});

    // The full form. sSprache: language number as text, "" for the current
    // one; on return the language used. sApplication: the program recorded
    // with collected texts ("qv_Runtime" when empty). bKeinEintrag: never
    // record. bBekannt / bUebersetzt: out flags.
    QString TRT(const QString& sText, QString& sSprache, QString& sApplication, bool bKeinEintrag, bool& bBekannt,
                bool& bUebersetzt);
    // What the server's own code calls: the text only, nothing recorded.
    QString TRT(const QString& sText);

private:
    LanguageDatabase& db_;
    Clock clock_;
    // A settings read inside TRT that fails reports itself with a translated
    // text: that inner TRT must not read the failing settings again.
    bool running_ = false;
};

}  // namespace qv::translation
