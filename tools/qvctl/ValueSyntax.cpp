#include "ValueSyntax.h"

#include "core/InvariantNumber.h"

#include <stdexcept>

namespace qvctl {

using qv::Variant;

namespace {

[[noreturn]] void bad(const QString& text, const char* what)
{
    throw std::invalid_argument(QStringLiteral("\"%1\" is not %2").arg(text, QLatin1String(what)).toStdString());
}

double number(const QString& text, const QString& whole)
{
    double d = 0;
    if (!qv::parseNumberStrict(text, d))
        bad(whole, "a number");
    return d;
}

}  // namespace

Variant parseValue(const QString& text)
{
    if (text == QLatin1String("empty"))
        return Variant();
    if (text == QLatin1String("null"))
        return Variant::null();
    if (text == QLatin1String("missing"))
        return Variant::missing();
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString prefix = colon > 0 ? text.left(colon) : QString();
    const QString rest = text.mid(colon + 1);
    try {
        if (prefix == QLatin1String("s"))
            return Variant::string(rest);
        if (prefix == QLatin1String("i"))
            return Variant::dbl(number(rest, text)).convertedTo(qv::VarType::Long);
        if (prefix == QLatin1String("n"))
            return Variant::dbl(number(rest, text)).convertedTo(qv::VarType::Integer);
        if (prefix == QLatin1String("d"))
            return Variant::dbl(number(rest, text));
        if (prefix == QLatin1String("f"))
            return Variant::single(static_cast<float>(number(rest, text)));
        if (prefix == QLatin1String("y"))
            return Variant::dbl(number(rest, text)).convertedTo(qv::VarType::Byte);
        if (prefix == QLatin1String("b"))
            return Variant::string(rest).convertedTo(qv::VarType::Boolean);
        if (prefix == QLatin1String("o")) {
            const int sep = rest.lastIndexOf(QLatin1Char(':'));
            return Variant::object({sep < 0 ? QString() : rest.left(sep), sep < 0 ? rest : rest.mid(sep + 1)});
        }
    } catch (const std::exception&) {
        throw std::invalid_argument(QStringLiteral("\"%1\" does not fit its type").arg(text).toStdString());
    }
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return Variant::boolean(true);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return Variant::boolean(false);
    bool ok = false;
    const int i = text.toInt(&ok);
    if (ok)
        return Variant::longValue(i);
    double d = 0;
    if (qv::parseNumberStrict(text, d) && !text.trimmed().startsWith(QLatin1Char('&')))
        return Variant::dbl(d);
    return Variant::string(text);
}

QString formatValue(const Variant& v) { return v.debugText(); }

}  // namespace qvctl
