#pragma once
// Reading and writing the tool's text files (CSV, PO) as UTF-8. The path
// "-" stands for standard input or output.

#include <QString>

namespace qv::langdb {

// True for "-", standard input or output.
inline bool isStandardStream(const QString& path) { return path == QLatin1String("-"); }

// The whole file as text. A UTF-8 byte order mark at the start is dropped.
// Throws LangDbError when the file cannot be read or is not valid UTF-8
// (naming the first line that is not).
QString readUtf8File(const QString& path);

// Writes text as UTF-8 (no byte order mark), replacing the file only when
// all of it was written. Throws LangDbError when that fails.
void writeUtf8File(const QString& path, const QString& text);

}  // namespace qv::langdb
