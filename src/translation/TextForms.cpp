/*
 * Implements the text rules shared by TRT and the label translation: the number, date and
 * never-translated tests, umlaut folding, and the taking apart and reassembling of decorated
 * texts. trtForms splits a text into a working form, an optional stripped lookup form and the
 * decorations, and decorateTranslation puts them back onto the translation found. The compiled
 * regular expressions and fixed lists are function statics built on first use; nothing else is
 * shared.
 */
#include "translation/TextForms.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace qv::translation {

namespace {

// Two-digit years pivot at 30: 07 becomes 2007 and 85 becomes 1985; four-digit years pass
// unchanged.
int twoDigitYear(int y) { return y < 100 ? (y < 30 ? 2000 + y : 1900 + y) : y; }

}  // namespace

bool hasText(const Variant& v) { return !v.isNull() && !v.isEmpty() && !v.toText().isEmpty(); }

// Only U+0020 is removed, so tabs and line breaks stay, unlike QString::trimmed.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool isNumberText(const QString& text)
{
    // "1.234,5" and " -3 " match; "12a" does not; "." alone does not, because a leading separator
    // needs a digit after it.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\s*(\d[\d.,]*|[.,]\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

bool isDateText(const QString& text)
{
    static const QRegularExpression dmy(QStringLiteral(R"(^\s*(\d{1,2})([./])(\d{1,2})\2(\d{2}|\d{4})\s*$)"));
    static const QRegularExpression ymd(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$)"));
    static const QRegularExpression time(QStringLiteral(R"(^\s*([01]?\d|2[0-3]):[0-5]\d(:[0-5]\d)?\s*$)"));
    // "24.12.07" gives day 24, month 12, year 2007, which is valid. "12/31/2007" fails as
    // day.month (month 31) but passes as month/day.
    if (const auto m = dmy.match(text); m.hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(3).toInt(), y = twoDigitYear(m.captured(4).toInt());
        // "." is day.month; "/" may be either order, as the platform accepts both.
        return QDate(y, b, a).isValid() || (m.captured(2) == QLatin1String("/") && QDate(y, a, b).isValid());
    }
    if (const auto m = ymd.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
    // "16:05" matches; "24:00" does not, because hours stop at 23.
    return time.match(text).hasMatch();
}

bool isNeverTranslated(const QString& text)
{
    static const QStringList fixed{"", "-", "---", "?", "*", "...", "<", ">", "&", "+", "=", "!", "%"};
    // The empty text is in the list, and any number text is never translated either.
    return fixed.contains(text) || isNumberText(text);
}

bool isNeverTranslatedLabel(const QString& text)
{
    static const QStringList fixed{"-", "?", "...", "<", ">", "+", "=", "%"};
    return text.trimmed().isEmpty() || fixed.contains(text);
}

// The result is built in a separate string and assigned only when something was replaced. "Größe"
// becomes "Groesse" and the function returns true.
bool foldUmlauts(QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    bool replaced = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char* r = u == 0xDC ? "Ue" : u == 0xFC ? "ue" : u == 0xC4 ? "Ae" : u == 0xE4 ? "ae"
                      : u == 0xD6 ? "Oe" : u == 0xF6 ? "oe" : u == 0xDF ? "ss" : nullptr;
        if (r) {
            out += QLatin1String(r);
            replaced = true;
        } else {
            out += c;
        }
    }
    if (replaced)
        text = out;
    return replaced;
}

QString collectionTimestamp(const QDateTime& when)
{
    // Fixed digits and separators, whatever the locale says.
    return when.toString(QStringLiteral("MM/dd/yy HH:mm:ss")).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// Steps overwrite each other in order. "&Speichern!:" gives colon true, working "&Speichern!",
// prefix "&", suffix "!", and stripped "&Speichern" from the "!" step, which becomes "Speichern"
// once "&" is removed at the end. "Preis 12,50" replaces any earlier stripped form: stripped
// "Preis", suffix " 12,50".
TrtForms trtForms(const QString& input, bool foldUmlautsInForce)
{
    TrtForms f;
    f.leadingBlank = input.startsWith(QLatin1Char(' '));
    f.trailingBlank = input.endsWith(QLatin1Char(' '));
    QString w = trimBlanks(input);
    w.replace(QLatin1Char('\''), QLatin1Char(' '));
    if (w.endsWith(QLatin1Char(':'))) {
        f.colon = true;
        w = trimBlanks(w.chopped(1));
    }
    if (w.startsWith(QLatin1Char('&'))) {
        f.stripped = w.mid(1);
        f.prefix = QStringLiteral("&");
    }
    if (w.endsWith(QLatin1Char('!'))) {
        f.suffix = QStringLiteral("!");
        f.stripped = w.chopped(1);
    }
    if (w.size() >= 6 && w.startsWith(QLatin1String("Preis")) && isNumberText(w.mid(5))) {
        f.stripped = QStringLiteral("Preis");
        f.suffix = w.mid(5);
    }
    if (foldUmlautsInForce && foldUmlauts(w)) {
        f.folded = true;
        if (!f.stripped.isEmpty())
            foldUmlauts(f.stripped);
    }
    // An accelerator inside the text, as in "Daten&bank", gives the stripped form "Datenbank",
    // while working keeps the "&".
    if (w.contains(QLatin1Char('&')) && f.stripped.isEmpty())
        f.stripped = w;
    f.stripped.remove(QLatin1Char('&'));
    f.working = w;
    return f;
}

// The prefix is not added here; TRT puts it back. Translation "Save" for "&Speichern!:" becomes
// "Save! :", with a blank before the colon.
QString decorateTranslation(QString t, const TrtForms& f)
{
    if (!f.suffix.isEmpty() && !t.endsWith(f.suffix))
        t += f.suffix;
    if (f.colon && !t.endsWith(QLatin1Char(':')))
        t += QStringLiteral(" :");
    if (f.leadingBlank)
        t.prepend(QLatin1Char(' '));
    if (f.trailingBlank)
        t += QLatin1Char(' ');
    return t;
}

LabelForms labelForms(const QString& label)
{
    LabelForms f;
    QString t = label;
    // "&" is removed before the blank test, so "&Name: " counts its trailing blank and yields text
    // "Name" with colon true.
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\''), QLatin1Char(' '));
    f.leadingBlank = t.startsWith(QLatin1Char(' '));
    f.trailingBlank = t.endsWith(QLatin1Char(' '));
    t = trimBlanks(t);
    if (t.endsWith(QLatin1Char(':'))) {
        f.colon = true;
        t = trimBlanks(t.chopped(1));
    }
    f.text = t;
    return f;
}

}  // namespace qv::translation
