/*
 * Detects a self-contained internal DTD and validates a document against it with a fresh libxml2
 * validation context.
 */
#include "xml/XmlValidation.h"

#include <libxml/valid.h>

#include <memory>

namespace qv::xml {

bool hasOwnDtd(const xmlDoc& doc)
{
    const xmlDtd* dtd = doc.intSubset;
    // Needs no external subset, no public or system identifier and a non-null element table, so a
    // DOCTYPE that declares only entities or attributes does not count.
    return dtd && !doc.extSubset && !dtd->ExternalID && !dtd->SystemID && dtd->elements;
}

bool validateAgainstOwnDtd(xmlDocPtr doc)
{
    const std::unique_ptr<xmlValidCtxt, decltype(&xmlFreeValidCtxt)> context(xmlNewValidCtxt(), &xmlFreeValidCtxt);
    if (!context)
        return false;
    // No printf-style channels: the errors go to the structured handler.
    context->error = nullptr;
    context->warning = nullptr;
    return xmlValidateDocument(context.get(), doc) == 1;
}

}  // namespace qv::xml
