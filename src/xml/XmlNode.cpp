/*
 * A handle on a libxml2 node that keeps only a weak reference to its document and the document's
 * generation at creation. Each accessor goes through get(), which returns the node only while the
 * document is alive and its generation unchanged, and otherwise returns an empty value.
 */
#include "xml/XmlNode.h"

#include "xml/XmlDocument.h"
#include "xml/XmlMarkup.h"
#include "xml/XmlNodeAccess.h"

namespace qv {

XmlNode::XmlNode(const std::shared_ptr<xml::XmlDocument>& document, xmlNodePtr node)
    : document_(document), node_(node), generation_(document ? document->generation() : 0)
{
}

xmlNodePtr XmlNode::get() const
{
    const std::shared_ptr<xml::XmlDocument> document = document_.lock();
    // Both checks are needed: a changed generation means nodes may have been freed, even though
    // the document object still exists.
    return document && document->generation() == generation_ ? node_ : nullptr;
}

QString XmlNode::nodeName() const
{
    const xmlNodePtr node = get();
    return node ? xml::nodeName(node) : QString();
}

QString XmlNode::text() const
{
    const xmlNodePtr node = get();
    return node ? xml::nodeText(node) : QString();
}

QString XmlNode::xml() const
{
    const xmlNodePtr node = get();
    return node ? xml::nodeMarkup(node) : QString();
}

Variant XmlNode::getAttribute(const QString& strAttributeName) const
{
    const xmlNodePtr node = get();
    return node ? xml::attributeValue(node, strAttributeName) : Variant();
}

}  // namespace qv
