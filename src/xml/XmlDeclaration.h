#pragma once
// The XML declaration ("<?xml version=... ?>") of a document: as the
// document carries it, as a text names its encoding, and the rewrite that
// the markup handed out by clsXML::XML() gets.

#include <QString>

#include <libxml/tree.h>

namespace qv::xml {

// The declaration doc was read with, rebuilt from its version, encoding and
// standalone flag with double quotes ("<?xml version=\"1.0\"?>",
// "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"); "" when the
// document had none.
QString declarationOf(const xmlDoc& doc);

// The encoding that the declaration at the start of text names
// ("ISO-8859-1"), "" when there is no declaration or it names none.
QString declaredEncoding(const QString& text);

// markup with every occurrence of <?xml version="1.0"?> (letter case
// ignored) replaced by <?xml version="1.0" encoding="UTF-8"?>. A
// declaration that names an encoding or a standalone flag stays as it is;
// nothing else changes.
QString withUtf8Declaration(const QString& markup);

}  // namespace qv::xml
