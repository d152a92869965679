#pragma once
// The "source text" of a parse error: the line of the document in which the
// error lies. A line can be megabytes long (a document without line breaks),
// so only an excerpt of at most kMaxSourceText characters around the error
// position is kept.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace qv::xml {

constexpr qsizetype kMaxSourceText = 1024;

// The line of UTF-8 text that contains byte offset pos of buffer (a line ends
// at '\n'; a '\r' before it is dropped), cut to kMaxSourceText characters
// around pos. buffer may hold only part of the document: the line is taken
// as far as the buffer reaches.
QString lineExcerptAt(QByteArrayView buffer, qsizetype pos);

// Line number line (1-based) of the document read from source, cut to
// kMaxSourceText characters around column (1-based, in characters; 0 when
// unknown). Bytes that are not UTF-8 are read as Latin-1. Empty when the
// source has fewer lines.
QString sourceLineExcerpt(QIODevice& source, long line, long column);

}  // namespace qv::xml
