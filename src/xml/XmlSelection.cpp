/*
 * Evaluates an XPath expression once, from the document element, and keeps the result. The
 * constructor throws unless the result is a node-set, so count and first can always read one. The
 * object owns both the XPath context and the result, and frees them together.
 */
#include "xml/XmlSelection.h"

#include "xml/XmlErrorCapture.h"
#include "xml/XmlErrors.h"
#include "xml/XmlXPath.h"

namespace qv::xml {

XmlSelection::XmlSelection(xmlDocPtr doc, const QString& query)
{
    const xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        throw noDocumentElement();
    context_.reset(xmlXPathNewContext(doc));
    if (!context_)
        throw AutomationError(7, QStringLiteral("Out of memory"));
    context_->node = root;
    const CompiledXPath expression = compileXPath(context_.get(), query);
    // Catches messages libxml2 reports during evaluation, so a failed evaluation can name its
    // reason.
    const XmlErrorCapture errors;
    result_.reset(xmlXPathCompiledEval(expression.get(), context_.get()));
    if (!result_ || result_->type != XPATH_NODESET) {
        const QString why = result_             ? QStringLiteral("the result is no node-set")
                            : errors.hasError() ? errors.firstMessage()
                                                : QStringLiteral("invalid expression");
        throw invalidXPath(query, why);
    }
}

int XmlSelection::count() const
{
    // Returns 0 for an empty node-set.
    return xmlXPathNodeSetGetLength(result_->nodesetval);
}

xmlNodePtr XmlSelection::first() const
{
    if (count() == 0)
        return nullptr;
    const xmlNodePtr node = xmlXPathNodeSetItem(result_->nodesetval, 0);
    // libxml2 represents namespace nodes in a set as xmlNs copies, which are not tree nodes.
    return node && node->type != XML_NAMESPACE_DECL ? node : nullptr;
}

}  // namespace qv::xml
