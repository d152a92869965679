/*
 * Reads a document into a libxml2 tree, either from a file streamed through a QIODevice read
 * callback or from the UTF-8 form of a text held in memory. While the parse runs, an
 * external-entity loader that refuses every request is installed, and an error capture watches the
 * parser context. Both paths then call finishLoad, which runs checkLoaded and, on failure, reopens
 * the same source to attach the failing line's text. Each result holds either the document or the
 * error, and a partial tree built before an error is freed. The context comes from
 * newParserContext.
 */
#include "xml/XmlLoader.h"

#include "xml/XmlDeclaration.h"
#include "xml/XmlEntityGuard.h"
#include "xml/XmlErrorCapture.h"
#include "xml/XmlSourceLine.h"
#include "xml/XmlValidation.h"

#include <QBuffer>
#include <QFile>

#include <climits>
#include <functional>

namespace qv::xml {

namespace {

// Refuses every external resource while a document is read. The options
// already keep libxml2 from loading any; this holds should a code path
// ever ask. The documents themselves are handed over as memory or a stream,
// never through the loader. The server reads documents on one thread.
class NoExternalResources {
public:
    // Keeps whatever loader was installed and puts it back on destruction, so nested guards unwind
    // in reverse order.
    NoExternalResources() : previous_(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(&refuse); }
    ~NoExternalResources() { xmlSetExternalEntityLoader(previous_); }
    NoExternalResources(const NoExternalResources&) = delete;
    NoExternalResources& operator=(const NoExternalResources&) = delete;

private:
    // A null input tells libxml2 the resource cannot be loaded, whatever URL or id it asked for.
    static xmlParserInputPtr refuse(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }
    xmlExternalEntityLoader previous_;
};

// The CR LF ends the reason so that parseErrorMessage, which appends "Line ..." directly after it,
// starts that on a new line.
XmlParseError simpleError(int code, const QString& reason)
{
    XmlParseError error;
    error.errorCode = code;
    error.reason = reason + QStringLiteral("\r\n");
    return error;
}

using SourceOpener = std::function<std::unique_ptr<QIODevice>()>;

// The checks after libxml2 has built the tree: any error (not only a fatal
// one) fails the load, then validation and the entity bound.
XmlParseError checkLoaded(xmlDocPtr doc, const XmlErrorCapture& capture)
{
    // A captured error outranks a missing document: libxml2 may still return a partial tree after
    // a recoverable error, and that tree is dropped.
    if (capture.hasError())
        return capture.firstError();
    if (!doc)
        return simpleError(XML_ERR_DOCUMENT_EMPTY, QStringLiteral("Document is empty"));
    // Validation reports into the same capture, so its first specific message is preferred over
    // the generic one.
    if (hasOwnDtd(*doc) && !validateAgainstOwnDtd(doc)) {
        if (capture.hasError())
            return capture.firstError();
        return simpleError(XML_DTD_UNKNOWN_ELEM, QStringLiteral("Document is not valid against its DTD"));
    }
    const EntityExpansion expansion = checkEntityExpansion(doc);
    if (!expansion.withinLimit) {
        XmlParseError error = simpleError(
            XML_ERR_ENTITY_LOOP, QStringLiteral("Entity references expand to more than %1 characters").arg(kMaxEntityExpansion));
        // Only a line is known here; linepos stays 0, so the excerpt is cut from the start of that
        // line.
        error.line = expansion.line;
        return error;
    }
    return {};
}

// On failure the DocumentPtr is destroyed on return, freeing the tree. If reopen yields nullptr,
// srcText simply stays empty.
LoadResult finishLoad(DocumentPtr doc, const XmlErrorCapture& capture, const SourceOpener& reopen)
{
    XmlParseError error = checkLoaded(doc.get(), capture);
    if (!error.isSet())
        return {std::move(doc), {}};
    if (error.srcText.isEmpty() && error.line > 0) {
        if (const auto source = reopen())
            error.srcText = sourceLineExcerpt(*source, error.line, error.linepos);
    }
    return {nullptr, std::move(error)};
}

// Follows libxml2's read callback contract: the byte count, 0 at end of input, -1 on a read error.
int readFromDevice(void* device, char* buffer, int length)
{
    const qint64 got = static_cast<QIODevice*>(device)->read(buffer, length);
    return got < 0 ? -1 : int(got);
}

std::unique_ptr<QIODevice> openFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

}  // namespace

// Initialises libxml2 before the first context. A null from xmlNewParserCtxt leaves the returned
// pointer empty.
ParserContext newParserContext()
{
    xmlInitParser();
    return ParserContext(xmlNewParserCtxt());
}

LoadResult loadFromFile(xmlParserCtxtPtr context, const QString& path)
{
    QFile file(path);
    // An unopenable file fails before the parser is touched, with Qt's reason in the message.
    if (!file.open(QIODevice::ReadOnly)) {
        return {nullptr,
                simpleError(XML_IO_LOAD_ERROR, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()))};
    }
    const NoExternalResources noExternals;
    XmlErrorCapture capture;
    capture.watchParser(context);
    // The encoded path serves only as the document's URL. The null encoding lets libxml2 detect it
    // from the bytes.
    DocumentPtr doc(xmlCtxtReadIO(context, &readFromDevice, nullptr, &file, QFile::encodeName(path).constData(), nullptr,
                                  kParseOptions));
    return finishLoad(std::move(doc), capture, [&path] { return openFile(path); });
}

LoadResult loadFromText(xmlParserCtxtPtr context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // xmlCtxtReadMemory takes its length as an int.
    if (utf8.size() > INT_MAX)
        return {nullptr, simpleError(XML_ERR_NO_MEMORY, QStringLiteral("Document is too large"))};
    const NoExternalResources noExternals;
    XmlErrorCapture capture;
    capture.watchParser(context);
    // XML_PARSE_IGNORE_ENC makes libxml2 read the bytes as UTF-8 even when the declaration names
    // another encoding.
    DocumentPtr doc(xmlCtxtReadMemory(context, utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                      kParseOptions | XML_PARSE_IGNORE_ENC));
    // The excerpt is read from the same UTF-8 bytes that were parsed, so the error's line and
    // column refer to them.
    LoadResult result = finishLoad(std::move(doc), capture, [&utf8] {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(utf8);
        buffer->open(QIODevice::ReadOnly);
        return std::unique_ptr<QIODevice>(std::move(buffer));
    });
    if (result.doc) {
        // Replaces the encoding libxml2 recorded with the name declared in the text, or with
        // nullptr when none is declared, which saveDocument writes as UTF-8.
        xmlFree(const_cast<xmlChar*>(result.doc->encoding));
        const QString declared = declaredEncoding(text);
        result.doc->encoding = declared.isEmpty() ? nullptr : xmlStrdup(reinterpret_cast<const xmlChar*>(declared.toUtf8().constData()));
    }
    return result;
}

}  // namespace qv::xml
