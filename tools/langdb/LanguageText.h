#pragma once
// One text of the language database as the tool moves it between the
// database, CSV and PO files: the table it belongs to, the German source
// text "Original", where it was collected, and its translations into the
// languages 2 to 4. An empty translation means "not translated".

#include "translation/LanguageSchema.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qv::langdb {

enum class TextTable { Ausgaben, Beschriftung };

// The tables a command works on.
enum class TableChoice { Ausgaben, Beschriftung, Both };

struct LanguageText {
    TextTable table = TextTable::Ausgaben;
    QString original;
    QString formName;         // Beschriftung only: the window the label was collected on
    QString applicationName;  // the program that collected the text
    std::array<QString, translation::kLastLanguage - 1> translations;  // languages 2..4
    int sourceLine = 0;       // the line of the file the text was read from, for messages

    // language 2..4
    QString& translation(int language) { return translations[std::size_t(language - 2)]; }
    const QString& translation(int language) const { return translations[std::size_t(language - 2)]; }

    friend bool operator==(const LanguageText&, const LanguageText&) = default;
};

using LanguageTexts = QList<LanguageText>;

// "Ausgaben" or "Beschriftung".
QString tableName(TextTable table);
// The table of a name in any letter case; nullopt for any other name.
std::optional<TextTable> tableFromName(const QString& name);
// The table choice of --table: "Ausgaben", "Beschriftung" or "both" (any
// letter case); nullopt for any other text.
std::optional<TableChoice> tableChoiceFromName(const QString& name);
bool includes(TableChoice choice, TextTable table);

// True for the language numbers that have a translation column (2..4).
bool isTranslatedLanguage(int language);

}  // namespace qv::langdb
