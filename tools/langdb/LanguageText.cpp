/*
 * Maps between the TextTable values, their table names and the --table choices, and tells which
 * language numbers have a translation column. Name matching ignores letter case, and any unknown
 * name yields nullopt.
 */
#include "LanguageText.h"

namespace qv::langdb {

QString tableName(TextTable table)
{
    return QLatin1String(table == TextTable::Ausgaben ? translation::kTextTable : translation::kLabelTable);
}

std::optional<TextTable> tableFromName(const QString& name)
{
    for (TextTable t : {TextTable::Ausgaben, TextTable::Beschriftung}) {
        if (name.compare(tableName(t), Qt::CaseInsensitive) == 0)
            return t;
    }
    return std::nullopt;
}

std::optional<TableChoice> tableChoiceFromName(const QString& name)
{
    if (name.compare(QLatin1String("both"), Qt::CaseInsensitive) == 0)
        return TableChoice::Both;
    if (const auto t = tableFromName(name))
        return *t == TextTable::Ausgaben ? TableChoice::Ausgaben : TableChoice::Beschriftung;
    return std::nullopt;
}

bool includes(TableChoice choice, TextTable table)
{
    // Both includes every table; otherwise the choice and the table must agree on being Ausgaben.
    // Example: choice Beschriftung with table Beschriftung compares false == false, so it is true.
    return choice == TableChoice::Both || (choice == TableChoice::Ausgaben) == (table == TextTable::Ausgaben);
}

bool isTranslatedLanguage(int language)
{
    // The range is inclusive; LanguageText::translation indexes with language - 2.
    return language >= translation::kFirstTranslatedLanguage && language <= translation::kLastLanguage;
}

}  // namespace qv::langdb
