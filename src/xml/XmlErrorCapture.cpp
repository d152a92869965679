/*
 * Routes libxml2's structured errors into the capture object, keeps only the first real error with
 * its position and source excerpt, and swallows generic messages; the constructor and destructor
 * bracket the handler swap.
 */
#include "xml/XmlErrorCapture.h"

#include "xml/XmlSourceLine.h"

#include <libxml/globals.h>

namespace qv::xml {

namespace {

QString reasonText(const char* message)
{
    QString reason = message ? QString::fromUtf8(message).trimmed() : QString();
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    // Line breaks become CR LF and one CR LF ends the text, so "Premature end\n" turns into
    // "Premature end\r\n", which firstMessage strips again.
    return reason.replace(QLatin1Char('\n'), QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString sourceTextAt(xmlParserCtxtPtr parser)
{
    const xmlParserInputPtr input = parser->input;
    if (!input || !input->base || !input->cur || !input->end || input->end < input->base)
        return {};
    const QByteArrayView buffer(reinterpret_cast<const char*>(input->base), input->end - input->base);
    return lineExcerptAt(buffer, input->cur - input->base);
}

void dropGenericMessage(void*, const char*, ...) {}

}  // namespace

XmlErrorCapture::XmlErrorCapture()
    : previousHandler_(xmlStructuredError),
      previousContext_(xmlStructuredErrorContext),
      previousGenericHandler_(xmlGenericError),
      previousGenericContext_(xmlGenericErrorContext)
{
    xmlSetStructuredErrorFunc(this, &XmlErrorCapture::onError);
    xmlSetGenericErrorFunc(nullptr, &dropGenericMessage);
}

XmlErrorCapture::~XmlErrorCapture()
{
    xmlSetGenericErrorFunc(previousGenericContext_, previousGenericHandler_);
    xmlSetStructuredErrorFunc(previousContext_, previousHandler_);
}

QString XmlErrorCapture::firstMessage() const
{
    QString message = first_.reason;
    return message.endsWith(QStringLiteral("\r\n")) ? message.chopped(2) : message;
}

void XmlErrorCapture::onError(void* self, xmlErrorPtr error)
{
    if (self && error)
        static_cast<XmlErrorCapture*>(self)->record(*error);
}

void XmlErrorCapture::record(const xmlError& error)
{
    // Warnings are skipped, and once an error is held later ones are ignored, so follow-on errors
    // never replace the first.
    if (error.level < XML_ERR_ERROR || first_.isSet())
        return;
    // A code of 0 is replaced so that a recorded error always carries a nonzero code.
    first_.errorCode = error.code != 0 ? error.code : XML_ERR_INTERNAL_ERROR;
    first_.reason = reasonText(error.message);
    first_.line = error.line;
    // Column and excerpt are taken only for the watched parser, since only its input buffer is the
    // text being read.
    if (parser_ && error.ctxt == parser_) {
        first_.linepos = error.int2;
        first_.srcText = sourceTextAt(parser_);
    }
}

}  // namespace qv::xml
