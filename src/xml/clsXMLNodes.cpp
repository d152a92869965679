// clsXML: the node operations. Those that trap their errors run their body
// through trapped(), which turns any failure into the operation's failure
// value; the others let AutomationError reach the caller.

#include "xml/clsXML.h"

#include "xml/XmlColor.h"
#include "xml/XmlDeclaration.h"
#include "xml/XmlDocument.h"
#include "xml/XmlErrors.h"
#include "xml/XmlMarkup.h"
#include "xml/XmlNodeAccess.h"
#include "xml/XmlSave.h"
#include "xml/XmlSelection.h"

#include <exception>
#include <utility>

namespace qv {

namespace {

// Failure style: ignore the error and return the failure value.
template <typename Body, typename Result>
Result trapped(Body body, Result failure)
{
    // Only exceptions derived from std::exception become the failure value; anything else still
    // reaches the caller.
    try {
        return body();
    } catch (const std::exception&) {
        return failure;
    }
}

// A new element not yet in the tree: freed unless it was placed.
class PendingElement {
public:
    // Takes ownership of a detached element; the destructor frees it unless release was called.
    explicit PendingElement(xmlNodePtr element) : element_(element) {}
    // After release the pointer is null, which xmlFreeNode ignores. A node still linked into the
    // tree must be unlinked before this runs.
    ~PendingElement() { xmlFreeNode(element_); }
    PendingElement(const PendingElement&) = delete;
    PendingElement& operator=(const PendingElement&) = delete;
    xmlNodePtr get() const { return element_; }
    // Hands the node over to the tree and leaves a null pointer behind.
    xmlNodePtr release() { return std::exchange(element_, nullptr); }

private:
    xmlNodePtr element_;
};

// Sets an attribute of an element in the tree; as with WriteAttribute, a
// name or value that cannot be written leaves the element as it was.
void writeAttributeQuietly(xmlNodePtr element, const QString& name, const Variant& value)
{
    // value.toText() runs inside the trap, so a value that is no text is skipped like a failed
    // write. The 0 only gives trapped a result type.
    trapped(
        [&] {
            xml::setAttributeValue(element, name, value.toText());
            return 0;
        },
        0);
}

// Each '\n' becomes "\r\n", also one that already follows '\r': "a\r\nb" becomes "a\r\r\nb".
QString withCrLf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

xmlNodePtr clsXML::selectSingleNode(const QString& query) const
{
    // document() throws noDocument when nothing is loaded; an empty selection gives a null node.
    return xml::XmlSelection(document().get(), query).first();
}

xmlNodePtr clsXML::requireNode(const QString& query) const
{
    // Turns an empty selection into the nothingSelected error: trapping callers return their
    // failure value, the others throw.
    const xmlNodePtr node = selectSingleNode(query);
    if (!node)
        throw xml::nothingSelected(query);
    return node;
}

QString clsXML::ReadNode(const QString& strQueryString) const
{
    // Every error, including no document and an invalid query, gives "".
    return trapped([&] { return withCrLf(xml::nodeText(requireNode(strQueryString))); }, QString());
}

XmlNode clsXML::GetNode(const QString& strQueryString) const
{
    // The handle gets mobjDocument, the shared owner of the tree, together with the node.
    return trapped([&] { return XmlNode(mobjDocument, requireNode(strQueryString)); }, XmlNode());
}

QString clsXML::ReadNodeXML(const QString& strQuery) const
{
    // Uses selectSingleNode rather than requireNode, so no match gives "", while no document or an
    // invalid query still throws.
    const xmlNodePtr node = selectSingleNode(strQuery);
    return node ? xml::nodeMarkup(node) : QString();
}

QString clsXML::XML() const
{
    return xml::withUtf8Declaration(xml::documentMarkup(document().get()));
}

Variant clsXML::ReadAttribute(const QString& strQueryString, const QString& strAttributeName) const
{
    // The attribute's value when present, Null when absent; any error gives an empty Variant.
    return trapped([&] { return xml::attributeValue(requireNode(strQueryString), strAttributeName); }, Variant());
}

std::int32_t clsXML::NodeCount(const QString& strQueryString) const
{
    // Counts the selection directly, so no match is 0 without any error.
    return trapped([&] { return xml::XmlSelection(document().get(), strQueryString).count(); }, 0);
}

std::int32_t clsXML::GetColorValue(const QString& strQuery) const
{
    // Not trapped: no node or a text that colorValue rejects reaches the caller.
    return xml::colorValue(xml::nodeText(requireNode(strQuery)));
}

bool clsXML::WriteNode(const QString& strQueryString, const Variant& vntNewNodeValue)
{
    return trapped(
        [&] {
            // The value is converted inside the trap, so a Variant that is no text makes the call
            // return false.
            xml::setNodeText(document(), requireNode(strQueryString), vntNewNodeValue.toText());
            return true;
        },
        false);
}

bool clsXML::WriteAttribute(const QString& strQueryString, const QString& strAttributeName,
                            const Variant& vntNewAttributeValue)
{
    return trapped(
        [&] {
            xml::setAttributeValue(requireNode(strQueryString), strAttributeName, vntNewAttributeValue.toText());
            return true;
        },
        false);
}

void clsXML::SetColorValue(const QString& strQuery, std::int16_t Red, std::int16_t Green, std::int16_t Blue)
{
    // WriteNode's result is dropped, so a failed write goes unreported.
    WriteNode(strQuery, Variant::string(xml::colorText(Red, Green, Blue)));
}

bool clsXML::InsertNode(const QString& strQueryString, const QString& strNewNodeName, const Variant& vntNewNodeValue,
                        const Variant& strNewAttributeName, const Variant& vntNewAttributeValue,
                        std::int32_t norRelationship)
{
    return trapped(
        [&] {
            const xmlNodePtr selected = requireNode(strQueryString);
            // Relationship 0 takes the selected node's parent (null when it has none), 1 the node
            // itself; any other number gives null, and the call returns false before any element
            // is made.
            const xmlNodePtr parent = norRelationship == 0 ? xml::domParent(selected)
                                      : norRelationship == 1 ? selected
                                                             : nullptr;
            if (!parent)
                return false;
            // The element starts detached under PendingElement, so an exception from setNodeText
            // or from appending frees it.
            PendingElement element(xml::newElement(parent, strNewNodeName));
            if (!vntNewNodeValue.isMissing())
                xml::setNodeText(document(), element.get(), vntNewNodeValue.toText());
            // The attribute is set in place, where the prefixes of its
            // ancestors are in scope; on failure the element is taken out
            // again (PendingElement frees it), so the document is unchanged.
            xml::appendChildElement(parent, element.get());
            // The attribute is written only when both its name and its value are given; either one
            // alone is ignored.
            if (!strNewAttributeName.isMissing() && !vntNewAttributeValue.isMissing()) {
                try {
                    xml::setAttributeValue(element.get(), strNewAttributeName.toText(), vntNewAttributeValue.toText());
                } catch (...) {
                    // Unlinked before the rethrow so that PendingElement frees a node that is no
                    // longer among parent's children; its text child goes with it.
                    xmlUnlinkNode(element.get());
                    throw;
                }
            }
            // Released only once every step has succeeded.
            element.release();
            return true;
        },
        false);
}

void clsXML::MakeNode(const QString& strQuery, const QString& strName, const Variant& value,
                      const Variant& strAttributeName1, const Variant& AttributeValue1,
                      const Variant& strAttributeName2, const Variant& AttributeValue2)
{
    const xmlNodePtr parent = requireNode(strQuery);
    PendingElement element(xml::newElement(parent, strName));
    if (!value.isMissing())
        xml::setNodeText(document(), element.get(), value.toText());
    xml::appendChildElement(parent, element.get());
    // Released as soon as it is appended: unlike InsertNode, later attribute failures never take
    // the element out again.
    const xmlNodePtr appended = element.release();
    // The attribute name is converted outside the trap. A name that is no text therefore throws to
    // the caller after the element is already in the tree. Only the value conversion and the write
    // are trapped.
    if (!strAttributeName1.isMissing())
        writeAttributeQuietly(appended, strAttributeName1.toText(), AttributeValue1);
    if (!strAttributeName2.isMissing())
        writeAttributeQuietly(appended, strAttributeName2.toText(), AttributeValue2);
}

void clsXML::DeleteNode(const QString& strQuery)
{
    trapped(
        [&] {
            const xmlNodePtr node = requireNode(strQuery);
            // Only a node with a parent is freed through the document; an attribute or the
            // document node is left alone.
            if (xml::domParent(node))
                document().freeNode(node);
            return 0;
        },
        0);
}

void clsXML::DeleteAttribute(const QString& strQuery, const QString& strAttributeName)
{
    const xmlNodePtr node = requireNode(strQuery);
    // Throws noAttributes for a selected node that is no element.
    if (node->type != XML_ELEMENT_NODE)
        throw xml::noAttributes(strQuery);
    // An attribute that is not there leaves the element unchanged. The attribute is freed through
    // the same document call as a node.
    if (const xmlAttrPtr attr = xml::findAttribute(node, strAttributeName))
        document().freeNode(reinterpret_cast<xmlNodePtr>(attr));
}

void clsXML::Save(const QString& strFileName) const
{
    // Not trapped: a missing document or a file that cannot be written throws.
    xml::saveDocument(document().get(), strFileName);
}

}  // namespace qv
