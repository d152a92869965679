#include "config/ProfileFile.h"

#include "config/ConfigLog.h"
#include "config/ProfileDocument.h"
#include "config/ProfileEncoding.h"
#include "config/ProfileLock.h"
#include "config/ProfileScan.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace qv::profile {

namespace {

constexpr std::chrono::milliseconds kLockTimeout{10000};

struct FileContent {
    bool exists = false;
    int error = 0;  // errno of a file that is there but could not be read
    QByteArray bytes;
};

// Reads straight into the result. The size from fstat is only a hint (the
// file may grow while we read it), but when a read stops at exactly that size
// we have the whole file as it was at fstat: the read that would only report
// the end of the file is saved, a system call on every settings read.
bool readAll(int fd, qint64 sizeHint, QByteArray& out)
{
    const qsizetype expected = qMax<qint64>(sizeHint, 0);
    out = QByteArray(expected + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == out.size())
            out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + filled, size_t(out.size() - filled));
        if (n > 0) {
            filled += n;
            if (filled == expected && out.size() == expected + 1) {
                out.truncate(filled);
                return true;
            }
        } else if (n == 0) {
            out.truncate(filled);
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

// One open, read and close. Missing (also a missing folder on the way) is not
// an error; anything else that keeps us from the bytes is.
FileContent readWholeFile(const QString& path)
{
    FileContent content;
    // O_NONBLOCK so a FIFO put in the file's place cannot hang the server.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            content.exists = true;
            content.error = errno;
        }
        return content;
    }
    content.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        content.error = errno;
    else if (S_ISDIR(st.st_mode))
        content.error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        content.error = EINVAL;
    else if (!readAll(fd, st.st_size, content.bytes))
        content.error = errno;
    ::close(fd);
    return content;
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    return text.left(end);
}

QString withoutQuotes(const QString& stored)
{
    if (stored.size() >= 2 && stored.front() == stored.back()
        && (stored.front() == QLatin1Char('"') || stored.front() == QLatin1Char('\'')))
        return stored.mid(1, stored.size() - 2);
    return stored;
}

QString cutToBuffer(const QString& text, int bufferSize)
{
    if (bufferSize <= 0)
        return {};
    qsizetype keep = qMin<qsizetype>(text.size(), bufferSize - 1);
    if (keep < text.size() && keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;  // never half a character
    return text.left(keep);
}

ProfileError classify(int error)
{
    return error == EACCES || error == EPERM ? ProfileError::PermissionDenied : ProfileError::AccessError;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool isStorableGroup(const QString& group)
{
    return !trimBlanks(group).isEmpty() && !hasLineBreak(group);
}

bool isStorableKey(const QString& key)
{
    const QStringView k = trimBlanks(key);
    return !k.isEmpty() && !hasLineBreak(key) && !k.contains(QLatin1Char('=')) && !k.startsWith(QLatin1Char(';'))
        && !k.startsWith(QLatin1Char('['));
}

// The file a write really changes: a symlink's target, and a folder path
// without symlinks, so that every writer locks the same lock file.
QString writeTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

bool folderIsWritable(const QString& target)
{
    const QString folder = QFileInfo(target).absolutePath();
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Read-only in the Windows sense too: a file without any write permission bit
// is refused even where root could write it.
bool fileIsWritable(const QString& target)
{
    const QByteArray native = QFile::encodeName(target);
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
        && ::access(native.constData(), W_OK) == 0;
}

// A write that fails says why: the file, the step and the reason go to the
// log (and so to the trace log when it is on). The caller only sees false.
bool refused(const QString& path, const char* step, const QString& reason)
{
    qCWarning(lcConfig).noquote() << "settings write to" << path << "failed while" << step << "-" << reason;
    return false;
}

// Temporary file in the same folder, renamed over the target by commit();
// QSaveFile keeps the permissions of the file it replaces.
bool replaceContents(const QString& target, const QByteArray& bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return refused(target, "creating the new file", file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return refused(target, "writing the new file", reason);
    }
    if (!file.commit())
        return refused(target, "replacing the file", file.errorString());
    return true;
}

// Applies the change to the file's current content. Runs under the lock.
bool applyLocked(const QString& target, const QString& group, const QString& key, const QString& value,
                 WriteMode mode)
{
    const FileContent file = readWholeFile(target);
    if (file.error != 0)
        return refused(target, "reading the file (it is never replaced unread)", qt_error_string(file.error));
    const DecodedText current = file.exists ? decodeProfileBytes(file.bytes) : DecodedText{};
    ProfileDocument document(current.text);
    if (!document.setValue(group, key, value, mode))
        return true;
    if (file.exists && !fileIsWritable(target))
        return refused(target, "checking the file", QStringLiteral("the file is read-only"));
    const auto bytes = encodeProfileText(document.toText(), current.encoding, current.utf8Bom);
    if (!bytes)
        return refused(target, "encoding the text",
                       QStringLiteral("[%1] %2 holds a character the file's Windows-1252 encoding cannot store").arg(group, key));
    return replaceContents(target, *bytes);
}

}  // namespace

ProfileReadResult readString(const QString& path, const QString& group, const QString& key,
                             const QString& defaultValue, int bufferSize)
{
    ProfileReadResult result;
    const FileContent file = readWholeFile(path);
    std::optional<QString> stored;
    if (file.error != 0) {
        result.error = classify(file.error);
        result.errorText = qt_error_string(file.error);
    } else if (file.exists) {
        stored = findProfileValue(file.bytes, group, key);
    }
    result.found = stored.has_value();
    result.text = cutToBuffer(stored ? withoutQuotes(*stored) : withoutTrailingBlanks(defaultValue), bufferSize);
    result.count = int(result.text.size());
    return result;
}

bool writeString(const QString& path, const QString& group, const QString& key, const QString& value,
                 WriteMode mode)
{
    if (path.isEmpty())
        return refused(path, "checking the path", QStringLiteral("no file given"));
    if (!isStorableGroup(group))
        return refused(path, "checking the names", QStringLiteral("the group name is empty or holds a line break"));
    if (!isStorableKey(key))
        return refused(path, "checking the names",
                       QStringLiteral("the key \"%1\" is empty, holds '=' or a line break, or starts with ';' or '['").arg(key));
    if (hasLineBreak(value))
        return refused(path, "checking the value", QStringLiteral("[%1] %2: the value holds a line break").arg(group, key));
    const QString target = writeTarget(path);
    if (!folderIsWritable(target))
        return refused(target, "checking the folder",
                       QStringLiteral("%1 is missing or may not be written").arg(QFileInfo(target).absolutePath()));
    ProfileLock lock(target);
    if (!lock.acquire(kLockTimeout))
        return refused(target, "locking the file", lock.failureReason());
    return applyLocked(target, group, key, value, mode);
}

}  // namespace qv::profile
