/*
 * Turns an error number into the German message text and retry mark that the error service shows.
 * The numbers are looked up by binary search in a fixed table sorted by number. A listed number
 * gives one or two table lines, each passed through the optional translator, below a header line.
 * An unlisted number falls back to the error object's own untranslated description with no retry
 * mark. The header word "Fehler: " always stays German, but the lock-group rows use a translated
 * "Fehler" and a signed number instead.
 */
#include "errors/ErrorCatalogue.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace qv::errors {
namespace {

// Picks the first line of a listed entry's text; only the record-lock rows use LockGroup, and
// every other row takes the default.
enum class Layout {
    Header,      // "Fehler: <n>\n" before the lines
    LockGroup,   // translated "Fehler", the number with sign position, "\n"
};

// One catalogue row: retry true marks errors that repeating the failed step may cure, and layout
// defaults to Header so most rows can leave it out.
struct Entry {
    std::int32_t number;
    const char* first;   // UTF-8
    const char* second;  // UTF-8, nullptr for one line
    bool retry;
    Layout layout = Layout::Header;
};

// Shared texts for numbers that show the same words, e.g. 75, 76 and 3024 all give the same two
// lines.
constexpr const char* kPfadDatei = "Pfad / Datei nicht gefunden";
constexpr const char* kOderZugriff = "oder Zugriff verweigert!";
constexpr const char* kGeraet = "Gerät nicht bereit";
constexpr const char* kInBearbeitung = "Zugriff verweigert - bereits in Bearbeitung";

// Sorted by number for the lookup.
constexpr std::array kCatalogue{
    Entry{-8194, "Daten-Zugriff-Problem!", nullptr, true},
    Entry{7, "Nicht genug Speicherplatz", nullptr, false},
    Entry{24, kGeraet, nullptr, false},
    Entry{25, "Drucker / Gerät nicht bereit", nullptr, false},
    Entry{27, "Kein Papier mehr", nullptr, false},
    Entry{53, "Datei nicht gefunden", nullptr, false},
    Entry{57, "Ein-/Ausgabefehler auf Drucker/Disk", nullptr, false},
    Entry{61, "Diskette / Platte voll", nullptr, false},
    Entry{64, "Dateiname nicht korrekt", nullptr, false},
    Entry{68, kGeraet, nullptr, false},
    Entry{70, "Zugriff verweigert", nullptr, false},
    Entry{71, "Diskette nicht bereit", nullptr, true},
    Entry{75, kPfadDatei, kOderZugriff, false},
    Entry{76, kPfadDatei, kOderZugriff, false},
    Entry{2004, "Benutzer-Problem!", "Prüfen Sie auch Ihre Plattenkapazität!", false},
    Entry{3000, "Datenbank-Zugriffs-Problem!", nullptr, true},
    Entry{3021, "Kein aktueller Satz in Datei", nullptr, false},
    Entry{3024, kPfadDatei, kOderZugriff, false},
    Entry{3049, "Datenbank-Fehler!", "Datei/Projekt muß reorganisiert werden!", false},
    Entry{3050, "Zugriffs-Problem!",
          "Prüfen Sie die Installation von SHARE.EXE - sowie Schreibschutz- und Zugriffsrechte!", true},
    Entry{3051, "Zugriff verweigert - Datei kann nicht geöffnet werden", nullptr, false},
    Entry{3167, "Zugriff verweigert - ist bereits gelöscht", nullptr, false},
    Entry{3186, kInBearbeitung, nullptr, true, Layout::LockGroup},
    Entry{3187, kInBearbeitung, nullptr, true, Layout::LockGroup},
    Entry{3188, kInBearbeitung, nullptr, true, Layout::LockGroup},
    Entry{3189, kInBearbeitung, nullptr, true, Layout::LockGroup},
    Entry{3196, kInBearbeitung, nullptr, true, Layout::LockGroup},
    Entry{3197, "Daten wurden inzwischen geändert", "Letzte Speicherung überprüfen!", true},
    Entry{3202, kInBearbeitung, nullptr, true, Layout::LockGroup},
    Entry{3211, kInBearbeitung, nullptr, true, Layout::LockGroup},
};

// findEntry's binary search needs ascending numbers, so a row inserted out of order stops the
// build; this is why -8194 stands first.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const Entry& a, const Entry& b) { return a.number < b.number; }));

// lower_bound yields the first row whose number is not below the one asked for, and only an exact
// match counts: asking for 26 lands on row 27, whose number differs, so the result is nullptr.
const Entry* findEntry(std::int32_t number)
{
    const auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), number,
                                     [](const Entry& e, std::int32_t n) { return e.number < n; });
    return it != kCatalogue.end() && it->number == number ? &*it : nullptr;
}

// An empty Translate leaves the German text unchanged.
QString tr(const Translate& trt, const QString& text)
{
    return trt ? trt(text) : text;
}

}  // namespace

// Examples: 5 gives " 5", 0 gives " 0", -8194 gives "-8194".
QString signedNumberText(std::int32_t number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

FehlerText GetFehlerText(const ErrorObject& oErr, const Translate& trt)
{
    const std::int32_t number = oErr.Number().toLong();  // throws on a failed read or conversion
    const QString header = QStringLiteral("Fehler: ") + QString::number(number) + QLatin1Char('\n');

    const Entry* entry = findEntry(number);
    // Unlisted number: for 9999 with description "X" the text is "Fehler: 9999\nX" and retry is
    // false.
    if (!entry)
        return {header + oErr.Description(), false};

    QString text;
    // Lock group without translator: 3186 gives "Fehler 3186\nZugriff verweigert - bereits in
    // Bearbeitung" with retry true, since signedNumberText supplies the blank.
    if (entry->layout == Layout::LockGroup)
        text = tr(trt, QStringLiteral("Fehler")) + signedNumberText(number) + QLatin1Char('\n');
    else
        text = header;
    text += tr(trt, QString::fromUtf8(entry->first));
    // The second line is added only when the row has one; 2004 gives "Fehler:
    // 2004\nBenutzer-Problem!\nPrüfen Sie auch Ihre Plattenkapazität!".
    if (entry->second)
        text += QLatin1Char('\n') + tr(trt, QString::fromUtf8(entry->second));
    return {text, entry->retry};
}

}  // namespace qv::errors
