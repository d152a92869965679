#pragma once
// Why the last open of a document failed, in the fields the parse-error
// message shows: the parser's error code, its reason, where the error lies
// and the text of the failing line.

#include <QString>

namespace qv {

struct XmlParseError {
    long errorCode = 0;  // libxml2's error number (xmlParserErrors); 0: no error
    QString reason;      // the parser's message, ending with CR LF
    long line = 0;       // 1-based; 0 when the error lies in no line
    long linepos = 0;    // 1-based column; 0 when unknown
    QString srcText;     // the failing line (an excerpt of a very long one)

    bool isSet() const { return errorCode != 0; }
};

// The text of the parse-error message box, with CR LF line ends:
//   Fehler beim Laden von XML[:<CRLF><fileName>]<CRLF><CRLF>
//   <errorCode><CRLF>
//   <reason>Line <line>, Position <linepos><CRLF><CRLF>
//   <srcText><CRLF>
// The ":" and the name appear only when fileName is not empty.
QString parseErrorMessage(const XmlParseError& error, const QString& fileName);

// The title of that box.
inline QString parseErrorTitle() { return QStringLiteral("XML Parse Error"); }

}  // namespace qv
