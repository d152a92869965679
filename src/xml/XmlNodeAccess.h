#pragma once
// Reading and changing single nodes the way the DOM does, on libxml2 nodes:
// names, text, attributes, the parent, new elements. Shared by clsXML and
// XmlNode.

#include "core/Variant.h"

#include <QString>

#include <libxml/tree.h>

namespace qv::xml {

class XmlDocument;

// The DOM node name: qualified name of an element or attribute, "#text",
// "#cdata-section", "#comment", "#document", "#document-fragment", the
// target of a processing instruction, the name of an entity reference.
QString nodeName(xmlNodePtr node);

// The DOM text: for an element or document all descendant text with entity
// references expanded (linear in its size), for an attribute its value, for
// text, comments and processing instructions their content.
QString nodeText(xmlNodePtr node);

// The attribute of element with the qualified name (prefix:local or
// local), nullptr when it has none.
xmlAttrPtr findAttribute(xmlNodePtr element, const QString& qualifiedName);

// getAttribute: the value as a String; Null when the element has no such
// attribute; Empty when node is no element.
Variant attributeValue(xmlNodePtr node, const QString& qualifiedName);

// The DOM parent: nullptr for attributes (which have none in the DOM) and
// for the document itself.
xmlNodePtr domParent(xmlNodePtr node);

// Sets the text of an element, an attribute, a text or CDATA node, a
// comment or a processing instruction; the text is taken literally (no
// markup or entity references are read from it). Throws AutomationError
// for other nodes (the document) and for characters XML cannot hold.
void setNodeText(XmlDocument& document, xmlNodePtr node, const QString& text);

// setAttribute on an element: an existing attribute of that qualified name
// gets the value, else a new one is added. Throws AutomationError when node
// is no element, the name is no valid XML name (or is a namespace
// declaration, or its prefix is not declared) or the value holds characters
// XML cannot hold.
void setAttributeValue(xmlNodePtr node, const QString& qualifiedName, const QString& value);

// A new element named qualifiedName for a place below parent, not yet in
// the tree (the caller appends or frees it). A prefix must be declared in
// scope of parent. Throws AutomationError for an invalid name.
xmlNodePtr newElement(xmlNodePtr parent, const QString& qualifiedName);

// appendChild of an element: adds child as the last child of parent.
// Throws AutomationError (child untouched) when parent is no element.
void appendChildElement(xmlNodePtr parent, xmlNodePtr child);

}  // namespace qv::xml
