/*
 * Reads and writes whole text files as UTF-8, with "-" meaning standard input or output. Reading
 * decodes all bytes in one pass and only scans them again line by line when that fails, to name
 * the first bad line. Writing to a named file goes through QSaveFile.
 */
#include "TextFile.h"

#include "LangDbError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

namespace qv::langdb {

namespace {

// The 1-based line of the first byte sequence that is not UTF-8.
int firstInvalidLine(const QByteArray& bytes)
{
    int line = 1;
    for (const QByteArray& l : bytes.split('\n')) {
        // A fresh decoder for each line keeps a bad sequence on one line from affecting the check
        // of the next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString s = decoder(l);
        if (decoder.hasError())
            return line;
        ++line;
    }
    return line;
}

}  // namespace

QString readUtf8File(const QString& path)
{
    QFile file(path);
    const bool opened = isStandardStream(path) ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened)
        throw LangDbError(QStringLiteral("cannot read '%1': %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own, so the device error is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw LangDbError(QStringLiteral("cannot read '%1': %2").arg(path, file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw LangDbError(QStringLiteral("'%1' is not UTF-8 text (line %2); save it as UTF-8 and try again")
                              .arg(path).arg(firstInvalidLine(bytes)));
    return text;
}

void writeUtf8File(const QString& path, const QString& text)
{
    if (isStandardStream(path)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.flush())
            throw LangDbError(QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
        return;
    }
    QSaveFile file(path);
    // Without commit() the temporary file is discarded, and any file already at path stays as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw LangDbError(QStringLiteral("cannot write '%1': %2").arg(path, file.errorString()));
}

}  // namespace qv::langdb
