// The system's locale data turned into the pictures and values clients
// expect: strftime formats, separators, group sizes, fraction digits and
// currency symbols, as tables of what glibc's locales hold.

#include "locale/WindowsPictures.h"

#include <gtest/gtest.h>

#include <climits>

namespace qv {
namespace {

struct PictureCase {
    const char* strftime;
    const char* picture;
    const char* separator;
};

// Formats as glibc's locales hold them (de_DE, en_US, en_GB, hi_IN, ja_JP,
// C) and the constructions a locale may use.
const PictureCase kPictures[] = {
    {"%T", "HH:mm:ss", ":"},                          // de_DE time: %T must be spelled out
    {"%H:%M:%S", "HH:mm:ss", ":"},                    // C time
    {"%d.%m.%Y", "dd.MM.yyyy", "."},                  // de_DE date
    {"%m/%d/%Y", "MM/dd/yyyy", "/"},                  // en_US date
    {"%r", "hh:mm:ss tt", ":"},                       // en_US time: 12 hours with AM/PM
    {"%I:%M:%S %p %Z", "hh:mm:ss tt", ":"},           // hi_IN time: the zone has no picture, no space left over
    {"%-d/%-m/%y", "d/M/yy", "/"},                    // hi_IN date: unpadded fields
    {"%e.%-m.%Y", "d.M.yyyy", "."},                   // space-padded day
    {"%Y-%m-%d", "yyyy-MM-dd", "-"},                  // ISO order: the separator follows the year
    {"%F", "yyyy-MM-dd", "-"},
    {"%Y年%m月%d日", "yyyy'年'MM'月'dd'日'", "年"},   // ja_JP date: letters are quoted, the separator unquoted
    {"%H.%M Uhr", "HH.mm' Uhr'", "."},                // a literal word is quoted: its letters are not fields
    {"%Hh%M", "HH'h'mm", "h"},                        // a picture letter as literal stays literal
    {"%d%m%Y", "ddMMyyyy", ""},                       // no separator between fields
    {"%A, %d. %B %Y", "dddd, dd. MMMM yyyy", ", "},
    {"%Ey %OH", "yy HH", " "},                        // alternative forms read as the plain ones
    {"%H%%", "HH%", ""},                              // a percent sign as literal; one field only
    {"", "", ""},
};

TEST(LocalePictures, StrftimeFormatsBecomePicturesWithTheirSeparator)
{
    for (const PictureCase& c : kPictures) {
        const QString picture = pictureFromStrftime(QString::fromUtf8(c.strftime));
        EXPECT_EQ(picture, QString::fromUtf8(c.picture)) << c.strftime;
        EXPECT_EQ(separatorOfPicture(picture), QString::fromUtf8(c.separator)) << c.strftime;
    }
}

TEST(LocalePictures, SeparatorOfPicturesFromOtherSources)
{
    // Long date pictures as Qt's locale data has them.
    EXPECT_EQ(separatorOfPicture(QStringLiteral("dddd, d. MMMM yyyy")), QStringLiteral(", "));
    EXPECT_EQ(separatorOfPicture(QStringLiteral("'Den' d.M.yyyy")), QStringLiteral("."));  // leading literal skipped
    EXPECT_EQ(separatorOfPicture(QStringLiteral("yyyy")), QString());
}

TEST(LocalePictures, GroupSizesBecomeGroupingText)
{
    struct Case {
        QByteArray sizes;
        const char* text;
    };
    const Case cases[] = {
        {QByteArray("\3\3"), "3;0"},                       // de_DE, en_US: 3 repeated
        {QByteArray("\3"), "3;0"},                         // ja_JP: the last size repeats
        {QByteArray("\3\2"), "3;2;0"},                     // hi_IN: 3, then 2 repeated
        {QByteArray("\3\2\2"), "3;2;0"},
        {QByteArray("\3") + char(CHAR_MAX), "3"},          // one group of 3, then none
        {QByteArray("\3") + char(-1), "3"},                // the same, as glibc stores it in the C locale
        {QByteArray(1, char(CHAR_MAX)), "0"},              // no grouping
        {QByteArray(), "0"},                               // C locale: no grouping
        {QByteArray("\4\3\3"), "4;3;0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupingText(c.sizes), QLatin1String(c.text)) << c.sizes.toHex().constData();
}

TEST(LocalePictures, FractionDigitsAndCurrencySymbols)
{
    EXPECT_EQ(fractionDigitsText(2), QStringLiteral("2"));
    EXPECT_EQ(fractionDigitsText(0), QStringLiteral("0"));  // ja_JP: none, but known
    EXPECT_EQ(fractionDigitsText(CHAR_MAX), QString());     // the locale does not say
    EXPECT_EQ(fractionDigitsText(255), QString());
    EXPECT_EQ(fractionDigitsText(-1), QString());

    EXPECT_EQ(internationalSymbolText(QStringLiteral("EUR ")), QStringLiteral("EUR"));
    EXPECT_EQ(internationalSymbolText(QStringLiteral("USD")), QStringLiteral("USD"));
    EXPECT_EQ(internationalSymbolText(QString()), QString());
    EXPECT_EQ(localSymbolText(QStringLiteral("€")), QStringLiteral("€"));
    EXPECT_EQ(localSymbolText(QStringLiteral("ABCDEFGH")), QStringLiteral("ABCDEF"));
}

}  // namespace
}  // namespace qv
