// qv_SystemInfo's logic over a fake system: which configured locale each
// item comes from, what the configuration file may look like, that every
// read asks the system again, and that whatever the system cannot give is
// the empty text.

#include "locale/LocaleConfiguration.h"
#include "locale/SystemInfo.h"
#include "locale/SystemLocale.h"
#include "support/SystemInfoItems.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

using test::allItems;
using test::kGermanItems;

// Time data holds the time and short-date patterns in %-codes and a long-date picture. The tests
// expect "%T" to come out as "hh:mm:ss" style, "%r" as "hh:mm:ss tt", and "%m/%d/%Y" as
// "MM/dd/yyyy".
const LocaleTimeData kGermanTime{QStringLiteral("%T"), QStringLiteral("%d.%m.%Y"), QStringLiteral("dddd, d. MMMM yyyy")};
const LocaleMoneyData kGermanMoney{QByteArray("\3\3"), 2, QStringLiteral("."), QStringLiteral(","), QStringLiteral("EUR "),
                                   QStringLiteral("€")};
const LocaleTimeData kUsTime{QStringLiteral("%r"), QStringLiteral("%m/%d/%Y"), QStringLiteral("dddd, MMMM d, yyyy")};
const LocaleMoneyData kUsMoney{QByteArray("\3\3"), 2, QStringLiteral(","), QStringLiteral("."), QStringLiteral("USD "),
                               QStringLiteral("$")};

// A system that knows de_DE.UTF-8 and en_US.UTF-8 and records which names
// were asked for.
struct FakeSystem : SystemLocale {
    // Left unset, this stands for a system with no locale configuration.
    std::optional<QString> config;
    // Lookup is by the full locale name. Any name not listed, including "C", yields nullopt.
    std::map<QString, LocaleTimeData> times{{QStringLiteral("de_DE.UTF-8"), kGermanTime}, {QStringLiteral("en_US.UTF-8"), kUsTime}};
    std::map<QString, LocaleMoneyData> money{{QStringLiteral("de_DE.UTF-8"), kGermanMoney}, {QStringLiteral("en_US.UTF-8"), kUsMoney}};
    // Counted so a test can show that each item read asks for the configuration again.
    int configurationReads = 0;

    std::optional<QString> configuration() override
    {
        ++configurationReads;
        return config;
    }
    std::optional<LocaleTimeData> timeData(const QString& name) override
    {
        const auto it = times.find(name);
        return it == times.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<LocaleMoneyData> moneyData(const QString& name) override
    {
        const auto it = money.find(name);
        return it == money.end() ? std::nullopt : std::optional(it->second);
    }
};

// All eleven items in interface order, as text.

TEST(SystemInfo, AGermanSystemGivesTheGermanPictures)
{
    FakeSystem system;
    system.config = QStringLiteral("LANG=de_DE.UTF-8\n");
    // The tests below change system after this line and info sees the change, so info works on
    // this same object.
    const SystemInfo info(system);
    EXPECT_EQ(allItems(info), kGermanItems);
}

TEST(SystemInfo, TheTwoVariantItemsHoldText)
{
    FakeSystem system;
    system.config = QStringLiteral("LANG=de_DE.UTF-8\n");
    const SystemInfo info(system);
    // Both items are text even though one is a digit count.
    EXPECT_EQ(info.WaerungNachkommastellen().type(), VarType::String);
    EXPECT_EQ(info.WaerungStellenZifferngruppierung().type(), VarType::String);
}

TEST(SystemInfo, TimeItemsFollowLcTimeAndMoneyItemsLcMonetary)
{
    FakeSystem system;
    // LC_TIME moves only the time and date items. The currency still follows LANG.
    system.config = QStringLiteral("LANG=de_DE.UTF-8\nLC_TIME=en_US.UTF-8\n");
    const SystemInfo info(system);
    EXPECT_EQ(info.Zeitformat(), QStringLiteral("hh:mm:ss tt"));
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(info.WaerungseinheitInternational(), QStringLiteral("EUR"));  // LANG

    system.config = QStringLiteral("LANG=de_DE.UTF-8\nLC_MONETARY=en_US.UTF-8\n");
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("dd.MM.yyyy"));  // LANG
    EXPECT_EQ(info.WaerungseinheitInternational(), QStringLiteral("USD"));
    EXPECT_EQ(info.WaerungTausenderTrennzeichen(), QStringLiteral(","));

    // LC_ALL overrides both LANG and LC_MONETARY, for time and money items alike.
    system.config = QStringLiteral("LANG=de_DE.UTF-8\nLC_MONETARY=de_DE.UTF-8\nLC_ALL=en_US.UTF-8\n");
    EXPECT_EQ(info.WaerungseinheitInternational(), QStringLiteral("USD"));  // LC_ALL over every category
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("MM/dd/yyyy"));
}

