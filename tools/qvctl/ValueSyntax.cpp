/*
 * Parses the command-line value syntax into qv::Variant values and prints them back. A word is one
 * of the keywords empty, null or missing; a prefixed value "X:REST" whose prefix picks the type;
 * or an unprefixed word, guessed as Boolean, whole number, floating number or text in that order.
 * Numbers go through parseNumberStrict, object values are checked against the bus's rules for
 * paths and names, and every rejection is a std::invalid_argument naming the word.
 */
#include "ValueSyntax.h"

#include "core/InvariantNumber.h"

#include <QRegularExpression>

#include <stdexcept>

namespace qvctl {

using qv::Variant;

namespace {

[[noreturn]] void bad(const QString& text, const char* what)
{
    throw std::invalid_argument(QStringLiteral("\"%1\" is not %2").arg(text, QLatin1String(what)).toStdString());
}

// text is the part that is parsed; whole is the full word shown in the error.
double number(const QString& text, const QString& whole)
{
    double d = 0;
    if (!qv::parseNumberStrict(text, d))
        bad(whole, "a number");
    return d;
}

// The rules of the bus (libdbus aborts the process when it is handed a
// value that breaks them): "/" or "/"-separated non-empty names of
// [A-Za-z0-9_].
bool isObjectPath(const QString& text)
{
    static const QRegularExpression path(QRegularExpression::anchoredPattern(QStringLiteral("/|(/[A-Za-z0-9_]+)+")));
    return path.match(text).hasMatch();
}

// A unique name (":1.42") or a well-known one ("qv_Runtime.Server"): two or
// more "."-separated non-empty names of [A-Za-z0-9_-], those of a well-known
// name not beginning with a digit; 255 characters at most.
bool isBusName(const QString& text)
{
    static const QRegularExpression unique(
        QRegularExpression::anchoredPattern(QStringLiteral(":[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+")));
    static const QRegularExpression wellKnown(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+")));
    return text.size() <= 255 && (unique.match(text).hasMatch() || wellKnown.match(text).hasMatch());
}

// "o:[BUS:]PATH": the bus name may be left out, never the path.
Variant objectValue(const QString& text, const QString& rest)
{
    // lastIndexOf splits at the last colon, so the ":" of a unique name stays with the service:
    // "o::1.42:/a" gives ":1.42" and "/a".
    const int sep = rest.lastIndexOf(QLatin1Char(':'));
    const QString service = sep < 0 ? QString() : rest.left(sep);
    const QString path = sep < 0 ? rest : rest.mid(sep + 1);
    if (!isObjectPath(path))
        throw std::invalid_argument(
            QStringLiteral("\"%1\": \"%2\" is no object path (\"/\" or \"/\"-separated names of letters, digits and _)")
                .arg(text, path)
                .toStdString());
    // An empty service, from no colon or from "o::/a", is accepted and carries no bus name.
    if (!service.isEmpty() && !isBusName(service))
        throw std::invalid_argument(QStringLiteral("\"%1\": \"%2\" is no bus name").arg(text, service).toStdString());
    return Variant::object({service, path});
}

bool hasTypePrefix(const QString& text)
{
    // Only one lowercase letter of this set followed by ":" counts, so "x:1" and "S:1" stay text.
    static const QRegularExpression prefix(QStringLiteral("^[sindfbyo]:"));
    return prefix.match(text).hasMatch();
}

}  // namespace

Variant parseTextValue(const QString& text) { return hasTypePrefix(text) ? parseValue(text) : Variant::string(text); }

Variant parseValue(const QString& text)
{
    if (text == QLatin1String("empty"))
        return Variant();
    if (text == QLatin1String("null"))
        return Variant::null();
    if (text == QLatin1String("missing"))
        return Variant::missing();
    const int colon = text.indexOf(QLatin1Char(':'));
    // colon > 0 means a leading ":" or no colon gives no prefix; with no colon, mid(0) keeps the
    // whole word as rest.
    const QString prefix = colon > 0 ? text.left(colon) : QString();
    const QString rest = text.mid(colon + 1);
    if (prefix == QLatin1String("o"))
        return objectValue(text, rest);
    // Any exception while parsing or converting a prefixed value becomes one "does not fit its
    // type" error, and the inner message is dropped.
    try {
        if (prefix == QLatin1String("s"))
            return Variant::string(rest);
        // i, n and y parse a double first and then convert it, so "i:12.7" converts the double
        // 12.7 to the target type.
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
    } catch (const std::exception&) {
        throw std::invalid_argument(QStringLiteral("\"%1\" does not fit its type").arg(text).toStdString());
    }
    // A word with an unknown prefix, such as "x:1", falls through to the guesses and ends as text.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return Variant::boolean(true);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return Variant::boolean(false);
    bool ok = false;
    // toInt takes base-10 whole numbers in the int range; "3000000000" fails here and becomes a
    // double below.
    const int i = text.toInt(&ok);
    if (ok)
        return Variant::longValue(i);
    double d = 0;
    // A word starting with "&" stays text even when parseNumberStrict would accept it.
    if (qv::parseNumberStrict(text, d) && !text.trimmed().startsWith(QLatin1Char('&')))
        return Variant::dbl(d);
    return Variant::string(text);
}

QString formatValue(const Variant& v) { return v.debugText(); }

}  // namespace qvctl
