/*
 * Reads KEY=value locale configuration text into four fields. It resolves each category's locale
 * as LC_ALL, then the category itself, then LANG, then "C".
 */
#include "locale/LocaleConfiguration.h"

#include <QStringList>

namespace qv {

namespace {

// A matching pair of quotes is stripped after trimming, so "'de_DE'" gives de_DE; an unmatched
// quote keeps the value as it is.
QString unquoted(QString value)
{
    value = value.trimmed();
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

// Unknown keys return nullptr, so the parser skips them.
QString* fieldFor(SystemLocaleId& id, QStringView key)
{
    if (key == u"LC_ALL")
        return &id.all;
    if (key == u"LC_TIME")
        return &id.time;
    if (key == u"LC_MONETARY")
        return &id.monetary;
    if (key == u"LANG")
        return &id.lang;
    return nullptr;
}

}  // namespace

QString SystemLocaleId::firstOf(const QString& category) const
{
    if (!all.isEmpty())
        return all;
    if (!category.isEmpty())
        return category;
    // A system that names no locale runs in the POSIX locale.
    return lang.isEmpty() ? QStringLiteral("C") : lang;
}

SystemLocaleId parseLocaleConfiguration(const QString& text)
{
    SystemLocaleId id;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines with no "=" and lines with an empty key such as "=x".
        if (line.startsWith(u'#') || eq <= 0)
            continue;
        if (QString* field = fieldFor(id, QStringView(line).left(eq).trimmed()))
            *field = unquoted(line.mid(eq + 1));
    }
    return id;
}

}  // namespace qv
