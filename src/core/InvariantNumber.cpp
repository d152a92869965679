#include "core/InvariantNumber.h"

#include <cmath>
#include <cstdio>

namespace qv {

namespace {

QString formatSignificant(double value, int digits)
{
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, value);
    QString s = QString::fromLatin1(buf);
    // The classic form writes no zero before the point: .5 and -.25.
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

bool isSkippedBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

}  // namespace

QString numberToText(double value, bool singlePrecision)
{
    return formatSignificant(value, singlePrecision ? 7 : 15);
}

QString numberToTextSigned(double value, bool singlePrecision)
{
    const QString s = numberToText(value, singlePrecision);
    return s.startsWith(QLatin1Char('-')) ? s : QLatin1Char(' ') + s;
}

double textToNumber(const QString& text)
{
    // Val ignores blanks, tabs and line feeds anywhere in the number.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!isSkippedBlank(c))
            t.append(c);

    if (t.size() >= 2 && t[0] == QLatin1Char('&')) {
        const QChar kind = t[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0)
            return 0;
        qint64 v = 0;
        int n = 0;
        for (int i = 2; i < t.size(); ++i, ++n) {
            const int d = QStringView(t).mid(i, 1).toInt(nullptr, 36);
            const bool isDigit = t[i].isLetterOrNumber() && t[i].unicode() < 128 && d < base;
            if (!isDigit || v > 0xFFFFFFFFLL)
                break;
            v = v * base + d;
        }
        // &H values are 16- or 32-bit two's complement, as in Val.
        if (v <= 0xFFFF && n <= (base == 16 ? 4 : 6))
            return static_cast<double>(static_cast<qint16>(v));
        return static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
    }

    int i = 0;
    QString num;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        num.append(t[i++]);
    bool digits = false;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        num.append(t[i++]);
        digits = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        num.append(t[i++]);
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            num.append(t[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < t.size() && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        QString exp = QStringLiteral("E");
        int j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            exp.append(t[j++]);
        bool expDigits = false;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) {
            exp.append(t[j++]);
            expDigits = true;
        }
        if (expDigits)
            num.append(exp);
    }
    return num.toDouble();
}

bool parseNumberStrict(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent (C locale)
    if (!ok || std::isnan(v) || std::isinf(v)) {
        if (t.startsWith(QLatin1Char('&'))) {
            out = textToNumber(t);
            return true;
        }
        return false;
    }
    out = v;
    return true;
}

}  // namespace qv
