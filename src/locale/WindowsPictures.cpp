/*
 * Turns the system's POSIX locale data into pictures and plain values through pure functions with
 * no shared state. pictureFromStrftime scans a format once and collects literal text until a
 * conversion yields a field. It then writes that text, quoted where needed, in front of the field.
 * separatorOfPicture walks such a picture back and stops at its second field.
 */
#include "locale/WindowsPictures.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace qv {

namespace {

// The letters that are fields in a picture; anything else is literal text.
bool isPictureLetter(QChar c) { return QStringView(u"dMyghHmst").contains(c); }

// The picture of one strftime conversion; `padded` is false for "%-d".
QString pictureOfConversion(QChar conversion, bool padded)
{
    // Conversions without a counterpart give empty text, so the caller drops them and keeps the
    // literal text around them. For example "%H:%M %Z" becomes "HH:mm ", and the final trim makes
    // it "HH:mm".
    switch (conversion.unicode()) {
    case 'd': return padded ? QStringLiteral("dd") : QStringLiteral("d");
    case 'e': return QStringLiteral("d");
    case 'm': return padded ? QStringLiteral("MM") : QStringLiteral("M");
    case 'Y': return QStringLiteral("yyyy");
    case 'y': return QStringLiteral("yy");
    case 'b':
    case 'h': return QStringLiteral("MMM");
    case 'B': return QStringLiteral("MMMM");
    case 'a': return QStringLiteral("ddd");
    case 'A': return QStringLiteral("dddd");
    case 'H': return padded ? QStringLiteral("HH") : QStringLiteral("H");
    case 'k': return QStringLiteral("H");
    case 'I': return padded ? QStringLiteral("hh") : QStringLiteral("h");
    case 'l': return QStringLiteral("h");
    case 'M': return padded ? QStringLiteral("mm") : QStringLiteral("m");
    case 'S': return padded ? QStringLiteral("ss") : QStringLiteral("s");
    case 'p':
    case 'P': return QStringLiteral("tt");
    case 'T': return QStringLiteral("HH:mm:ss");
    case 'R': return QStringLiteral("HH:mm");
    case 'r': return QStringLiteral("hh:mm:ss tt");
    case 'D': return QStringLiteral("MM/dd/yy");
    case 'F': return QStringLiteral("yyyy-MM-dd");
    default: return {};
    }
}

// Literal text as it stands in a picture: quoted when it holds a letter or
// a quote, a quote inside doubled.
QString literal(const QString& text)
{
    // Text holding letters would be read as fields, so "%H Uhr" becomes "HH' Uhr'", while
    // punctuation such as ":" stays bare.
    const bool needsQuotes = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() || c == u'\''; });
    if (!needsQuotes)
        return text;
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Reads one conversion after its '%': flags, width, E/O modifier, the
// conversion letter. Returns the picture and moves `i` past it.
QString readConversion(const QString& format, qsizetype& i, QString& pendingLiteral)
{
    bool padded = true;
    // One '-' among the flags turns padding off for good, and the other flags keep it, so "%-d"
    // gives "d" and "%_d" gives "dd".
    while (i < format.size() && QStringView(u"-_0^#").contains(format[i]))
        padded = format[i++] != u'-' && padded;
    // Width digits and the E/O modifiers do not change the picture and are skipped.
    while (i < format.size() && (format[i].isDigit() || format[i] == u'E' || format[i] == u'O'))
        ++i;
    // A '%' at the very end gives no field, and the text before it stays pending.
    if (i >= format.size())
        return {};
    const QChar c = format[i++];
    // These go into the pending literal and are quoted together with their neighbours; tab and
    // newline both become a space.
    if (c == u'%' || c == u'n' || c == u't') {
        pendingLiteral += c == u'%' ? u'%' : u' ';
        return {};
    }
    return pictureOfConversion(c, padded);
}

}  // namespace

QString pictureFromStrftime(const QString& format)
{
    QString picture;
    QString pendingLiteral;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i++];
        if (c != u'%') {
            pendingLiteral += c;
            continue;
        }
        const QString field = readConversion(format, i, pendingLiteral);
        if (field.isEmpty())
            continue;
        // Literal text is written only in front of a field, so text before a dropped conversion
        // merges with the text after it.
        picture += literal(pendingLiteral) + field;
        pendingLiteral.clear();
    }
    picture += literal(pendingLiteral);
    return picture.trimmed();
}

QString separatorOfPicture(const QString& picture)
{
    bool inFirstField = false;
    QChar firstField;
    QString separator;
    bool quoted = false;
    for (const QChar c : picture) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        const bool isField = !quoted && isPictureLetter(c);
        if (!isField) {
            if (inFirstField)
                separator += c;
            continue;
        }
        // A second field is a new letter, or the same letter after some literal text. In
        // "HH:mm:ss" the second H continues the first field, ':' is collected, and 'm' returns
        // ":". Quote marks only toggle and are never part of the separator.
        if (inFirstField && (c != firstField || !separator.isEmpty()))
            return separator;  // the second field begins
        inFirstField = true;
        firstField = c;
    }
    return {};
}

QString groupingText(const QByteArray& sizes)
{
    QList<int> groups;
    bool repeats = true;
    // Bytes are read as unsigned, so 127 and above end grouping, while 0 means the previous size
    // repeats, as does running out of bytes.
    for (const char byte : sizes) {
        const int size = static_cast<unsigned char>(byte);
        if (size == 0 || size >= CHAR_MAX) {
            repeats = size == 0;
            break;
        }
        groups << size;
    }
    if (groups.isEmpty())
        return QStringLiteral("0");
    // The last size repeats: {3, 3} is {3} repeated.
    while (repeats && groups.size() > 1 && groups.back() == groups[groups.size() - 2])
        groups.removeLast();
    QStringList parts;
    for (int g : groups)
        parts << QString::number(g);
    if (repeats)
        parts << QStringLiteral("0");
    return parts.join(u';');
}

QString fractionDigitsText(int digits)
{
    // The default 127 gives empty text.
    return digits < 0 || digits >= CHAR_MAX ? QString() : QString::number(digits);
}

QString internationalSymbolText(const QString& symbol) { return symbol.trimmed().left(3); }

// A symbol longer than six characters is cut after the sixth.
QString localSymbolText(const QString& symbol) { return symbol.left(6); }

}  // namespace qv
