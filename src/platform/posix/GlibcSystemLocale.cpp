#include "platform/posix/GlibcSystemLocale.h"

#include "config/SettingsPlaces.h"
#include "locale/LocaleLog.h"
#include "platform/posix/CldrLongDate.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// A locale object of glibc for the categories asked; nothing when glibc
// does not know the name. An empty name would make glibc take the locale
// from the process's environment: it is refused.
struct LocaleHandle {
    locale_t handle = nullptr;
    LocaleHandle(int mask, const QString& name)
        : handle(name.isEmpty() ? nullptr : newlocale(mask, QFile::encodeName(name).constData(), nullptr))
    {
    }
    ~LocaleHandle()
    {
        if (handle)
            freelocale(handle);
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
};

// Text of the locale's own character set ("ISO-8859-15" for de_DE@euro) as
// Unicode; empty when it cannot be converted.
QString decoded(const char* text, const char* codeset)
{
    if (QByteArrayView(codeset) == "UTF-8")
        return QString::fromUtf8(text);
    const iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray in(text);
    QByteArray out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = static_cast<size_t>(in.size());
    size_t outLeft = static_cast<size_t>(out.size());
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    return ok ? QString::fromUtf8(out.constData(), out.size() - static_cast<qsizetype>(outLeft)) : QString();
}

QString textOf(const LocaleHandle& l, nl_item item) { return decoded(nl_langinfo_l(item, l.handle), nl_langinfo_l(CODESET, l.handle)); }

// A locale configuration is a few short lines. A file past this size is not
// one, and reading it would hold up every client of the server meanwhile.
constexpr qint64 kMaxConfigurationBytes = 64 * 1024;

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Up to limit + 1 bytes of fd, so that a file larger than limit shows as one
// (it may have grown since fstat). nullopt on a read error.
std::optional<QByteArray> readAtMost(int fd, qint64 limit)
{
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return std::nullopt;
        filled += qMax<ssize_t>(n, 0);
    }
    bytes.truncate(filled);
    return bytes;
}

// What reading one configuration file gave: its text, nothing (the file is
// missing) or the reason it was refused.
struct ConfigurationFile {
    std::optional<QString> text;
    QString refusal;
};

ConfigurationFile readConfigurationFile(const QString& path)
{
    // O_NONBLOCK: a FIFO in the file's place would stop the server in open()
    // until some process opened it for writing.
    const FileDescriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {{}, QString::fromLocal8Bit(std::strerror(errno))};
    }
    // Only a regular file (a symbolic link to one counts: /etc/locale.conf
    // often is one). A device (/dev/zero never ends), a FIFO or a directory
    // is no configuration.
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return {{}, QString::fromLocal8Bit(std::strerror(errno))};
    if (!S_ISREG(st.st_mode))
        return {{}, QStringLiteral("not a regular file")};
    // Refused rather than cut: a cut text may end inside a value, or lose a
    // later line that overrides an earlier one, and so name another locale
    // than the file does.
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(kMaxConfigurationBytes);
    if (st.st_size > kMaxConfigurationBytes)
        return {{}, tooLarge};
    const std::optional<QByteArray> bytes = readAtMost(file.fd, kMaxConfigurationBytes);
    if (!bytes)
        return {{}, QString::fromLocal8Bit(std::strerror(errno))};
    if (bytes->size() > kMaxConfigurationBytes)
        return {{}, tooLarge};
    return {QString::fromUtf8(*bytes), {}};
}

}  // namespace

std::optional<QString> GlibcSystemLocale::configuration()
{
    const QDir root(systemRoot());
    for (const char* name : {"etc/locale.conf", "etc/default/locale"}) {
        const QString path = root.filePath(QLatin1String(name));
        const ConfigurationFile file = readConfigurationFile(path);
        noteRefusal(path, file.refusal);
        if (file.text)
            return file.text;
    }
    return std::nullopt;
}

void GlibcSystemLocale::noteRefusal(const QString& path, const QString& reason)
{
    // Every item a client reads reads the configuration again: a refusal is
    // logged when it starts or its reason changes, not at every read.
    if (reason.isEmpty()) {
        refusals_.remove(path);
        return;
    }
    if (refusals_.value(path) == reason)
        return;
    refusals_.insert(path, reason);
    qCWarning(lcLocale).noquote() << "locale configuration" << path << "ignored:" << reason;
}

std::optional<LocaleTimeData> GlibcSystemLocale::timeData(const QString& name)
{
    const LocaleHandle l(LC_TIME_MASK | LC_CTYPE_MASK, name);
    if (!l.handle)
        return std::nullopt;
    return LocaleTimeData{textOf(l, T_FMT), textOf(l, D_FMT), cldrLongDateFormat(name)};
}

std::optional<LocaleMoneyData> GlibcSystemLocale::moneyData(const QString& name)
{
    const LocaleHandle l(LC_MONETARY_MASK | LC_CTYPE_MASK, name);
    if (!l.handle)
        return std::nullopt;
    LocaleMoneyData data;
    data.grouping = QByteArray(nl_langinfo_l(MON_GROUPING, l.handle));
    data.fractionDigits = static_cast<unsigned char>(*nl_langinfo_l(FRAC_DIGITS, l.handle));
    data.thousandsSeparator = textOf(l, MON_THOUSANDS_SEP);
    data.decimalSeparator = textOf(l, MON_DECIMAL_POINT);
    data.internationalSymbol = textOf(l, INT_CURR_SYMBOL);
    data.localSymbol = textOf(l, CURRENCY_SYMBOL);
    return data;
}

}  // namespace qv
