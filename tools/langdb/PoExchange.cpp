/*
 * Turns database texts into PO and POT text, and reads PO text back into texts for one language.
 * Writing builds a header entry, for a language file or a template, and then one entry per text,
 * with the table and window in msgctxt and the program in an extracted comment; PoFile's
 * formatPoEntry does the quoting. Reading parses all entries with parsePo and takes the first
 * header entry, checking its charset. It settles the language from that header, the known codes
 * and the caller's choice, then converts every other entry, counting the fuzzy translations it
 * leaves out.
 */
#include "PoExchange.h"

#include "LangDbError.h"
#include "PoFile.h"

#include <cstdlib>

namespace qv::langdb {

namespace {

const QLatin1String kApplicationComment("ApplicationName: ");

// Example: a label collected on "frmMeter" gives "Beschriftung|frmMeter"; a label without a form
// name, and every Ausgaben text, give only the table name. textOf splits the context again at the
// first '|'.
QString contextOf(const LanguageText& text)
{
    if (text.table == TextTable::Beschriftung && !text.formName.isEmpty())
        return tableName(text.table) + QLatin1Char('|') + text.formName;
    return tableName(text.table);
}

// "2024-05-01 10:00+0200"
QString poDate(const QDateTime& when)
{
    // offsetFromUtc is in seconds. Example: +7200 gives 120 minutes and "+0200"; -5400 gives -90
    // minutes, sign '-', then 1 hour and 30 minutes, "-0130".
    const int minutes = when.offsetFromUtc() / 60;
    const QChar sign = minutes < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + sign
           + QStringLiteral("%1%2").arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0')).arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

// The header of a language's file: the language by its code (when known)
// and its number; Plural-Forms when the code's language is known.
PoEntry headerEntry(int language, const QString& code, const QDateTime& when)
{
    QString languageFields;
    // Without a code the Language field is left out entirely rather than written empty.
    if (!code.isEmpty())
        languageFields = QStringLiteral("Language: %1\n").arg(code);
    PoEntry header;
    header.msgstr = QStringLiteral("Project-Id-Version: qv_Runtime\n"
                                   "PO-Revision-Date: %1\n"
                                   "Last-Translator: \n"
                                   "Language-Team: \n"
                                   "%2"
                                   "MIME-Version: 1.0\n"
                                   "Content-Type: text/plain; charset=UTF-8\n"
                                   "Content-Transfer-Encoding: 8bit\n")
                        .arg(poDate(when), languageFields);
    // pluralForms gives an empty value for an empty or unknown code, and then no Plural-Forms line
    // is written.
    if (const QString plural = pluralForms(code); !plural.isEmpty())
        header.msgstr += QStringLiteral("Plural-Forms: %1\n").arg(plural);
    // The number goes into X-QV-Language, so a file read back names its language even when no code
    // is known.
    header.msgstr += QStringLiteral("X-Generator: qv-langdb\n%1: %2\n").arg(QLatin1String(kPoLanguageField)).arg(language);
    return header;
}

// The template's header, as xgettext writes one: marked fuzzy, the fields
// a new translation fills in (msginit, a PO editor) left as placeholders.
PoEntry templateHeaderEntry(const QDateTime& when)
{
    PoEntry header;
    // The template header is marked fuzzy, as xgettext marks one.
    header.fuzzy = true;
    header.msgstr = QStringLiteral("Project-Id-Version: qv_Runtime\n"
                                   "POT-Creation-Date: %1\n"
                                   "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
                                   "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
                                   "Language-Team: LANGUAGE <LL@li.org>\n"
                                   "Language: \n"
                                   "MIME-Version: 1.0\n"
                                   "Content-Type: text/plain; charset=UTF-8\n"
                                   "Content-Transfer-Encoding: 8bit\n"
                                   "X-Generator: qv-langdb\n")
                        .arg(poDate(when));
    return header;
}

// The language number the header names in X-QV-Language, if any.
std::optional<int> numberInHeader(const PoEntry& header)
{
    const QString field = poHeaderField(header.msgstr, QLatin1String(kPoLanguageField));
    // A missing or empty field means the header names no number; only a present but wrong value is
    // an error. Example: "X-QV-Language: 5" or "two" throws.
    if (field.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int own = field.toInt(&ok);
    if (!ok || !isTranslatedLanguage(own))
        throw LangDbError(QStringLiteral("line %1: %2 '%3' is no language 2 to 4").arg(header.line).arg(QLatin1String(kPoLanguageField), field));
    return own;
}

// The language number of the header's Language code, if the database knows
// the code. A number and a code that disagree are an error.
std::optional<int> languageInHeader(const PoEntry& header, const LanguageCodes& codes)
{
    const std::optional<int> number = numberInHeader(header);
    const QString code = poHeaderField(header.msgstr, QStringLiteral("Language"));
    // A Language code the database does not know gives no number, so a file for a language without
    // a stored code can still be read with --language.
    const std::optional<int> byCode = code.isEmpty() ? std::nullopt : languageWithCode(codes, code);
    if (number && byCode && *number != *byCode)
        throw LangDbError(QStringLiteral("line %1: the header names language %2 (%3) but the code '%4' of language %5")
                              .arg(header.line).arg(*number).arg(QLatin1String(kPoLanguageField), code).arg(*byCode));
    // The X-QV-Language number wins; the code is used only when there is no number.
    return number ? number : byCode;
}

// The file's language from its header and the caller's choice.
int languageOf(const PoEntry* header, std::optional<int> language, const LanguageCodes& codes)
{
    // With no header entry at all, only the caller's language can decide.
    const std::optional<int> own = header ? languageInHeader(*header, codes) : std::nullopt;
    if (!own) {
        if (!language)
            throw LangDbError(QStringLiteral("the file does not say its language; give it with --language"));
        return *language;
    }
    // Example: a header giving 3 with --language 2 is an error, rather than storing the file's
    // translations under language 2.
    if (language && *language != *own)
        throw LangDbError(QStringLiteral("the file holds language %1, not %2").arg(*own).arg(*language));
    return *own;
}

void checkCharset(const PoEntry& header)
{
    const QString type = poHeaderField(header.msgstr, QStringLiteral("Content-Type"));
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    // A Content-Type without a charset is accepted.
    if (at < 0)
        return;
    // The 8 skips "charset=", and the value ends at the next ';'. Example: "text/plain;
    // charset=ISO-8859-1" gives "ISO-8859-1", which is refused.
    const QString charset = type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    if (charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        throw LangDbError(QStringLiteral("line %1: the file declares the charset '%2'; only UTF-8 is read "
                                         "(msgconv --to-code=UTF-8 converts it)").arg(header.line).arg(charset));
}

LanguageText textOf(const PoEntry& entry, int language, int& fuzzy)
{
    if (!entry.context)
        throw LangDbError(QStringLiteral("line %1: the entry has no msgctxt naming its table (Ausgaben or Beschriftung)").arg(entry.line));
    // The table name is matched without regard to letter case. Everything after the first '|',
    // including any further '|', becomes the form name.
    const QString tablePart = entry.context->section(QLatin1Char('|'), 0, 0);
    const auto table = tableFromName(tablePart);
    if (!table)
        throw LangDbError(QStringLiteral("line %1: the msgctxt '%2' names no table (Ausgaben or Beschriftung)").arg(entry.line).arg(*entry.context));
    LanguageText text;
    text.table = *table;
    text.sourceLine = entry.line;
    text.original = entry.msgid;
    if (*table == TextTable::Beschriftung)
        text.formName = entry.context->section(QLatin1Char('|'), 1);
    // The last "ApplicationName: " comment wins; other extracted comments are ignored.
    for (const QString& comment : entry.extractedComments) {
        if (comment.startsWith(kApplicationComment))
            text.applicationName = comment.mid(kApplicationComment.size());
    }
    // A fuzzy entry with a translation is counted and stays untranslated. A fuzzy entry with an
    // empty msgstr is not counted, since it has no translation to lose.
    if (entry.fuzzy && !entry.msgstr.isEmpty())
        ++fuzzy;
    else
        text.translation(language) = entry.msgstr;
    return text;
}

// One entry per text, with the translation into language (none for a
// template).
QString entriesOf(const LanguageTexts& texts, std::optional<int> language)
{
    QString po;
    for (const LanguageText& t : texts) {
        PoEntry entry;
        if (!t.applicationName.isEmpty())
            entry.extractedComments.append(kApplicationComment + t.applicationName);
        entry.context = contextOf(t);
        entry.msgid = t.original;
        // A template leaves msgstr empty.
        if (language)
            entry.msgstr = t.translation(*language);
        po += formatPoEntry(entry);
    }
    return po;
}

}  // namespace

QString poFileName(int language, const QString& code)
{
    // Example: language 3 without a code gives "qv_Runtime-3.po"; with code "fr" it gives "fr.po".
    return code.isEmpty() ? QStringLiteral("qv_Runtime-%1.po").arg(language) : code + QStringLiteral(".po");
}

QString textsToPo(const LanguageTexts& texts, int language, const QString& code, const QDateTime& when)
{
    return formatPoEntry(headerEntry(language, code, when)) + entriesOf(texts, language);
}

QString textsToPot(const LanguageTexts& texts, const QDateTime& when)
{
    return formatPoEntry(templateHeaderEntry(when)) + entriesOf(texts, std::nullopt);
}

PoTexts textsFromPo(const QString& po, std::optional<int> language, const LanguageCodes& codes)
{
    const QList<PoEntry> entries = parsePo(po);
    const PoEntry* header = nullptr;
    // Only the first header entry counts; any later one is skipped by the loop below.
    for (const PoEntry& e : entries) {
        if (e.isHeader()) {
            header = &e;
            break;
        }
    }
    // The charset is checked before the language, so a non-UTF-8 file fails with its own message.
    if (header)
        checkCharset(*header);
    PoTexts result;
    result.language = languageOf(header, language, codes);
    for (const PoEntry& e : entries) {
        // result.fuzzy is passed by reference, so textOf counts into it.
        if (!e.isHeader())
            result.texts.append(textOf(e, result.language, result.fuzzy));
    }
    return result;
}

}  // namespace qv::langdb
