#include "xml/XmlMarkup.h"

#include "xml/XmlDeclaration.h"

#include <libxml/xmlsave.h>

#include <memory>
#include <utility>

namespace qv::xml {

namespace {

// Serialises with libxml2 into UTF-8 (the declaration is written by the
// caller, since it must name the document's encoding, not the one used
// here).
template <typename Write>
QString serialised(Write write)
{
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer)
        return {};
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    if (!save)
        return {};
    write(save);
    xmlSaveClose(save);
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

// Lets the document name UTF-8 as its encoding while one of its nodes is
// written. libxml2 writes a character outside ASCII in an attribute value as
// a character reference when the document names no encoding, although the
// output is UTF-8; writing the whole document it sets the output's encoding
// on the document for that time, and a node's markup must agree with it.
class Utf8DocumentEncoding {
public:
    explicit Utf8DocumentEncoding(xmlDocPtr doc)
        : doc_(doc), saved_(doc ? std::exchange(doc->encoding, reinterpret_cast<const xmlChar*>("UTF-8")) : nullptr)
    {
    }
    ~Utf8DocumentEncoding()
    {
        if (doc_)
            doc_->encoding = saved_;
    }
    Utf8DocumentEncoding(const Utf8DocumentEncoding&) = delete;
    Utf8DocumentEncoding& operator=(const Utf8DocumentEncoding&) = delete;

private:
    xmlDocPtr doc_;
    const xmlChar* saved_;
};

}  // namespace

QString documentMarkup(xmlDocPtr doc)
{
    const QString declaration = declarationOf(*doc);
    const QString body = serialised([doc](xmlSaveCtxtPtr save) { xmlSaveDoc(save, doc); });
    return declaration.isEmpty() ? body : declaration + QLatin1Char('\n') + body;
}

QString nodeMarkup(xmlNodePtr node)
{
    if (node->type == XML_DOCUMENT_NODE)
        return documentMarkup(reinterpret_cast<xmlDocPtr>(node));
    const QString markup = serialised([node](xmlSaveCtxtPtr save) {
        const Utf8DocumentEncoding utf8(node->doc);
        xmlSaveTree(save, node);
    });
    // libxml2 writes an attribute with the blank that separates it in a tag.
    return node->type == XML_ATTRIBUTE_NODE && markup.startsWith(QLatin1Char(' ')) ? markup.mid(1) : markup;
}

}  // namespace qv::xml
