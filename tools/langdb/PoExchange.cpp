#include "PoExchange.h"

#include "LangDbError.h"
#include "PoFile.h"

#include <cstdlib>

namespace qv::langdb {

namespace {

const QLatin1String kApplicationComment("ApplicationName: ");

QString contextOf(const LanguageText& text)
{
    if (text.table == TextTable::Beschriftung && !text.formName.isEmpty())
        return tableName(text.table) + QLatin1Char('|') + text.formName;
    return tableName(text.table);
}

// "2024-05-01 10:00+0200"
QString poDate(const QDateTime& when)
{
    const int minutes = when.offsetFromUtc() / 60;
    const QChar sign = minutes < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + sign
           + QStringLiteral("%1%2").arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0')).arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

PoEntry headerEntry(int language, const QDateTime& when)
{
    PoEntry header;
    header.msgstr = QStringLiteral("Project-Id-Version: qv_Runtime\n"
                                   "PO-Revision-Date: %1\n"
                                   "Last-Translator: \n"
                                   "Language-Team: \n"
                                   "MIME-Version: 1.0\n"
                                   "Content-Type: text/plain; charset=UTF-8\n"
                                   "Content-Transfer-Encoding: 8bit\n"
                                   "X-Generator: qv-langdb\n"
                                   "%2: %3\n")
                        .arg(poDate(when), QLatin1String(kPoLanguageField))
                        .arg(language);
    return header;
}

// The file's language from its header and the caller's choice.
int languageOf(const PoEntry* header, std::optional<int> language)
{
    const QString field = header ? poHeaderField(header->msgstr, QLatin1String(kPoLanguageField)) : QString();
    if (field.isEmpty()) {
        if (!language)
            throw LangDbError(QStringLiteral("the file does not say its language; give it with --language"));
        return *language;
    }
    bool ok = false;
    const int own = field.toInt(&ok);
    if (!ok || !isTranslatedLanguage(own))
        throw LangDbError(QStringLiteral("line %1: %2 '%3' is no language 2 to 4").arg(header->line).arg(QLatin1String(kPoLanguageField), field));
    if (language && *language != own)
        throw LangDbError(QStringLiteral("the file holds language %1, not %2").arg(own).arg(*language));
    return own;
}

void checkCharset(const PoEntry& header)
{
    const QString type = poHeaderField(header.msgstr, QStringLiteral("Content-Type"));
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    const QString charset = type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    if (charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        throw LangDbError(QStringLiteral("line %1: the file declares the charset '%2'; only UTF-8 is read "
                                         "(msgconv --to-code=UTF-8 converts it)").arg(header.line).arg(charset));
}

LanguageText textOf(const PoEntry& entry, int language, int& fuzzy)
{
    if (!entry.context)
        throw LangDbError(QStringLiteral("line %1: the entry has no msgctxt naming its table (Ausgaben or Beschriftung)").arg(entry.line));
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
    for (const QString& comment : entry.extractedComments) {
        if (comment.startsWith(kApplicationComment))
            text.applicationName = comment.mid(kApplicationComment.size());
    }
    if (entry.fuzzy && !entry.msgstr.isEmpty())
        ++fuzzy;
    else
        text.translation(language) = entry.msgstr;
    return text;
}

}  // namespace

QString poFileName(int language)
{
    return QStringLiteral("qv_Runtime-%1.po").arg(language);
}

QString textsToPo(const LanguageTexts& texts, int language, const QDateTime& when)
{
    QString po = formatPoEntry(headerEntry(language, when));
    for (const LanguageText& t : texts) {
        PoEntry entry;
        if (!t.applicationName.isEmpty())
            entry.extractedComments.append(kApplicationComment + t.applicationName);
        entry.context = contextOf(t);
        entry.msgid = t.original;
        entry.msgstr = t.translation(language);
        po += formatPoEntry(entry);
    }
    return po;
}

PoTexts textsFromPo(const QString& po, std::optional<int> language)
{
    const QList<PoEntry> entries = parsePo(po);
    const PoEntry* header = nullptr;
    for (const PoEntry& e : entries) {
        if (e.isHeader()) {
            header = &e;
            break;
        }
    }
    if (header)
        checkCharset(*header);
    PoTexts result;
    result.language = languageOf(header, language);
    for (const PoEntry& e : entries) {
        if (!e.isHeader())
            result.texts.append(textOf(e, result.language, result.fuzzy));
    }
    return result;
}

}  // namespace qv::langdb
