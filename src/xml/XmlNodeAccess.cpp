/*
 * Implements the DOM-style node operations on raw libxml2 nodes. Names are compared and built as
 * prefix:local strings. New names are checked as QNames, and their prefixes are resolved against
 * the declarations in scope at the target node. Every value written is first checked for
 * characters XML cannot hold and is then passed to libxml2 as UTF-8. Misuse is reported as
 * AutomationError, or as error 7 when libxml2 cannot allocate.
 */
#include "xml/XmlNodeAccess.h"

#include "xml/XmlDocument.h"
#include "xml/XmlErrors.h"
#include "xml/XmlText.h"

namespace qv::xml {

namespace {

// Joins the namespace prefix and the local name, for example prefix "x" and name "id" give "x:id".
// A default namespace (no prefix) or no namespace gives the bare name.
QByteArray qualifiedUtf8(const xmlNs* ns, const xmlChar* name)
{
    QByteArray qualified;
    if (ns && ns->prefix)
        qualified = QByteArray(reinterpret_cast<const char*>(ns->prefix)) + ':';
    return qualified + reinterpret_cast<const char*>(name);
}

struct ResolvedName {
    xmlNsPtr ns = nullptr;
    QByteArray local;
};

// A qualified name of a new element or attribute at node: a valid XML name
// whose prefix is declared there; "xmlns" (a namespace declaration, which is
// no attribute in the tree) is refused for attributes.
ResolvedName resolveName(xmlNodePtr node, const QString& qualifiedName, bool forAttribute)
{
    const QByteArray utf8 = qualifiedName.toUtf8();
    // xmlValidateQName returns 0 for a valid name. The empty case is rejected explicitly before
    // the message is built.
    if (qualifiedName.isEmpty() || xmlValidateQName(asXml(utf8), 0) != 0)
        throw invalidArgument(QStringLiteral("'%1' is no valid XML name").arg(qualifiedName));
    const qsizetype colon = utf8.indexOf(':');
    if (colon < 0) {
        if (forAttribute && utf8 == "xmlns")
            throw invalidArgument(QStringLiteral("'xmlns' declares a namespace and is no attribute"));
        // An unprefixed name gets no namespace: it does not join a default namespace in scope.
        return {nullptr, utf8};
    }
    const QByteArray prefix = utf8.left(colon);
    // The "xmlns" prefix is never searched, so "xmlns:a" ends in the undeclared-prefix error
    // rather than becoming a namespace declaration.
    const xmlNsPtr ns = prefix == "xmlns" ? nullptr : xmlSearchNs(node->doc, node, asXml(prefix));
    if (!ns)
        throw invalidArgument(QStringLiteral("the prefix of '%1' is not declared").arg(qualifiedName));
    return {ns, utf8.mid(colon + 1)};
}

void requireXmlText(const QString& text)
{
    if (!isXmlText(text))
        throw invalidArgument(QStringLiteral("the value holds characters that XML cannot hold"));
}

}  // namespace

QString nodeName(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QString::fromUtf8(qualifiedUtf8(node->ns, node->name));
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE: return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE: return QStringLiteral("#document-fragment");
    // Processing instructions and entity references keep their target or name in node->name.
    default: return fromXml(node->name);
    }
}

QString nodeText(xmlNodePtr node)
{
    // xmlNodeGetContent allocates the string; takeXml turns it into the returned QString.
    return takeXml(xmlNodeGetContent(node));
}

xmlAttrPtr findAttribute(xmlNodePtr element, const QString& qualifiedName)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    const QByteArray wanted = qualifiedName.toUtf8();
    // Matching is on the prefix as written, not on the namespace URI. "a:id" matches only an
    // attribute whose namespace has prefix "a", and the first match wins.
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (qualifiedUtf8(attr->ns, attr->name) == wanted)
            return attr;
    }
    return nullptr;
}

Variant attributeValue(xmlNodePtr node, const QString& qualifiedName)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    const xmlAttrPtr attr = findAttribute(node, qualifiedName);
    // An attribute node's content is its value, so nodeText gives the value.
    return attr ? Variant::string(nodeText(reinterpret_cast<xmlNodePtr>(attr))) : Variant::null();
}

xmlNodePtr domParent(xmlNodePtr node)
{
    // In libxml2 an attribute's parent is its element; the DOM gives an attribute no parent.
    if (!node || node->type == XML_ATTRIBUTE_NODE || node->type == XML_NAMESPACE_DECL)
        return nullptr;
    return node->parent;
}

void setNodeText(XmlDocument& document, xmlNodePtr node, const QString& text)
{
    requireXmlText(text);
    const QByteArray utf8 = text.toUtf8();
    switch (node->type) {
    case XML_ELEMENT_NODE:
        // An element's children are replaced through the XmlDocument rather than by libxml2
        // directly.
        document.replaceChildrenWithText(node, asXml(utf8));
        return;
    case XML_ATTRIBUTE_NODE:
        // Setting the value through the owning element, with the same namespace and name, rewrites
        // this attribute in place.
        xmlSetNsProp(node->parent, node->ns, node->name, asXml(utf8));
        return;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        xmlNodeSetContent(node, asXml(utf8));
        return;
    default:
        throw invalidArgument(QStringLiteral("the text of a %1 node cannot be set").arg(nodeName(node)));
    }
}

void setAttributeValue(xmlNodePtr node, const QString& qualifiedName, const QString& value)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        throw invalidArgument(QStringLiteral("only an element has attributes"));
    requireXmlText(value);
    const QByteArray utf8 = value.toUtf8();
    // An existing attribute keeps its namespace, so only a new name has to resolve against
    // declared prefixes.
    if (const xmlAttrPtr existing = findAttribute(node, qualifiedName)) {
        xmlSetNsProp(node, existing->ns, existing->name, asXml(utf8));
        return;
    }
    const ResolvedName name = resolveName(node, qualifiedName, true);
    xmlSetNsProp(node, name.ns, asXml(name.local), asXml(utf8));
}

xmlNodePtr newElement(xmlNodePtr parent, const QString& qualifiedName)
{
    if (!parent || parent->type != XML_ELEMENT_NODE)
        throw invalidArgument(QStringLiteral("a new element needs an element as its parent"));
    const ResolvedName name = resolveName(parent, qualifiedName, false);
    const xmlNodePtr element = xmlNewDocNode(parent->doc, name.ns, asXml(name.local), nullptr);
    // xmlNewDocNode returns null here only when it cannot allocate, which maps to error 7.
    if (!element)
        throw AutomationError(7, QStringLiteral("Out of memory"));
    return element;
}

void appendChildElement(xmlNodePtr parent, xmlNodePtr child)
{
    if (!parent || parent->type != XML_ELEMENT_NODE)
        throw invalidArgument(QStringLiteral("only an element can take a child element"));
    xmlAddChild(parent, child);
}

}  // namespace qv::xml
