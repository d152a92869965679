#pragma once
// The text rules of the translation: which texts are never translated, the
// number and date tests, the folding of German umlauts, and the decorations
// (blanks, colon, accelerator, "!", a price number) that are taken off a text
// before the lookup and put back on its translation, so that they do not
// multiply the entries of the language database.

#include "core/Variant.h"

#include <QDateTime>
#include <QString>

namespace qv::translation {

// A value that holds a text to translate: not Null, not Empty, not "".
bool hasText(const Variant& v);

// Blanks (spaces only, as the stored texts were trimmed) removed at both ends.
QString trimBlanks(const QString& text);

// The number test of the translation: optional sign, digits with "." or ","
// as decimal or group separators, an optional exponent, blanks around
// ("12,50", "-3", "1.234,5", " 42 ").
bool isNumberText(const QString& text);
// The date test of the label translation: d.m.y, d/m/y, y-m-d with a valid
// date, or a time h:mm[:ss] ("01.01.2007", "24.12.07", "16:05").
bool isDateText(const QString& text);

// Texts TRT returns unchanged without asking the database.
bool isNeverTranslated(const QString& text);
// Labels Trans_Label returns unchanged (before its other tests).
bool isNeverTranslatedLabel(const QString& text);

// Ü Ä Ö ü ä ö ß become Ue Ae Oe ue ae oe ss in place; true when at least one
// character was replaced.
bool foldUmlauts(QString& text);

// The timestamp literal of a collected text: local time as "mm/dd/yy
// hh:mm:ss", the form the language database has always stored.
QString collectionTimestamp(const QDateTime& when);

// A text taken apart for TRT's lookup.
struct TrtForms {
    QString working;        // trimmed, apostrophes as blanks, colon off, umlauts folded
    QString stripped;       // second lookup form without accelerator, "!" or price number; may be empty
    QString prefix;         // "&" when the text began with it
    QString suffix;         // "!" or the number after "Preis"
    bool leadingBlank = false;
    bool trailingBlank = false;
    bool colon = false;
    bool folded = false;    // umlauts were folded

    // The lookup key of a collected text: the stripped form when there is one.
    QString key() const { return stripped.isEmpty() ? working.trimmed() : stripped.trimmed(); }
};

// Normalises `input` in TRT's order of steps; umlauts are folded when
// folding is in force (the database's format decides).
TrtForms trtForms(const QString& input, bool foldUmlautsInForce);

// Puts the decorations back on a translation found for `forms`.
QString decorateTranslation(QString translation, const TrtForms& forms);

// A label taken apart for Trans_Label: "&" removed, apostrophes as blanks,
// trimmed, colon off.
struct LabelForms {
    QString text;
    bool leadingBlank = false;
    bool trailingBlank = false;
    bool colon = false;
};
LabelForms labelForms(const QString& label);

}  // namespace qv::translation
