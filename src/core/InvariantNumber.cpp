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

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The value of one digit in base, or -1 when c is no digit of it.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= '0' && u <= '9')
        d = u - '0';
    else if (u >= 'a' && u <= 'z')
        d = u - 'a' + 10;
    else if (u >= 'A' && u <= 'Z')
        d = u - 'A' + 10;
    return d < base ? d : -1;
}

constexpr quint64 kMax32 = 0xFFFFFFFFu;

// The digits after the '&' of an &H/&O literal, read up to the first that
// does not belong to it.
struct RadixDigits {
    int base = 0;        // 16 for H, 8 for O, 0 for any other letter
    quint64 bits = 0;    // the digits read; no more are added once past 32 bits
    qsizetype count = 0; // digits read
    qsizetype end = 0;   // position after the last digit in the text scanned

    bool tooLarge() const { return bits > kMax32; }
    // 16- or 32-bit two's complement, as the classic conversions read them.
    double value() const
    {
        if (bits <= 0xFFFF && count <= (base == 16 ? 4 : 6))
            return static_cast<double>(static_cast<qint16>(bits));
        return static_cast<double>(static_cast<qint32>(static_cast<quint32>(bits)));
    }
};

RadixDigits scanRadixDigits(QStringView literal)
{
    RadixDigits r;
    if (literal.isEmpty())
        return r;
    const QChar kind = literal.front().toUpper();
    r.base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (r.base == 0)
        return r;
    r.end = 1;
    for (; r.end < literal.size(); ++r.end, ++r.count) {
        const int d = digitValue(literal.at(r.end), r.base);
        if (d < 0)
            break;
        if (!r.tooLarge())
            r.bits = r.bits * quint64(r.base) + quint64(d);
    }
    return r;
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

    if (t.startsWith(QLatin1Char('&'))) {
        const RadixDigits r = scanRadixDigits(QStringView(t).mid(1));
        return r.base == 0 ? 0 : r.value();
    }

    int i = 0;
    QString num;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        num.append(t[i++]);
    bool digits = false;
    while (i < t.size() && isAsciiDigit(t[i])) {
        num.append(t[i++]);
        digits = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        num.append(t[i++]);
        while (i < t.size() && isAsciiDigit(t[i])) {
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
        while (j < t.size() && isAsciiDigit(t[j])) {
            exp.append(t[j++]);
            expDigits = true;
        }
        if (expDigits)
            num.append(exp);
    }
    return num.toDouble();
}

StrictNumber readStrictNumber(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('&'))) {
        const QStringView literal = QStringView(t).mid(1);
        const RadixDigits r = scanRadixDigits(literal);
        if (r.base == 0 || r.count == 0 || r.end != literal.size())
            return StrictNumber::NotNumber;
        if (r.tooLarge())
            return StrictNumber::TooLarge;
        out = r.value();
        return StrictNumber::Number;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent (C locale)
    if (ok && std::isfinite(v)) {
        out = v;
        return StrictNumber::Number;
    }
    // Qt reads "inf" and "nan" as numbers; they are not. A real number out of
    // range comes back as an infinity without ok.
    return !ok && std::isinf(v) ? StrictNumber::TooLarge : StrictNumber::NotNumber;
}

bool parseNumberStrict(const QString& text, double& out)
{
    return readStrictNumber(text, out) == StrictNumber::Number;
}

}  // namespace qv
