/*
 * Splits the connect text on ';'. A part holds the password when the text before its first '=',
 * with blanks trimmed, equals "pwd" in any case.
 */
#include "platform/sqlcipher/ConnectText.h"

#include <QStringList>

namespace qv::platform {

namespace {

bool isPasswordPart(const QString& part)
{
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    return eq >= 0 && part.left(eq).trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString connectPassword(const QString& connect)
{
    for (const QString& part : connect.split(QLatin1Char(';'))) {
        // Everything after the first '=' is the value, so "pwd=a=b" yields "a=b".
        if (isPasswordPart(part))
            return part.mid(part.indexOf(QLatin1Char('=')) + 1);
    }
    return {};
}

QString maskConnect(const QString& connect)
{
    QStringList parts = connect.split(QLatin1Char(';'));
    for (QString& part : parts) {
        if (!isPasswordPart(part))
            continue;
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // For example, ";pwd=secret" becomes ";pwd=***", while ";pwd=" stays as it is.
        if (eq + 1 < part.size())
            part = part.left(eq + 1) + QStringLiteral("***");
    }
    return parts.join(QLatin1Char(';'));
}

}  // namespace qv::platform
