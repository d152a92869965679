/*
 * Answers file questions with stat() and a Qt directory listing, and waits by sleeping or
 * processing Qt events. findsNormalFile lists one folder, filters names with wildcardMatches, and
 * asks dosattr for each match's attributes to decide whether it is a normal file.
 */
#include "platform/posix/LinuxFileProbe.h"

#include "util/DosAttributes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace qv {

namespace {

bool statPath(const QString& path, struct stat& st)
{
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

bool wildcardMatches(QStringView pattern, QStringView name)
{
    // Greedy match with one backtrack point for the last '*'.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    // Example "a*c" against "abbc": 'a' matches; '*' sets starP 1 and starN 1; 'c' fails against
    // 'b' twice, each time retrying after the '*' one name character later, until 'c' meets the
    // last 'c'.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

std::optional<std::int64_t> LinuxFileProbe::fileLength(const QString& path)
{
    struct stat st {};
    if (!statPath(path, st))
        return std::nullopt;
    // stat() follows symbolic links; a directory reports length 0, not its size on disk.
    return S_ISDIR(st.st_mode) ? 0 : std::int64_t(st.st_size);
}

bool LinuxFileProbe::isDirectory(const QString& path)
{
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint32_t> LinuxFileProbe::attributes(const QString& path)
{
    return dosattr::attributesOf(path);
}

bool LinuxFileProbe::findsNormalFile(const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : pattern.left(slash));
    QString namePattern = pattern.mid(slash + 1);
    // A pattern ending in '/' names no file and finds nothing.
    if (namePattern.isEmpty())
        return false;
    if (namePattern == QLatin1String("*.*"))
        namePattern = QStringLiteral("*");
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : names) {
        if (!wildcardMatches(namePattern, name))
            continue;
        const auto attrs = dosattr::attributesOf(dir.filePath(name));
        // Hidden and system entries are listed too, so this check decides; a name whose attributes
        // cannot be read is passed over.
        if (attrs && !(*attrs & (dosattr::Directory | dosattr::Hidden | dosattr::System)))
            return true;
    }
    return false;
}

void LinuxFileProbe::processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void LinuxFileProbe::sleepMs(int ms)
{
    if (ms <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace qv
