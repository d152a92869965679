/*
 * Looks up an application's short title and long name in a fixed table by number, translating the
 * long name word by word; -1 is answered before the search, an unknown number after it.
 */
#include "dialogs/AppTitles.h"

#include <QStringList>

#include <array>
#include <initializer_list>

namespace qv {

namespace {

struct AppRow {
    std::int16_t id;
    const char* title;
    std::initializer_list<const char*> words;
};

// The applications of the suite.
const std::array kApps{
    AppRow{1, "AVA", {"Ausschreibung", "Vergabe", "Abrechnung"}},
    AppRow{2, "KAL", {"Kalkulation"}},
    AppRow{3, "KOP", {"Kostenplanung", "Kostenkontrolle"}},
    AppRow{4, "AUF", {"Aufmaß", "Mengenermittlung"}},
    AppRow{5, "RPF", {"Rechnungsprüfung"}},
    AppRow{6, "LVE", {"Leistungsverzeichnis", "Editor"}},
    AppRow{7, "STL", {"Standardleistungsbuch"}},
    AppRow{8, "PRJ", {"Projekt", "Verwaltung"}},
    AppRow{9, "ADR", {"Adressen", "Firmen"}},
    AppRow{10, "", {"Benutzer", "Verwaltung"}},
};

constexpr std::int16_t kStartMenu = -1;

QString tr(const errors::Translate& trt, const QString& text) { return trt ? trt(text) : text; }

}  // namespace

AppTitles GetAppTitles(std::int16_t iAppID, const errors::Translate& trt)
{
    // The start menu has no short title, only its translated name as the long name.
    if (iAppID == kStartMenu)
        return {QString(), tr(trt, QStringLiteral("Startmenü"))};
    for (const AppRow& row : kApps) {
        if (row.id != iAppID)
            continue;
        QStringList lines;
        for (const char* word : row.words)
            lines << tr(trt, QString::fromUtf8(word));
        // E.g. number 3 gives "KOP" and its two words, each translated, joined as
        // "<word1>\r\n<word2>"; number 10 has an empty title but still a long name.
        return {QString::fromLatin1(row.title), lines.join(QStringLiteral("\r\n"))};
    }
    return {};
}

}  // namespace qv
