#include "xml/XmlParseError.h"

namespace qv {

QString parseErrorMessage(const XmlParseError& error, const QString& fileName)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Fehler beim Laden von XML");
    if (!fileName.isEmpty())
        text += QLatin1Char(':') + crlf + fileName;
    text += crlf + crlf;
    text += QString::number(error.errorCode) + crlf;
    text += error.reason + QStringLiteral("Line ") + QString::number(error.line) + QStringLiteral(", Position ")
            + QString::number(error.linepos);
    text += crlf + crlf;
    text += error.srcText + crlf;
    return text;
}

}  // namespace qv
