#pragma once
// The markup of a document or of one node as a Unicode string, as the DOM's
// "xml" property gives it: non-ASCII characters as they are (no character
// references), whitespace as in the document, no indentation added.

#include <QString>

#include <libxml/tree.h>

namespace qv::xml {

// The whole document: its own declaration (see declarationOf) on a line of
// its own when it has one, then the DOCTYPE, comments, processing
// instructions and the document element as libxml2 writes them.
QString documentMarkup(xmlDocPtr doc);

// The markup of one node: an element with its subtree, a text node escaped,
// an attribute as name="value", a comment as <!--...-->. For the document
// node the document's markup.
QString nodeMarkup(xmlNodePtr node);

}  // namespace qv::xml
