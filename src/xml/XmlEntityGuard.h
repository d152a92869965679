#pragma once
// A bound on what entity references expand to.
//
// The server parses without substituting entities, so the tree keeps
// entity-reference nodes and a document of a few megabytes can reference a
// large entity thousands of times. libxml2 refuses nested expansion (billion
// laughs) while parsing, but not this wide kind: reading the text of such a
// node would build gigabytes. The check runs once after parsing, over the
// elements and attribute values of the document.

#include <libxml/tree.h>

#include <cstddef>

namespace qv::xml {

// Total expansion the server accepts in one document: 10 MiB of text, the
// size libxml2 allows for a single text node.
constexpr std::size_t kMaxEntityExpansion = 10u << 20;

struct EntityExpansion {
    bool withinLimit = true;
    long line = 0;  // where the limit was passed
};

// Adds up the text that all entity references of doc expand to, counting
// nested references, and stops as soon as the sum passes limit.
EntityExpansion checkEntityExpansion(xmlDocPtr doc, std::size_t limit = kMaxEntityExpansion);

}  // namespace qv::xml
