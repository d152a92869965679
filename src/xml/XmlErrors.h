#pragma once
// The automation errors by which document operations fail, with the numbers
// a Visual Basic caller would see for the same fault.

#include "core/AutomationError.h"

#include <QString>

namespace qv::xml {

// Run-time error 91: an operation on "Nothing".
constexpr int kObjectVariableNotSet = 91;

// 91: no document is loaded (never opened, or the last open failed).
AutomationError noDocument();

// 91: the document has no document element (it was removed), so there is
// nothing to select from.
AutomationError noDocumentElement();

// 91: query selects no node where the operation needs one.
AutomationError nothingSelected(const QString& query);

// 91: the node query selects has no attributes (it is no element).
AutomationError noAttributes(const QString& query);

// 5 (invalid procedure call or argument) with what was wrong: an XPath
// expression that does not parse or selects no node-set, an invalid name,
// a value XML cannot hold, a node of the wrong kind.
AutomationError invalidArgument(const QString& what);

// 5 for query, which is no XPath expression or selects no node-set, and why.
AutomationError invalidXPath(const QString& query, const QString& why);

}  // namespace qv::xml
