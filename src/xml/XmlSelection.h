#pragma once
// The nodes an XPath 1.0 expression selects, evaluated by libxml2 with the
// document element as the context node (what selectNodes and
// selectSingleNode on documentElement do). The query is evaluated as XPath
// and nothing else: only XPath's core functions exist, no variables are
// bound and no namespace prefixes are registered.

#include <QString>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>

namespace qv::xml {

class XmlSelection {
public:
    // Evaluates query on doc. Throws AutomationError: 91 when doc has no
    // document element, 5 when the query is no whole XPath expression (see
    // compileXPath) or does not yield a node-set (a number, a text, a
    // Boolean).
    XmlSelection(xmlDocPtr doc, const QString& query);

    // Number of selected nodes (the length of selectNodes).
    int count() const;

    // The first selected node in document order (selectSingleNode), nullptr
    // when none is selected. A namespace node counts as none: it is no node
    // of the tree.
    xmlNodePtr first() const;

private:
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context_{nullptr, &xmlXPathFreeContext};
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result_{nullptr, &xmlXPathFreeObject};
};

}  // namespace qv::xml
