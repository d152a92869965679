#pragma once
// The byte encodings of a settings file. Files made on Linux are UTF-8; files
// brought over from Windows are in the ANSI code page Windows-1252. A file is
// written back in the encoding it was read in, so the programs that share it
// keep reading it the same way.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace qv::profile {

enum class TextEncoding { Utf8, Windows1252 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool utf8Bom = false;  // the file began with a UTF-8 byte order mark
};

// Reads the bytes as UTF-8 when they are valid UTF-8 (a leading BOM is
// noted and removed), otherwise as Windows-1252. Never fails: every byte has
// a Windows-1252 meaning (the five unassigned bytes map to U+0081, U+008D,
// U+008F, U+0090, U+009D), so decoding and encoding back gives the same bytes.
DecodedText decodeProfileBytes(const QByteArray& bytes);

// A file's body: its bytes after a leading UTF-8 byte order mark.
QByteArrayView profileBody(QByteArrayView fileBytes);

// The encoding a file's body (its bytes after a UTF-8 BOM) is read in:
// UTF-8 when the whole body is valid UTF-8, otherwise Windows-1252.
TextEncoding profileEncodingOf(QByteArrayView body);

// Decodes bytes of a body read in `encoding`. A piece of the body that
// starts and ends at an ASCII byte decodes as it does inside the whole.
QString decodeProfilePiece(QByteArrayView bytes, TextEncoding encoding);

// Encodes text for a file of the given encoding (with the BOM when utf8Bom).
// Returns nullopt when a character has no Windows-1252 form: the caller must
// not write such a file rather than put a substitute character into it.
std::optional<QByteArray> encodeProfileText(const QString& text, TextEncoding encoding, bool utf8Bom);

}  // namespace qv::profile
