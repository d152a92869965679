#pragma once
// Compiling a query into an XPath 1.0 expression, refusing any text that is
// not one whole expression.
//
// libxml2 matches a plain path (no predicate, function or attribute) as a
// streaming pattern, and that shortcut takes a union whose last bar has
// nothing after it ("b |", "b|c|") for the paths before the bar. A write
// through such a query would change nodes the caller never named, so every
// query is also compiled in parentheses, which always goes through the full
// XPath parser. The query itself must compile too: a text such as
// "b) | (c" is an expression only between the added parentheses.

#include <QString>

#include <libxml/xpath.h>

#include <memory>

namespace qv::xml {

using CompiledXPath = std::unique_ptr<xmlXPathCompExpr, decltype(&xmlXPathFreeCompExpr)>;

// The compiled query for evaluation in context. Throws AutomationError 5
// (invalidXPath) when the query is no XPath expression.
CompiledXPath compileXPath(xmlXPathContextPtr context, const QString& query);

}  // namespace qv::xml
