/*
 * Pure text builders for the trace; none touches a file, so TraceLog composes their results and
 * does the writing.
 */
#include "trace/TraceText.h"

#include <QLocale>
#include <QStringList>

namespace qv::trace {

bool switchIsOn(const QString& rawValue)
{
    if (rawValue.isEmpty() || rawValue == QLatin1String(kSwitchNotFound))
        return false;
    QString value = rawValue;
    // Only spaces are removed, so " -1 " is on while values such as "yes" or "on" stay off.
    value.remove(QLatin1Char(' '));
    return value == QLatin1String("-1") || value == QLatin1String("1") || value.toUpper() == QLatin1String("TRUE");
}

QString fileNameWithAddition(const QString& path, const QString& addition)
{
    if (addition.isEmpty() || !path.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive))
        return path;
    // The extension keeps its own letter case: "LOG.TXT" with "_2" becomes "LOG_2.TXT".
    return path.left(path.size() - 4) + addition + path.right(4);
}

QString traceLine(std::int32_t number, const QString& executableName, const QTime& time, const QString& text)
{
    return QString::number(number) + QStringLiteral(" - ") + executableName + QLatin1Char(' ')
           + time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\t') + text + QStringLiteral("\r\n");
}

QString headerText(const QString& serverDirectory, const QString& version, const QString& now)
{
    return QStringLiteral("HEADER: Path = ") + serverDirectory + QStringLiteral(" | Version = ") + version
           + QStringLiteral(" | Now = ") + now;
}

QString versionTriple(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << QString::number(i < parts.size() ? parts.at(i).trimmed().toInt() : 0);
    return numbers.join(QLatin1Char('.'));
}

QString defaultDateTimeText(const QDateTime& now)
{
    return QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + now.time().toString(QStringLiteral("HH:mm:ss"));
}

QString errorText(const ErrState& err, const QString& sModul, const QString& sProc)
{
    const QString where = sModul + QLatin1Char('.') + sProc;
    // Whether an error is pending is taken from err.isSet(), not from its number.
    if (!err.isSet())
        return QStringLiteral("NO ERROR in PROC ") + where;
    return QStringLiteral("ERROR ") + QString::number(err.number) + QStringLiteral(" in PROC ") + where
           + QStringLiteral(" | Description: ") + err.description + QStringLiteral(" | Source: ") + err.source;
}

}  // namespace qv::trace
