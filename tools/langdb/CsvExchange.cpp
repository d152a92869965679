/*
 * Converts LanguageTexts to and from CSV text. columnNames gives the fixed column order, matching
 * the Column enum followed by one translation column per language. On reading, headerColumns maps
 * each header position to one of those columns, and textOf uses that map to fill a LanguageText
 * from each following record. On writing, every column is written in the fixed order under a full
 * header.
 */
#include "CsvExchange.h"

#include "Csv.h"
#include "LangDbError.h"

namespace qv::langdb {

namespace {

// The values match positions in columnNames; translation columns follow Language2Column, one per
// language.
enum Column { TableColumn, OriginalColumn, FormNameColumn, ApplicationNameColumn, Language2Column };

QStringList columnNames()
{
    QStringList names{QStringLiteral("Table"), QStringLiteral("Original"), QStringLiteral("FormName"), QStringLiteral("ApplicationName")};
    // Appending in language order makes column index = Language2Column + (n -
    // kFirstTranslatedLanguage).
    for (int n = translation::kFirstTranslatedLanguage; n <= translation::kLastLanguage; ++n)
        names.append(translation::translationColumn(n));
    return names;
}

// For each column of the header, which of ours it is.
QList<int> headerColumns(const CsvRecord& header)
{
    const QStringList known = columnNames();
    QList<int> columns;
    for (const QString& name : header.fields) {
        // The known names are searched from the end, ignoring case and surrounding blanks; c ends
        // at -1 when no name matches.
        qsizetype c = known.size() - 1;
        while (c >= 0 && known[c].compare(name.trimmed(), Qt::CaseInsensitive) != 0)
            --c;
        if (c < 0)
            throw LangDbError(QStringLiteral("line %1: unknown column '%2'; the columns are %3")
                                  .arg(header.line).arg(name, known.join(QLatin1Char(','))));
        // A repeated column is rejected, because a second value for it would silently overwrite
        // the first.
        if (columns.contains(int(c)))
            throw LangDbError(QStringLiteral("line %1: the column '%2' appears twice").arg(header.line).arg(name));
        columns.append(int(c));
    }
    // Only Table and Original are required; the other columns may be absent, which leaves those
    // fields at their defaults.
    for (int required : {TableColumn, OriginalColumn}) {
        if (!columns.contains(required))
            throw LangDbError(QStringLiteral("line %1: the header lacks the column '%2'").arg(header.line).arg(known[required]));
    }
    return columns;
}

LanguageText textOf(const CsvRecord& record, const QList<int>& columns)
{
    // Every record must have exactly as many fields as the header.
    if (record.fields.size() != columns.size())
        throw LangDbError(QStringLiteral("line %1: %2 fields where the header has %3")
                              .arg(record.line).arg(record.fields.size()).arg(columns.size()));
    LanguageText text;
    text.sourceLine = record.line;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& value = record.fields[i];
        switch (columns[i]) {
        case TableColumn: {
            const auto table = tableFromName(value.trimmed());
            if (!table)
                throw LangDbError(QStringLiteral("line %1: unknown table '%2' (Ausgaben or Beschriftung)").arg(record.line).arg(value));
            text.table = *table;
            break;
        }
        case OriginalColumn: text.original = value; break;
        case FormNameColumn: text.formName = value; break;
        case ApplicationNameColumn: text.applicationName = value; break;
        // Translation columns map back to languages; for example, index 5 gives 5 - 4 + 2 = 3 when
        // the first translated language is 2.
        default: text.translation(columns[i] - Language2Column + translation::kFirstTranslatedLanguage) = value; break;
        }
    }
    // FormName counts for Beschriftung only, so it is cleared for Ausgaben whatever the file held.
    if (text.table == TextTable::Ausgaben)
        text.formName.clear();
    return text;
}

}  // namespace

QString textsToCsv(const LanguageTexts& texts)
{
    QString csv = formatCsvRecord(columnNames());
    for (const LanguageText& t : texts) {
        QStringList fields{tableName(t.table), t.original, t.formName, t.applicationName};
        // The translations are appended in the order of t.translations, which has to follow the
        // translation columns of the header.
        for (const QString& translation : t.translations)
            fields.append(translation);
        csv += formatCsvRecord(fields);
    }
    return csv;
}

LanguageTexts textsFromCsv(const QString& csv)
{
    const QList<CsvRecord> records = parseCsv(csv);
    // Without records there is no header; the message lists the columns expected.
    if (records.isEmpty())
        throw LangDbError(QStringLiteral("no header row (%1)").arg(columnNames().join(QLatin1Char(','))));
    const QList<int> columns = headerColumns(records.front());
    LanguageTexts texts;
    // At least one record exists here, so the reserve size is never negative.
    texts.reserve(records.size() - 1);
    for (qsizetype i = 1; i < records.size(); ++i)
        texts.append(textOf(records[i], columns));
    return texts;
}

}  // namespace qv::langdb
