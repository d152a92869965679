#pragma once
// Writing a document to a file.

#include <QString>

#include <libxml/tree.h>

namespace qv::xml {

// Writes doc to the file at path (a local path, relative ones against the
// current directory), replacing an existing file only once the whole
// document is written. The file gets the document's declaration and is
// encoded in the encoding it names; a declaration without an encoding is
// written as UTF-8 with encoding="UTF-8" added; a document read without a
// declaration is written as UTF-8 without one.
// Throws AutomationError: 70 (permission denied) or 75 (path/file access
// error) when the file cannot be written, 5 when the named encoding is
// unknown.
void saveDocument(xmlDocPtr doc, const QString& path);

}  // namespace qv::xml
