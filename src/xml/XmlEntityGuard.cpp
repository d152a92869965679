#include "xml/XmlEntityGuard.h"

#include <libxml/entities.h>

#include <algorithm>
#include <unordered_map>

namespace qv::xml {

namespace {

class ExpansionCounter {
public:
    ExpansionCounter(xmlDocPtr doc, std::size_t limit) : doc_(doc), limit_(limit) {}

    // Walks the subtree of first and its following siblings; false once the
    // total passes the limit.
    bool countTree(xmlNodePtr first, std::size_t& total, long& line)
    {
        for (xmlNodePtr node = first; node;) {
            if (node->type == XML_ENTITY_REF_NODE) {
                total = saturatingAdd(total, expansionOf(node));
                if (total > limit_) {
                    line = xmlGetLineNo(node);
                    return false;
                }
            } else if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
                    if (!countTree(attr->children, total, line)) {
                        line = xmlGetLineNo(node);
                        return false;
                    }
                }
            }
            node = nextInTree(node, first);
        }
        return true;
    }

private:
    // Depth-first order without recursion, entering elements only: an entity
    // reference is counted through its entity, and the DTD's declarations
    // are not content.
    static xmlNodePtr nextInTree(xmlNodePtr node, xmlNodePtr first)
    {
        if (node->type == XML_ELEMENT_NODE && node->children)
            return node->children;
        const xmlNodePtr stop = first ? first->parent : nullptr;
        while (node) {
            if (node->next)
                return node->next;
            node = node->parent;
            if (node == stop)
                return nullptr;
        }
        return nullptr;
    }

    std::size_t saturatingAdd(std::size_t a, std::size_t b) const { return std::min(a + std::min(b, limit_ + 1), limit_ + 1); }

    // The length of the text an entity reference stands for, remembered per
    // entity. libxml2 refuses reference loops while parsing.
    std::size_t expansionOf(xmlNodePtr ref)
    {
        const xmlEntityPtr entity = xmlGetDocEntity(doc_, ref->name);
        if (!entity)
            return 0;
        if (const auto known = sizes_.find(entity); known != sizes_.end())
            return known->second;
        sizes_[entity] = limit_ + 1;  // a reference back into itself counts as too much
        std::size_t size = 0;
        if (entity->children) {
            size = textOf(entity->children);
        } else if (entity->content) {
            size = std::size_t(xmlStrlen(entity->content));
        }
        sizes_[entity] = size;
        return size;
    }

    std::size_t textOf(xmlNodePtr first)
    {
        std::size_t total = 0;
        for (xmlNodePtr node = first; node && total <= limit_; node = nextInTree(node, first)) {
            if (node->type == XML_ENTITY_REF_NODE)
                total = saturatingAdd(total, expansionOf(node));
            else if (node->content && (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE))
                total = saturatingAdd(total, std::size_t(xmlStrlen(node->content)));
            if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
                    total = saturatingAdd(total, textOf(attr->children));
            }
        }
        return total;
    }

    xmlDocPtr doc_;
    std::size_t limit_;
    std::unordered_map<xmlEntityPtr, std::size_t> sizes_;
};

}  // namespace

EntityExpansion checkEntityExpansion(xmlDocPtr doc, std::size_t limit)
{
    EntityExpansion result;
    if (!doc || !doc->intSubset)
        return result;  // no DTD, so no entities of the document's own
    ExpansionCounter counter(doc, limit);
    std::size_t total = 0;
    result.withinLimit = counter.countTree(doc->children, total, result.line);
    return result;
}

}  // namespace qv::xml
