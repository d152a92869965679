#pragma once
// The texts of a language database as CSV (see Csv.h), UTF-8, one record
// per text under a header row naming the columns:
//
//   Table,Original,FormName,ApplicationName,Uebersetzt2,Uebersetzt3,Uebersetzt4
//
// Table is "Ausgaben" or "Beschriftung"; FormName is used for Beschriftung
// only. On reading, the header's names may come in any order and letter
// case, and any of the columns but Table and Original may be left out; an
// unknown column (such as "Uebersetzt5") is an error.

#include "LanguageText.h"

namespace qv::langdb {

// The CSV text of texts, header first.
QString textsToCsv(const LanguageTexts& texts);

// The texts of a CSV text, each with the line it starts on. Throws
// LangDbError naming the line for a malformed record, a wrong number of
// fields, an unknown table or an unknown or repeated column.
LanguageTexts textsFromCsv(const QString& csv);

}  // namespace qv::langdb
