#pragma once
// Validation on load with what the document itself carries.
//
// A document whose DOCTYPE holds its own element declarations (an internal
// subset) and refers to no external DTD is validated against them. A
// DOCTYPE that names an external DTD is not validated: the external part is
// never read, and half a DTD would report elements it declares as missing.
// A document without element declarations is only checked for being
// well-formed.

#include <libxml/tree.h>

namespace qv::xml {

// True when doc carries a self-contained DTD with element declarations.
bool hasOwnDtd(const xmlDoc& doc);

// Validates doc against its own DTD (hasOwnDtd must hold). Errors reach the
// active XmlErrorCapture. True when the document is valid.
bool validateAgainstOwnDtd(xmlDocPtr doc);

}  // namespace qv::xml
