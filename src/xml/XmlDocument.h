#pragma once
// One loaded document: owns the libxml2 tree and counts the changes that
// free nodes, so that node handles (XmlNode) can tell that they went stale.

#include "xml/XmlLoader.h"

#include <libxml/tree.h>

#include <cstdint>
#include <memory>

namespace qv::xml {

class XmlDocument {
public:
    explicit XmlDocument(DocumentPtr doc) : doc_(std::move(doc)) {}

    xmlDocPtr get() const { return doc_.get(); }

    // The document element, nullptr once it was removed.
    xmlNodePtr documentElement() const { return xmlDocGetRootElement(doc_.get()); }

    // Increases with every change that frees nodes (removing a node or an
    // attribute, replacing a node's content). Handles taken before are
    // stale afterwards.
    std::uint64_t generation() const { return generation_; }

    // Unlinks node from the tree and frees it with its subtree. Attribute
    // nodes are removed from their element.
    void freeNode(xmlNodePtr node);

    // Frees node's children (of an element or an attribute) and puts one
    // text node with text in their place (none for an empty text).
    void replaceChildrenWithText(xmlNodePtr node, const xmlChar* text);

    // Records that libxml2 freed nodes on the document's behalf.
    void noteNodesFreed() { ++generation_; }

private:
    DocumentPtr doc_;
    std::uint64_t generation_ = 0;
};

}  // namespace qv::xml
