// The error text catalogue: every row of the table, the lock group's own
// header, the fallback to the description, translation of the lines only,
// and failing reads of the error object.

#include "errors/ErrorCatalogue.h"

#include "core/AutomationError.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qv::errors {
namespace {

// Marks every translated piece so a test sees what went through TRT.
QString bracket(const QString& s)
{
    return QLatin1Char('[') + s + QLatin1Char(']');
}

struct Row {
    std::int32_t number;
    const char* expected;  // with [..] around translated pieces, UTF-8
    bool retry;
};

class ErrorCatalogueTable : public ::testing::TestWithParam<Row> {};

TEST_P(ErrorCatalogueTable, TextAndRetryMark)
{
    const Row row = GetParam();
    const PlainErrorObject err(row.number, QStringLiteral("eigene Beschreibung"));
    const FehlerText t = GetFehlerText(err, bracket);
    EXPECT_EQ(t.text, QString::fromUtf8(row.expected)) << row.number;
    EXPECT_EQ(t.retry, row.retry) << row.number;
}

// Catches a listed number with a wrong or untranslated text, or with the
// retry mark where a repetition does not help (or without it where it does).
INSTANTIATE_TEST_SUITE_P(
    ErrorCatalogue, ErrorCatalogueTable,
    ::testing::Values(
        Row{-8194, "Fehler: -8194\n[Daten-Zugriff-Problem!]", true},
        Row{7, "Fehler: 7\n[Nicht genug Speicherplatz]", false},
        Row{24, "Fehler: 24\n[Gerät nicht bereit]", false},
        Row{25, "Fehler: 25\n[Drucker / Gerät nicht bereit]", false},
        Row{27, "Fehler: 27\n[Kein Papier mehr]", false},
        Row{53, "Fehler: 53\n[Datei nicht gefunden]", false},
        Row{57, "Fehler: 57\n[Ein-/Ausgabefehler auf Drucker/Disk]", false},
        Row{61, "Fehler: 61\n[Diskette / Platte voll]", false},
        Row{64, "Fehler: 64\n[Dateiname nicht korrekt]", false},
        Row{68, "Fehler: 68\n[Gerät nicht bereit]", false},
        Row{70, "Fehler: 70\n[Zugriff verweigert]", false},
        Row{71, "Fehler: 71\n[Diskette nicht bereit]", true},
        Row{75, "Fehler: 75\n[Pfad / Datei nicht gefunden]\n[oder Zugriff verweigert!]", false},
        Row{76, "Fehler: 76\n[Pfad / Datei nicht gefunden]\n[oder Zugriff verweigert!]", false},
        Row{2004, "Fehler: 2004\n[Benutzer-Problem!]\n[Prüfen Sie auch Ihre Plattenkapazität!]", false},
        Row{3000, "Fehler: 3000\n[Datenbank-Zugriffs-Problem!]", true},
        Row{3021, "Fehler: 3021\n[Kein aktueller Satz in Datei]", false},
        Row{3024, "Fehler: 3024\n[Pfad / Datei nicht gefunden]\n[oder Zugriff verweigert!]", false},
        Row{3049, "Fehler: 3049\n[Datenbank-Fehler!]\n[Datei/Projekt muß reorganisiert werden!]", false},
        Row{3050,
            "Fehler: 3050\n[Zugriffs-Problem!]\n[Prüfen Sie die Installation von SHARE.EXE - sowie "
            "Schreibschutz- und Zugriffsrechte!]",
            true},
        Row{3051, "Fehler: 3051\n[Zugriff verweigert - Datei kann nicht geöffnet werden]", false},
        Row{3167, "Fehler: 3167\n[Zugriff verweigert - ist bereits gelöscht]", false},
        Row{3197, "Fehler: 3197\n[Daten wurden inzwischen geändert]\n[Letzte Speicherung überprüfen!]", true}));

// Numbers whose text follows from the number alone: the record-lock group
// (one text for all, "Fehler" translated, a sign position and no colon,
// the retry mark) and numbers not listed, the neighbours of listed ones
// among them (the description, untranslated, no retry mark). Catches a
// number of the group left out or given the plain header, a range taken
// for a list, and a description sent through the translation.
struct GroupRow {
    std::int32_t number;
    bool lockGroup;
};

void PrintTo(const GroupRow& r, std::ostream* os) { *os << r.number; }

class ErrorCatalogueGroups : public ::testing::TestWithParam<GroupRow> {};

TEST_P(ErrorCatalogueGroups, TextFollowsFromTheNumber)
{
    const GroupRow row = GetParam();
    const PlainErrorObject err(row.number, QStringLiteral("eigene Beschreibung"));
    const FehlerText t = GetFehlerText(err, bracket);
    const QString expected = row.lockGroup ? QStringLiteral("[Fehler] %1\n[Zugriff verweigert - bereits in Bearbeitung]")
                                           : QStringLiteral("Fehler: %1\neigene Beschreibung");
    EXPECT_EQ(t.text, expected.arg(row.number));
    EXPECT_EQ(t.retry, row.lockGroup);
}

INSTANTIATE_TEST_SUITE_P(ErrorCatalogue, ErrorCatalogueGroups,
                         ::testing::Values(GroupRow{3186, true}, GroupRow{3187, true}, GroupRow{3188, true},
                                           GroupRow{3189, true}, GroupRow{3196, true}, GroupRow{3202, true},
                                           GroupRow{3211, true}, GroupRow{3001, false}, GroupRow{3190, false},
                                           GroupRow{3212, false}, GroupRow{5, false}, GroupRow{-1, false},
                                           GroupRow{-8193, false}));

TEST(ErrorCatalogue, NumberZeroWithEmptyDescriptionIsTheHeaderOnly)
{
    const PlainErrorObject err(0, {});
    const FehlerText t = GetFehlerText(err, bracket);
    EXPECT_EQ(t.text, QStringLiteral("Fehler: 0\n"));
    EXPECT_FALSE(t.retry);
}

TEST(ErrorCatalogue, WithoutTranslationTheGermanLinesStand)
{
    const PlainErrorObject err(3050, {});
    EXPECT_EQ(GetFehlerText(err, {}).text,
              QString::fromUtf8("Fehler: 3050\nZugriffs-Problem!\nPrüfen Sie die Installation von SHARE.EXE - sowie "
                                "Schreibschutz- und Zugriffsrechte!"));
}

TEST(ErrorCatalogue, SignedNumberTextHasASignPosition)
{
    EXPECT_EQ(signedNumberText(5), QStringLiteral(" 5"));
    EXPECT_EQ(signedNumberText(0), QStringLiteral(" 0"));
    EXPECT_EQ(signedNumberText(-8194), QStringLiteral("-8194"));
    EXPECT_EQ(signedNumberText(INT32_MIN), QStringLiteral("-2147483648"));
    EXPECT_EQ(signedNumberText(INT32_MAX), QStringLiteral(" 2147483647"));
}

// An error object whose members the client no longer offers.
class GoneErrorObject : public ErrorObject {
public:
    bool numberFails = true;
    Variant Number() const override
    {
        if (numberFails)
            throw AutomationError(vberr::NotSupportedMember, QStringLiteral("Number"));
        return Variant::longValue(1234);
    }
    QString Description() const override { throw AutomationError(vberr::NotSupportedMember, "Description"); }
    QString Source() const override { throw AutomationError(vberr::NotSupportedMember, "Source"); }
};

TEST(ErrorCatalogue, AFailingReadGoesBackToTheCaller)
{
    GoneErrorObject gone;
    EXPECT_THROW(GetFehlerText(gone, {}), AutomationError);
    // A listed number needs no description; an unlisted one does.
    gone.numberFails = false;
    EXPECT_THROW(GetFehlerText(gone, {}), AutomationError);
}

class VariantErrorObject : public ErrorObject {
public:
    explicit VariantErrorObject(Variant n) : n_(std::move(n)) {}
    Variant Number() const override { return n_; }
    QString Description() const override { return QStringLiteral("d"); }
    QString Source() const override { return {}; }

private:
    Variant n_;
};

TEST(ErrorCatalogue, NumberIsConvertedToA32BitInteger)
{
    EXPECT_EQ(GetFehlerText(VariantErrorObject(Variant::string("53")), {}).text,
              QStringLiteral("Fehler: 53\nDatei nicht gefunden"));
    EXPECT_EQ(GetFehlerText(VariantErrorObject(Variant::integer(71)), {}).retry, true);
    EXPECT_THROW(GetFehlerText(VariantErrorObject(Variant::dbl(3e10)), {}), AutomationError);
    EXPECT_THROW(GetFehlerText(VariantErrorObject(Variant::string("x")), {}), AutomationError);
}

}  // namespace
}  // namespace qv::errors