TEST(SystemInfo, EveryReadAsksTheSystemAgain)
{
    FakeSystem system;
    system.config = QStringLiteral("LANG=de_DE.UTF-8\n");
    const SystemInfo info(system);
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("dd.MM.yyyy"));
    system.config = QStringLiteral("LANG=en_US.UTF-8\n");
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("MM/dd/yyyy"));
    // Two item reads giving exactly 2 means one configuration read per item.
    EXPECT_EQ(system.configurationReads, 2);
}

TEST(SystemInfo, WhatTheSystemCannotGiveIsEmptyText)
{
    FakeSystem system;
    const SystemInfo info(system);
    // One empty text for each of the eleven items.
    const QStringList empty(11, QString());
    // Without a configured locale the system runs in the POSIX locale "C",
    // which this fake does not know.
    EXPECT_EQ(allItems(info), empty) << "no locale configuration";
    system.config = QStringLiteral("# nothing configured\n");
    EXPECT_EQ(allItems(info), empty) << "a configuration without a locale";
    // Giving "C" time data makes the short date appear, which proves "C" is the name used when
    // nothing is configured.
    system.times[QStringLiteral("C")] = kUsTime;
    EXPECT_EQ(info.DatumKurzesDatumsformat(), QStringLiteral("MM/dd/yyyy")) << "no locale named is the POSIX locale";
    system.times.erase(QStringLiteral("C"));

    system.config = QStringLiteral("LANG=xx_YY.UTF-8\n");
    EXPECT_EQ(allItems(info), empty) << "a locale the system does not know";

    system.config = QStringLiteral("LANG=de_DE.UTF-8\n");
    // 4098 is not among the codes listed in the next test, so it yields empty text.
    EXPECT_EQ(info.GetInfo(info.systemDefaultLocale(), 4098), QString()) << "an item code that is not one of ours";

    // With 127 fraction digits the item becomes empty text, yet its type stays String.
    system.money[QStringLiteral("de_DE.UTF-8")].fractionDigits = 127;
    EXPECT_EQ(info.WaerungNachkommastellen().toText(), QString());
    EXPECT_EQ(info.WaerungNachkommastellen().type(), VarType::String);
}

TEST(SystemInfo, GetInfoAnswersByItemCode)
{
    FakeSystem system;
    system.config = QStringLiteral("LANG=de_DE.UTF-8\n");
    const SystemInfo info(system);
    const SystemLocaleId locale = info.systemDefaultLocale();
    // codes[i] is paired with kGermanItems[i], so this list must follow the same interface order
    // as allItems.
    const std::int32_t codes[] = {4099, 30, 32, 31, 29, 24, 25, 23, 22, 20, 21};
    for (std::size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(info.GetInfo(locale, codes[i]), kGermanItems[qsizetype(i)]) << codes[i];
}

TEST(LocaleConfiguration, ReadsBothFileStyles)
{
    struct Case {
        const char* text;
        const char* lang;
        const char* time;
    };
    // Traces: a later LANG line replaces an earlier one. LANGUAGE and LC_TIMEX are not taken for
    // LANG or LC_TIME. "=x" and a bare "LANG" are skipped. When no LANG is set and LC_TIME is
    // empty, the time locale falls back to "C".
    const Case cases[] = {
        {"LANG=de_DE.UTF-8\n", "de_DE.UTF-8", "de_DE.UTF-8"},
        {"LANG=\"de_DE.UTF-8\"\nLC_TIME='en_GB.UTF-8'\n", "de_DE.UTF-8", "en_GB.UTF-8"},  // quotes
        {"#  File generated by update-locale\nLANG=de_DE.UTF-8\n", "de_DE.UTF-8", "de_DE.UTF-8"},  // Debian
        {"  LANG = de_DE.UTF-8  \r\n", "de_DE.UTF-8", "de_DE.UTF-8"},  // spaces and CRLF
        {"LANG=en_US.UTF-8\nLANG=de_DE.UTF-8\n", "de_DE.UTF-8", "de_DE.UTF-8"},  // the later line wins
        {"LANGUAGE=fr_FR\nLC_TIMEX=en_US.UTF-8\n=x\nLANG\n", "", "C"},  // other keys and broken lines
        {"#LANG=de_DE.UTF-8\n", "", "C"},  // nothing named: the POSIX locale
        {"LC_TIME=\n", "", "C"},
    };
    for (const Case& c : cases) {
        const SystemLocaleId id = parseLocaleConfiguration(QString::fromUtf8(c.text));
        EXPECT_EQ(id.lang, QLatin1String(c.lang)) << c.text;
        EXPECT_EQ(id.timeLocale(), QLatin1String(c.time)) << c.text;
    }
}

}  // namespace
}  // namespace qv
