#pragma once
// clsXML: one XML document of the server behind path-addressed operations.
// Internal to the server; never handed to clients.
//
// Every query is an XPath 1.0 expression evaluated with the document element
// as the context node ("Eintrag/Name", "@id", "//Farbe[1]", "/Root/A");
// the single-node operations use the first selected node in document order.
// The document is read and written by libxml2 (see XmlLoader.h for what a
// load refuses: network, external entities and DTDs, entity bombs, oversized
// or too deeply nested documents).
//
// Two groups of operations fail differently:
// - ReadNode, GetNode, ReadAttribute, WriteAttribute, NodeCount, WriteNode,
//   InsertNode, DeleteNode trap every error and report the failure value
//   ("", an empty Variant or handle, 0, false; DeleteNode nothing);
// - ReadNodeXML, XML, MakeNode, DeleteAttribute, GetColorValue and Save let
//   errors reach the caller as AutomationError: 91 when no document is
//   loaded (or MakeNode, DeleteAttribute, GetColorValue find no node), 5 for
//   an invalid XPath expression, name or value, 13/94 for an argument that
//   is no text (Variant conversion), 70/75 when Save cannot write.
//
// Optional arguments are Variants; Variant::missing() (the default) means
// "not given".

#include "core/MessageBox.h"
#include "core/Variant.h"
#include "xml/XmlLoader.h"
#include "xml/XmlNode.h"
#include "xml/XmlParseError.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace qv {

namespace xml {
class XmlDocument;
}

class clsXML {
public:
    // messageBox shows the parse-error message and the creation failures.
    explicit clsXML(MessageBox& messageBox);
    ~clsXML();
    clsXML(const clsXML&) = delete;
    clsXML& operator=(const clsXML&) = delete;

    // ---- choosing the parser and opening -----------------------------------

    // Chooses the parser generation: 6 or 1 (both are libxml2 here) is kept
    // and returned; any other number leaves no generation and returns 0.
    // Must be called before the first open.
    std::int32_t Initialize(std::int32_t pavDesiredVersion);

    // The best generation available: 6.
    std::int32_t GetBestVersion() const;

    // Opens the document in the file strFileName (a local path). Drops the
    // document held before, also when the open fails. On a parse error
    // returns false and, when bolVerboseError, shows the parse-error message
    // (title "XML Parse Error") naming the file. Without a generation chosen
    // by Initialize shows "Create the DOMDocument" and returns false.
    bool OpenFromFile(const QString& strFileName, bool bolVerboseError = false);

    // As OpenFromFile, with the document's text in strSource; the message
    // names no file.
    bool OpenFromString(const QString& strSource, bool bolVerboseError = false);

    // Why the last open failed (errorCode 0 after a successful open).
    const XmlParseError& parseError() const { return parseError_; }

    // ---- reading ---------------------------------------------------------------

    // The text of the selected node with every line feed turned into
    // carriage return + line feed (also one that follows a carriage return);
    // "" when nothing is selected or on any error.
    QString ReadNode(const QString& strQueryString) const;

    // The selected node; an empty handle when nothing is selected or on any
    // error.
    XmlNode GetNode(const QString& strQueryString) const;

    // The markup of the selected node, written as XML writes the document
    // (characters stay characters, also in attribute values; only markup
    // characters are escaped); "" when nothing is selected. Throws for no
    // document or an invalid query.
    QString ReadNodeXML(const QString& strQuery) const;

    // The whole document's markup, with <?xml version="1.0"?> rewritten to
    // <?xml version="1.0" encoding="UTF-8"?> (letter case ignored); a
    // declaration that names an encoding is left as it is. Throws when no
    // document is loaded.
    QString XML() const;

    // The attribute's value (String) of the selected element; Null when the
    // element has no such attribute; Empty when nothing or no element is
    // selected or on any error.
    Variant ReadAttribute(const QString& strQueryString, const QString& strAttributeName) const;

    // The number of selected nodes; 0 on any error.
    std::int32_t NodeCount(const QString& strQueryString) const;

    // The platform colour value (red + 256 * green + 65536 * blue) of the
    // colour text "(r, g, b)" of the selected node; see xml::colorValue for
    // how the text is read. Throws for no document, no node, an invalid
    // query or a malformed text.
    std::int32_t GetColorValue(const QString& strQuery) const;

    // ---- changing --------------------------------------------------------------

    // Sets the text of the selected node (element: its content becomes this
    // one text; attribute: its value). The text is literal. True on success,
    // false on any error (nothing selected, the document node, a value that
    // is no text or holds characters XML cannot hold).
    bool WriteNode(const QString& strQueryString, const Variant& vntNewNodeValue);

    // Sets (adds or changes) an attribute of the selected element. True on
    // success, false on any error.
    bool WriteAttribute(const QString& strQueryString, const QString& strAttributeName,
                        const Variant& vntNewAttributeValue);

    // Writes "(Red, Green, Blue)" as the text of the selected node (through
    // WriteNode: a failure is silent).
    void SetColorValue(const QString& strQuery, std::int16_t Red, std::int16_t Green, std::int16_t Blue);

    // Adds a new element strNewNodeName, with vntNewNodeValue as its text
    // and the attribute strNewAttributeName = vntNewAttributeValue when both
    // are given: norRelationship 0 as the last child of the selected node's
    // parent (the last sibling), 1 as the last child of the selected node.
    // True on success; false on any error (other relationships, the parent
    // is no element, an invalid name or value), and then the document is
    // unchanged.
    bool InsertNode(const QString& strQueryString, const QString& strNewNodeName,
                    const Variant& vntNewNodeValue = Variant::missing(),
                    const Variant& strNewAttributeName = Variant::missing(),
                    const Variant& vntNewAttributeValue = Variant::missing(), std::int32_t norRelationship = 0);

    // Appends a new element strName as the last child of the selected node,
    // with value as its text when given. Each attribute pair given is then
    // set on the new element (never on an earlier sibling of the same name);
    // an attribute that cannot be written is skipped silently, as
    // WriteAttribute would. Throws for no document, no node, an invalid
    // query, name or value.
    void MakeNode(const QString& strQuery, const QString& strName, const Variant& value = Variant::missing(),
                  const Variant& strAttributeName1 = Variant::missing(),
                  const Variant& AttributeValue1 = Variant::missing(),
                  const Variant& strAttributeName2 = Variant::missing(),
                  const Variant& AttributeValue2 = Variant::missing());

    // Removes the selected node from its parent. Does nothing when nothing
    // is selected, the node has no parent (an attribute, the document) or
    // on any error.
    void DeleteNode(const QString& strQuery);

    // Removes the attribute strAttributeName of the selected element;
    // nothing when it has no such attribute. Throws for no document, no
    // node, a selected node that is no element, an invalid query.
    void DeleteAttribute(const QString& strQuery, const QString& strAttributeName);

    // Writes the document to the file strFileName (see xml::saveDocument).
    // Throws for no document and when the file cannot be written.
    void Save(const QString& strFileName) const;

private:
    xml::ParserContext InvokeParser(std::int32_t version) const;
    bool IsVersionAvailable(std::int32_t version) const;
    bool OpenXML(int sourceKind, const QString& source, bool bolVerboseError);
    void ShowParseError(const QString& fileName) const;

    xml::XmlDocument& document() const;
    xmlNodePtr selectSingleNode(const QString& query) const;
    xmlNodePtr requireNode(const QString& query) const;

    MessageBox& messageBox_;
    std::shared_ptr<xml::XmlDocument> mobjDocument;
    std::int32_t mlngVersion = 0;
    XmlParseError parseError_;
};

}  // namespace qv
