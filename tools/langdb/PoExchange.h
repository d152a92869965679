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
// tables stays two entries. The header says the file is UTF-8 and names the
// language number in the field "X-QV-Language".
//
// On reading, entries marked fuzzy count as untranslated (as msgfmt takes
// them), the "ApplicationName: " comment gives a new row its program, and
// an entry whose context names no table is an error.

#include "LanguageText.h"

#include <QDateTime>

#include <optional>

namespace qv::langdb {

inline constexpr const char* kPoLanguageField = "X-QV-Language";

// "qv_Runtime-<language>.po".
QString poFileName(int language);

// The PO text of texts for language (2..4), header first, dated when.
QString textsToPo(const LanguageTexts& texts, int language, const QDateTime& when = QDateTime::currentDateTime());

struct PoTexts {
    LanguageTexts texts;  // each with only the translation of `language`
    int language = 0;
    int fuzzy = 0;        // translations left out because they are marked fuzzy
};

// The texts of a PO text. The language is the header's X-QV-Language or
// `language`; when both are there they must agree. Throws LangDbError for
// a parse error, a file that is not UTF-8, an unknown context, no language
// or disagreeing languages.
PoTexts textsFromPo(const QString& po, std::optional<int> language);

}  // namespace qv::langdb
