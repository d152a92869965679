/*
 * Frees parts of the libxml2 tree and bumps the generation, which marks earlier XmlNode handles
 * stale.
 */
#include "xml/XmlDocument.h"

namespace qv::xml {

void XmlDocument::freeNode(xmlNodePtr node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
    noteNodesFreed();
}

void XmlDocument::replaceChildrenWithText(xmlNodePtr node, const xmlChar* text)
{
    if (node->children) {
        xmlFreeNodeList(node->children);
        // xmlFreeNodeList leaves these pointers dangling, and xmlAddChild would link to them.
        node->children = nullptr;
        node->last = nullptr;
        noteNodesFreed();
    }
    if (text && *text)
        xmlAddChild(node, xmlNewDocText(doc_.get(), text));
}

}  // namespace qv::xml
