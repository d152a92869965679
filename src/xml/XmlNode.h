#pragma once
// A node of a clsXML document, as GetNode hands it out inside the server.
//
// The handle does not own the node. It stays usable while its document is
// loaded and unchanged in a way that frees nodes: after DeleteNode,
// DeleteAttribute, WriteNode or another open (or when the clsXML object is
// gone) it reports isNull() and its accessors return empty values, so a
// stale handle never reaches freed memory. An empty handle (no node) is
// what GetNode returns on error.

#include "core/Variant.h"

#include <QString>

#include <libxml/tree.h>

#include <cstdint>
#include <memory>

namespace qv {

namespace xml {
class XmlDocument;
}

class XmlNode {
public:
    XmlNode() = default;  // no node
    XmlNode(const std::shared_ptr<xml::XmlDocument>& document, xmlNodePtr node);

    // True when there is no node or the handle went stale.
    bool isNull() const { return get() == nullptr; }

    // The node's name as the DOM gives it: the qualified name of an element
    // or attribute, "#text", "#cdata-section", "#comment", "#document"; a
    // processing instruction's target.
    QString nodeName() const;

    // The node's text: the text of all descendants of an element (entity
    // references expanded), an attribute's value, a text node's content.
    QString text() const;

    // The node's markup (as clsXML::ReadNodeXML gives it).
    QString xml() const;

    // The attribute strAttributeName of an element node: its value as a
    // String, Null when the element has no such attribute, Empty when this
    // is no element node.
    Variant getAttribute(const QString& strAttributeName) const;

    // The libxml2 node for work beyond this interface, nullptr when isNull().
    // Valid under the same conditions as the handle.
    xmlNodePtr get() const;

private:
    std::weak_ptr<xml::XmlDocument> document_;
    xmlNodePtr node_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace qv
