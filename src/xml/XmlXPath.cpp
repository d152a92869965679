/*
 * Compiles a query twice with libxml2, once wrapped in parentheses and once as given, and accepts
 * it only when both forms compile.
 */
#include "xml/XmlXPath.h"

#include "xml/XmlErrorCapture.h"
#include "xml/XmlErrors.h"
#include "xml/XmlText.h"

namespace qv::xml {

namespace {

CompiledXPath compiled(xmlXPathContextPtr context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return CompiledXPath(xmlXPathCtxtCompile(context, asXml(utf8)), &xmlXPathFreeCompExpr);
}

}  // namespace

CompiledXPath compileXPath(xmlXPathContextPtr context, const QString& query)
{
    const XmlErrorCapture errors;
    CompiledXPath expression(nullptr, &xmlXPathFreeCompExpr);
    // The wrapped form is only tested and then freed at once. Errors from either compile are
    // gathered by errors, whose first message becomes the exception's text.
    if (compiled(context, QLatin1Char('(') + query + QLatin1Char(')')))
        expression = compiled(context, query);
    if (!expression)
        throw invalidXPath(query, errors.hasError() ? errors.firstMessage() : QStringLiteral("invalid expression"));
    return expression;
}

}  // namespace qv::xml
