/*
 * Builds the automation errors of document operations: the 91 errors share one message with the
 * detail in parentheses, and argument errors carry code 5.
 */
#include "xml/XmlErrors.h"

namespace qv::xml {

namespace {

const QString kNotSet = QStringLiteral("Object variable or With block variable not set");

}  // namespace

AutomationError noDocument()
{
    return AutomationError(kObjectVariableNotSet, kNotSet + QStringLiteral(" (no XML document loaded)"));
}

AutomationError noDocumentElement()
{
    return AutomationError(kObjectVariableNotSet, kNotSet + QStringLiteral(" (the XML document has no document element)"));
}

AutomationError nothingSelected(const QString& query)
{
    return AutomationError(kObjectVariableNotSet, kNotSet + QStringLiteral(" (XPath '%1' selects no node)").arg(query));
}

AutomationError noAttributes(const QString& query)
{
    return AutomationError(kObjectVariableNotSet, kNotSet + QStringLiteral(" (XPath '%1' selects no element)").arg(query));
}

AutomationError invalidArgument(const QString& what)
{
    return AutomationError(vberr::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument: ") + what);
}

AutomationError invalidXPath(const QString& query, const QString& why)
{
    // An XPath fault is an argument error: invalidXPath("//a[", "unfinished") reads "Invalid
    // procedure call or argument: XPath '//a[': unfinished".
    return invalidArgument(QStringLiteral("XPath '%1': %2").arg(query, why));
}

}  // namespace qv::xml
