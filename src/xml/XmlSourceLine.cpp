/*
 * Produces the text of the line where a parse error lies, cut to at most kMaxSourceText characters
 * around the error column. lineExcerptAt works on a memory buffer and a byte position.
 * sourceLineExcerpt reads a device from the start up to the given line, bounding both the memory
 * used for skipped lines and the bytes kept for the target line.
 */
#include "xml/XmlSourceLine.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

namespace qv::xml {

namespace {

// Bytes looked at on each side of the error position, and the longest line
// read from a source: enough for kMaxSourceText characters of any script.
constexpr qsizetype kScanWindow = 4 * kMaxSourceText;
// Caps the bytes kept for the target line. Reading stops at the first chunk that reaches this cap.
constexpr qsizetype kMaxLineBytes = 1 << 20;

QString decodeLine(QByteArrayView bytes)
{
    // Dropping a trailing CR keeps CR LF files from showing it. Bytes that are not valid UTF-8
    // fall back to Latin-1, which decodes any byte.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

QString cutAround(const QString& line, qsizetype charPos)
{
    if (line.size() <= kMaxSourceText)
        return line;
    // Centres a window of kMaxSourceText characters on charPos, clamped to the line: a position
    // near the end gives start = line.size() - kMaxSourceText.
    const qsizetype start = std::clamp(charPos - kMaxSourceText / 2, qsizetype(0), line.size() - kMaxSourceText);
    return line.mid(start, kMaxSourceText);
}

}  // namespace

QString lineExcerptAt(QByteArrayView buffer, qsizetype pos)
{
    pos = std::clamp(pos, qsizetype(0), buffer.size());
    qsizetype begin = pos;
    const qsizetype lowest = std::max(qsizetype(0), pos - kScanWindow);
    while (begin > lowest && buffer[begin - 1] != '\n')
        --begin;
    qsizetype end = pos;
    const qsizetype highest = std::min(buffer.size(), pos + kScanWindow);
    while (end < highest && buffer[end] != '\n')
        ++end;
    // The part before pos is decoded separately so that the byte position becomes a character
    // position.
    const QString before = decodeLine(buffer.sliced(begin, pos - begin));
    return cutAround(decodeLine(buffer.sliced(begin, end - begin)), before.size());
}

QString sourceLineExcerpt(QIODevice& source, long line, long column)
{
    if (line < 1)
        return {};
    char chunk[4096];
    for (long n = 1; n < line; ++n) {
        // Skip a line without keeping it, however long it is.
        for (;;) {
            const qint64 got = source.readLine(chunk, sizeof chunk);
            if (got <= 0)
                return {};
            // A chunk without a trailing newline means the line goes on, so reading continues.
            if (chunk[got - 1] == '\n')
                break;
        }
    }
    QByteArray bytes;
    while (bytes.size() < kMaxLineBytes && !bytes.endsWith('\n')) {
        const qint64 got = source.readLine(chunk, sizeof chunk);
        if (got <= 0)
            break;
        bytes.append(chunk, got);
    }
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    // The column is 1-based; a column of 0 or 1 centres on the first character.
    return cutAround(decodeLine(bytes), std::max(0L, column - 1));
}

}  // namespace qv::xml
