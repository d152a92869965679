/*
 * Derives DOS-style attribute bits for a Linux path. attributesOf combines the stat type and
 * permission bits, the optional "user.DOSATTRIB" extended attribute (read by dosAttribXattr and
 * decoded by parseDosAttrib) and the leading-dot naming rule.
 */
#include "util/DosAttributes.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace qv::dosattr {

namespace {

// The first call asks for the size and the second reads the value; values over 4096 bytes are
// rejected. The read may return fewer bytes, hence the truncate.
std::optional<std::uint32_t> dosAttribXattr(const QByteArray& nativePath)
{
    // None, or no extended attributes on this file system: size <= 0.
    const ssize_t size = ::getxattr(nativePath.constData(), "user.DOSATTRIB", nullptr, 0);
    if (size <= 0 || size > 4096)
        return std::nullopt;
    QByteArray value(size, '\0');
    const ssize_t n = ::getxattr(nativePath.constData(), "user.DOSATTRIB", value.data(), std::size_t(value.size()));
    if (n <= 0)
        return std::nullopt;
    value.truncate(n);
    return parseDosAttrib(value);
}

bool nameStartsWithDot(const QString& path)
{
    QString p = path;
    // Trailing slashes are dropped first, so "/home/u/.cache/" counts as hidden; "." and ".."
    // never do.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const QString name = p.section(QLatin1Char('/'), -1);
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

std::optional<std::uint32_t> parseDosAttrib(const QByteArray& value)
{
    // The hex text ends at the first NUL (Samba's binary form follows it).
    const QByteArray text = value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0')).trimmed();
    if (!text.startsWith("0x") && !text.startsWith("0X"))
        return std::nullopt;
    bool ok = false;
    const uint bits = text.mid(2).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return std::uint32_t(bits);
}

std::optional<std::uint32_t> attributesOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return std::nullopt;
    const bool directory = S_ISDIR(st.st_mode);
    std::uint32_t attrs = directory ? Directory : 0;
    if (const auto stored = dosAttribXattr(native))
        attrs |= *stored & (Hidden | System | Archive);
    else if (!directory)
        attrs |= Archive;
    // Only the owner's write bit is tested, not whether the running user may write.
    if (!directory && !(st.st_mode & S_IWUSR))
        attrs |= ReadOnly;
    if (nameStartsWithDot(path))
        attrs |= Hidden;
    return attrs;
}

}  // namespace qv::dosattr
