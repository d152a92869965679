#include "xml/XmlSelection.h"

#include "xml/XmlErrorCapture.h"
#include "xml/XmlErrors.h"
#include "xml/XmlText.h"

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
    const XmlErrorCapture errors;
    const QByteArray utf8 = query.toUtf8();
    result_.reset(xmlXPathEvalExpression(asXml(utf8), context_.get()));
    if (!result_ || result_->type != XPATH_NODESET) {
        const QString why = result_             ? QStringLiteral("the result is no node-set")
                            : errors.hasError() ? errors.firstMessage()
                                                : QStringLiteral("invalid expression");
        throw invalidArgument(QStringLiteral("XPath '%1': %2").arg(query, why));
    }
}

int XmlSelection::count() const
{
    return xmlXPathNodeSetGetLength(result_->nodesetval);
}

xmlNodePtr XmlSelection::first() const
{
    if (count() == 0)
        return nullptr;
    const xmlNodePtr node = xmlXPathNodeSetItem(result_->nodesetval, 0);
    return node && node->type != XML_NAMESPACE_DECL ? node : nullptr;
}

}  // namespace qv::xml
