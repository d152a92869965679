#pragma once
// Reading a document with libxml2, safely: from a file or from a text,
// never from the network, without loading external DTDs or entities and
// without substituting entities (so no external entity reaches the tree and
// a nested-entity bomb is refused), within libxml2's default size and depth
// limits, validated against the document's own DTD (see XmlValidation.h) and
// with entity expansion bounded (see XmlEntityGuard.h).

#include "xml/XmlParseError.h"

#include <QString>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace qv::xml {

// The libxml2 parser options of every load: no network, line numbers beyond
// 65535. Deliberately absent: XML_PARSE_NOENT (would substitute and load
// external entities), XML_PARSE_DTDLOAD, XML_PARSE_DTDVALID,
// XML_PARSE_DTDATTR, XML_PARSE_HUGE (lifts the size and depth limits) and
// XML_PARSE_XINCLUDE.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

struct ParserContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextFree>;

struct DocumentFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocumentPtr = std::unique_ptr<xmlDoc, DocumentFree>;

// A parser context for one load; nullptr when libxml2 cannot create one.
ParserContext newParserContext();

struct LoadResult {
    DocumentPtr doc;      // nullptr when the load failed
    XmlParseError error;  // set when the load failed
};

// Reads the file at path (a local path, never a URL). The encoding comes from
// the file (byte order mark, declaration, else UTF-8).
LoadResult loadFromFile(xmlParserCtxtPtr context, const QString& path);

// Reads a document from text. The text is Unicode, so an encoding its
// declaration names is not applied to it; the name is kept as the
// document's encoding (for its declaration and for saving).
LoadResult loadFromText(xmlParserCtxtPtr context, const QString& text);

}  // namespace qv::xml
