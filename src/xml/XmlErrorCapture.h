#pragma once
// Collects what libxml2 reports while it parses, validates or evaluates, so
// that nothing is printed to stderr and the first error can be shown or
// turned into an automation error.
//
// The handler is libxml2's structured error handler of the calling thread;
// the object installs it on construction and restores the previous one on
// destruction, so captures nest. The few plain messages libxml2 writes
// through its generic handler (XPath evaluation notes) are dropped for the
// same time.

#include "xml/XmlParseError.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace qv::xml {

class XmlErrorCapture {
public:
    XmlErrorCapture();
    ~XmlErrorCapture();
    XmlErrorCapture(const XmlErrorCapture&) = delete;
    XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

    // Errors that this parser context raises take their source text from the
    // context's input buffer at the moment of the error.
    void watchParser(xmlParserCtxtPtr parser) { parser_ = parser; }

    // True when an error (not a warning) was reported.
    bool hasError() const { return first_.isSet(); }

    // The first error: code, reason (ending with CR LF), line, column and,
    // for a watched parser, the source text. Empty when there was none.
    const XmlParseError& firstError() const { return first_; }

    // The first error's message without its line end ("" when none).
    QString firstMessage() const;

private:
    static void onError(void* self, xmlErrorPtr error);
    void record(const xmlError& error);

    xmlStructuredErrorFunc previousHandler_;
    void* previousContext_;
    xmlGenericErrorFunc previousGenericHandler_;
    void* previousGenericContext_;
    xmlParserCtxtPtr parser_ = nullptr;
    XmlParseError first_;
};

}  // namespace qv::xml
