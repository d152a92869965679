/*
 * Rebuilds, reads and rewrites XML declarations as plain text; only declarationOf looks at a
 * parsed document, and it only reads its version, encoding and standalone fields.
 */
#include "xml/XmlDeclaration.h"

#include "xml/XmlText.h"

#include <QRegularExpression>

namespace qv::xml {

QString declarationOf(const xmlDoc& doc)
{
    if (doc.standalone == -1)
        return {};  // libxml2's mark for "no declaration"
    const QChar quote = QLatin1Char('"');
    const QString version = doc.version ? fromXml(doc.version) : QStringLiteral("1.0");
    QString decl = QStringLiteral("<?xml version=") + quote + version + quote;
    if (doc.encoding)
        decl += QStringLiteral(" encoding=") + quote + fromXml(doc.encoding) + quote;
    // libxml2 keeps other values here when the declaration has no standalone attribute, and those
    // add nothing to the text.
    if (doc.standalone == 0 || doc.standalone == 1)
        decl += QStringLiteral(" standalone=") + quote + (doc.standalone ? QStringLiteral("yes") : QStringLiteral("no")) + quote;
    return decl + QStringLiteral("?>");
}

QString declaredEncoding(const QString& text)
{
    // Compiled once; version must come before encoding, each value's closing quote must match its
    // opening one, and a byte order mark may stand first.
    static const QRegularExpression declaration(
        QStringLiteral(R"(\A\x{FEFF}?<\?xml\s+version\s*=\s*(["'])[^"']*\1\s+encoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\2)"));
    // Only the first 256 characters are searched, so the declaration has to begin the text.
    const QRegularExpressionMatch match = declaration.match(QStringView(text).left(256));
    return match.hasMatch() ? match.captured(3) : QString();
}

QString withUtf8Declaration(const QString& markup)
{
    const QString quote = QStringLiteral("\"");
    const QString plain = QStringLiteral("<?xml version=") + quote + QStringLiteral("1.0") + quote + QStringLiteral("?>");
    const QString withEncoding = QStringLiteral("<?xml version=") + quote + QStringLiteral("1.0") + quote
                                 + QStringLiteral(" encoding=") + quote + QStringLiteral("UTF-8") + quote
                                 + QStringLiteral("?>");
    // Single quotes or extra blanks inside the declaration keep it from matching, so such markup
    // is returned unchanged.
    return QString(markup).replace(plain, withEncoding, Qt::CaseInsensitive);
}

}  // namespace qv::xml
