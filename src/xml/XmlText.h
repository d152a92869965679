#pragma once
// Moving text between Qt and libxml2: libxml2 holds UTF-8 in xmlChar
// buffers, the server's logic works with QString.

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <memory>

namespace qv::xml {

// Frees a buffer that libxml2 allocated.
struct XmlCharsFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlChars = std::unique_ptr<xmlChar, XmlCharsFree>;

// The UTF-8 text of s; an empty QString for nullptr.
inline QString fromXml(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

// Converts a buffer that libxml2 handed over and frees it.
inline QString takeXml(xmlChar* s)
{
    const XmlChars owned(s);
    return fromXml(owned.get());
}

// libxml2's view of a UTF-8 byte array (valid while the array lives).
inline const xmlChar* asXml(const QByteArray& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.constData());
}

// True when every character of text may stand in an XML 1.0 document
// (tab, line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD and the
// supplementary planes). Other characters would make a saved document
// unreadable, so values containing them are refused.
bool isXmlText(const QString& text);

}  // namespace qv::xml
