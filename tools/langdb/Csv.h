#pragma once
// CSV as RFC 4180 describes it: records of comma-separated fields; a field
// that holds a comma, a quote, a line break or blanks at either end is put
// in quotes, with every quote inside doubled. Records end with CRLF when
// written; LF alone is accepted when read. Line breaks inside a quoted
// field are kept as they are.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::langdb {

struct CsvRecord {
    QStringList fields;
    int line = 0;  // the line (1-based) the record starts on
};

// The records of text. Empty lines are skipped. Throws LangDbError naming
// the line for a quote inside an unquoted field, text after a closing
// quote, or a quoted field that never ends.
QList<CsvRecord> parseCsv(const QString& text);

// One record, with its CRLF.
QString formatCsvRecord(const QStringList& fields);

}  // namespace qv::langdb
