#pragma once
// The texts of a language database as gettext PO files, one file per
// language, for the usual PO editors:
//
//   #. ApplicationName: qv_Runtime
//   msgctxt "Beschriftung|frmMeter"
//   msgid "Abbrechen"
//   msgstr "Cancel"
//
// msgid is the Original, msgstr the translation into the file's language
// (empty while untranslated). msgctxt names the table, and for a label the
// window it was collected on after a '|', so that the same text in both
// tables stays two entries. The header says the file is UTF-8, names the
// language by its ISO code in "Language" (with its "Plural-Forms" where the
// language is known) and by its number in "X-QV-Language". A template
// (.pot) holds the same entries, every msgstr empty, under xgettext's
// header.
//
// On reading, entries marked fuzzy count as untranslated (as msgfmt takes
// them), the "ApplicationName: " comment gives a new row its program, and
// an entry whose context names no table is an error.

#include "LanguageCodes.h"
#include "LanguageText.h"

#include <QDateTime>

#include <optional>

namespace qv::langdb {

inline constexpr const char* kPoLanguageField = "X-QV-Language";

// The template's name.
inline constexpr const char* kPotFileName = "qv_Runtime.pot";

// "<code>.po", as gettext names a language's file; "qv_Runtime-<language>.po"
// for a language without a code.
QString poFileName(int language, const QString& code);

// The PO text of texts for language (2..4) with the ISO code (empty: none
// known), header first, dated when.
QString textsToPo(const LanguageTexts& texts, int language, const QString& code,
                  const QDateTime& when = QDateTime::currentDateTime());

// The template of every language's file: the same entries, no translations.
QString textsToPot(const LanguageTexts& texts, const QDateTime& when = QDateTime::currentDateTime());

struct PoTexts {
    LanguageTexts texts;  // each with only the translation of `language`
    int language = 0;
    int fuzzy = 0;        // translations left out because they are marked fuzzy
};

// The texts of a PO text. The language is the header's X-QV-Language, else
// the language whose code `codes` gives for the header's Language (as in a
// file msginit made from the template), else `language`; what is there of
// these must agree. Throws LangDbError for a parse error, a file that is not
// UTF-8, an unknown context, no language or disagreeing languages.
PoTexts textsFromPo(const QString& po, std::optional<int> language, const LanguageCodes& codes = {});

}  // namespace qv::langdb
