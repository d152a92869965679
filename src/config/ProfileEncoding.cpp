#include "config/ProfileEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qv::profile {

namespace {

// Qt reaches Windows-1252 through ICU; the converters are stateful, so each
// call makes its own.
const char* const kWindows1252 = "windows-1252";
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

constexpr auto kStrictFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Without ICU in Qt, Latin-1 stands in: it still gives back every byte as it
// was, only 0x80-0x9F read as control characters instead of the typographic
// ones. A file must never be cut short by a missing converter.
QString decodeWindows1252(QByteArrayView body)
{
    QStringDecoder ansi(kWindows1252, QStringConverter::Flag::Stateless);
    if (!ansi.isValid())
        return QString::fromLatin1(body);
    return ansi.decode(body);
}

std::optional<QByteArray> encodeWindows1252(const QString& text)
{
    QStringEncoder ansi(kWindows1252, QStringConverter::Flag::Stateless);
    if (!ansi.isValid()) {
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                return std::nullopt;
        return text.toLatin1();
    }
    QByteArray out = ansi.encode(text);
    if (ansi.hasError())  // ICU put a substitute in
        return std::nullopt;
    return out;
}

}  // namespace

QByteArrayView profileBody(QByteArrayView fileBytes)
{
    return fileBytes.startsWith(kUtf8Bom) ? fileBytes.sliced(kUtf8Bom.size()) : fileBytes;
}

TextEncoding profileEncodingOf(QByteArrayView body)
{
    // Qt's validity test accepts exactly what its UTF-8 decoder decodes
    // without error, without building the text.
    return body.isValidUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

QString decodeProfilePiece(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return decodeWindows1252(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, kStrictFlags);
    return utf8.decode(bytes);
}

DecodedText decodeProfileBytes(const QByteArray& bytes)
{
    DecodedText out;
    const QByteArrayView body = profileBody(bytes);
    out.utf8Bom = body.size() != bytes.size();
    out.encoding = profileEncodingOf(body);
    out.text = decodeProfilePiece(body, out.encoding);
    return out;
}

std::optional<QByteArray> encodeProfileText(const QString& text, TextEncoding encoding, bool utf8Bom)
{
    QByteArray out = utf8Bom ? kUtf8Bom : QByteArray();
    if (encoding == TextEncoding::Utf8) {
        QStringEncoder utf8(QStringConverter::Utf8, kStrictFlags);
        out += utf8.encode(text);
        if (utf8.hasError())  // an unpaired surrogate
            return std::nullopt;
        return out;
    }
    const std::optional<QByteArray> ansi = encodeWindows1252(text);
    if (!ansi)
        return std::nullopt;
    return out + *ansi;
}

}  // namespace qv::profile
