// How texts are taken apart for the language database and decorated again.

#include "translation/TextForms.h"

#include <gtest/gtest.h>

using namespace qv::translation;

TEST(TextForms, TrtFormsTakeOffEveryDecoration)
{
    struct Case {
        const char* input;
        const char* working;
        const char* stripped;
        const char* prefix;
        const char* suffix;
        bool lead, trail, colon;
    };
    // stripped is filled only when it differs from working, e.g. "&Datei" gives "Datei" but
    // "Preisliste" gives "". Colon and outer blanks become flags, not prefix or suffix. A trailing
    // number such as " 3" is split off as the suffix. In "Kunde's Name :" the apostrophe turns
    // into a blank and the blank before the colon goes. Umlauts fold to two letters.
    const Case cases[] = {
        {"Speichern:", "Speichern", "", "", "", false, false, true},
        {" Speichern ", "Speichern", "", "", "", true, true, false},
        {"&Datei", "&Datei", "Datei", "&", "", false, false, false},
        {"Ab&brechen", "Ab&brechen", "Abbrechen", "", "", false, false, false},
        {"Achtung!", "Achtung!", "Achtung", "", "!", false, false, false},
        {"&Los!", "&Los!", "Los", "&", "!", false, false, false},
        {"Preis 3", "Preis 3", "Preis", "", " 3", false, false, false},
        {"Preisliste", "Preisliste", "", "", "", false, false, false},
        {"Kunde's Name :", "Kunde s Name", "", "", "", false, false, true},
        {"Größe", "Groesse", "", "", "", false, false, false},
        {"Grüße!", "Gruesse!", "Gruesse", "", "!", false, false, false},
    };
    for (const Case& c : cases) {
        const TrtForms f = trtForms(QString::fromUtf8(c.input), true);
        EXPECT_EQ(f.working, QString::fromUtf8(c.working)) << c.input;
        EXPECT_EQ(f.stripped, QString::fromUtf8(c.stripped)) << c.input;
        EXPECT_EQ(f.prefix, QLatin1String(c.prefix)) << c.input;
        EXPECT_EQ(f.suffix, QLatin1String(c.suffix)) << c.input;
        EXPECT_EQ(f.leadingBlank, c.lead) << c.input;
        EXPECT_EQ(f.trailingBlank, c.trail) << c.input;
        EXPECT_EQ(f.colon, c.colon) << c.input;
    }
    EXPECT_EQ(trtForms(QStringLiteral("Größe"), false).working, QStringLiteral("Größe")) << "old database format: no folding";
}

TEST(TextForms, DecorationsGoBackOnTheTranslation)
{
    // A colon comes back with a blank before it, so "Speichern:" turns "Save" into "Save :".
    EXPECT_EQ(decorateTranslation(QStringLiteral("Save"), trtForms(QStringLiteral("Speichern:"), true)), QStringLiteral("Save :"));
    EXPECT_EQ(decorateTranslation(QStringLiteral("Save"), trtForms(QStringLiteral(" Speichern "), true)), QStringLiteral(" Save "));
    // The trailing blank goes back after the suffix.
    EXPECT_EQ(decorateTranslation(QStringLiteral("Attention"), trtForms(QStringLiteral("Achtung! "), true)), QStringLiteral("Attention! "));
    EXPECT_EQ(decorateTranslation(QStringLiteral("Price"), trtForms(QStringLiteral("Preis 3"), true)), QStringLiteral("Price 3"));
    // A translation that already ends in a colon gets no second one.
    EXPECT_EQ(decorateTranslation(QStringLiteral("Name:"), trtForms(QStringLiteral("Name:"), true)), QStringLiteral("Name:"));
}

TEST(TextForms, NumbersDatesAndFixedTextsAreRecognised)
{
    // Comma or dot decimals, exponents, a leading dot and outer blanks are accepted. A blank
    // inside, as in "1,2 3", is not.
    for (const char* t : {"12,50", "42", " -3 ", "1.234,5", "1e3", ".5"})
        EXPECT_TRUE(isNumberText(QLatin1String(t))) << t;
    for (const char* t : {"12a", "", "-", "1,2 3", "Preis"})
        EXPECT_FALSE(isNumberText(QLatin1String(t))) << t;
    for (const char* t : {"01.01.2007", "24.12.07", "2007-01-31", "16:05", "12/24/07"})
        EXPECT_TRUE(isDateText(QLatin1String(t))) << t;
    // "31.02.2007" is refused as an impossible day and "25:00" as an impossible hour, so dates are
    // checked for validity, not just shape.
    for (const char* t : {"31.02.2007", "Datum", "25:00", "1.2"})
        EXPECT_FALSE(isDateText(QLatin1String(t))) << t;
    // Empty text, punctuation runs, lone symbols and numbers are never sent for translation.
    for (const char* t : {"", "-", "---", "...", "&", "%", "12,50"})
        EXPECT_TRUE(isNeverTranslated(QLatin1String(t))) << t;
    EXPECT_FALSE(isNeverTranslated(QStringLiteral("Datei")));
    EXPECT_TRUE(isNeverTranslatedLabel(QStringLiteral("   ")));
    EXPECT_FALSE(isNeverTranslatedLabel(QStringLiteral("---"))) << "labels have their own, shorter list";
}

TEST(TextForms, UmlautsFoldAndTheTimestampHasAFixedForm)
{
    QString t = QStringLiteral("Größe Übel Ärger Öl");
    EXPECT_TRUE(foldUmlauts(t));
    EXPECT_EQ(t, QStringLiteral("Groesse Uebel Aerger Oel"));
    QString plain = QStringLiteral("Preis");
    EXPECT_FALSE(foldUmlauts(plain));
    // The expected form is month/day/two-digit year, then 24-hour time with seconds.
    EXPECT_EQ(collectionTimestamp(QDateTime(QDate(2007, 12, 24), QTime(16, 5, 0))), QStringLiteral("12/24/07 16:05:00"));
}

TEST(TextForms, LabelFormsDropAcceleratorsAndKeepTheirDecorationFlags)
{
    // The accelerator goes, the apostrophe becomes a blank, and the colon and outer blanks survive
    // only as flags.
    const LabelForms f = labelForms(QStringLiteral(" &Kunde's Name: "));
    EXPECT_EQ(f.text, QStringLiteral("Kunde s Name"));
    EXPECT_TRUE(f.leadingBlank);
    EXPECT_TRUE(f.trailingBlank);
    EXPECT_TRUE(f.colon);
}
