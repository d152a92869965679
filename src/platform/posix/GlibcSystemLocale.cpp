#include "platform/posix/GlibcSystemLocale.h"

#include "config/SettingsPlaces.h"
#include "platform/posix/CldrLongDate.h"

#include <QDir>
#include <QFile>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <memory>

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

std::optional<QString> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

}  // namespace

std::optional<QString> GlibcSystemLocale::configuration()
{
    const QDir root(systemRoot());
    for (const char* path : {"etc/locale.conf", "etc/default/locale"}) {
        if (std::optional<QString> text = readFile(root.filePath(QLatin1String(path))))
            return text;
    }
    return std::nullopt;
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
