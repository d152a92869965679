/*
 * Holds the text helpers for registry names and paths; only the space character counts as a blank.
 */
#include "registry/RegistryNames.h"

namespace qv::registry {

QString trimTrailingBlanks(const QString& s)
{
    qsizetype end = s.size();
    // Tabs and other whitespace stay in place.
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

QString trimBlanks(const QString& s)
{
    qsizetype begin = 0;
    while (begin < s.size() && s.at(begin) == QLatin1Char(' '))
        ++begin;
    return trimTrailingBlanks(s.mid(begin));
}

bool nameCheck(std::int32_t eHKey, QString& first, QString& second)
{
    first = trimBlanks(first);
    second = trimBlanks(second);
    // The trimming happens before the test, so a name of spaces only fails. Root 0 always fails.
    return eHKey != 0 && !first.isEmpty() && !second.isEmpty();
}

QString upToFirstNul(const QString& s)
{
    // Without a NUL, the text is returned whole.
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

QStringList newKeyLevels(const QString& sNewKeyName, qsizetype limit)
{
    QStringList levels;
    qsizetype begin = 0;
    // Stops after limit levels, even if more follow.
    while (levels.size() < limit) {
        const qsizetype end = sNewKeyName.indexOf(QLatin1Char('\\'), begin);
        const QString level = trimTrailingBlanks(sNewKeyName.mid(begin, end < 0 ? -1 : end - begin));
        if (level.isEmpty())
            break;
        levels << level;
        if (end < 0)
            break;
        begin = end + 1;
    }
    return levels;
}

}  // namespace qv::registry
