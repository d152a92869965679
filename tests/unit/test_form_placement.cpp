// Window placement records: what FormPos_Schreiben stores, and what
// FormPos_Lesen does with a record (version check, reachability, border
// style, maximized, fields that do not fit).

#include "config/FormPlacement.h"

#include "config/ProfileFile.h"

#include "ConfigTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Used both as the exeName argument and as the group name, since placementGroup leaves a bare name
// as it is.
const QString kExe = QStringLiteral("qv_Runtime");

class FormPlacementTest : public ::testing::Test {
protected:
    QString iniPath() const { return dir.filePath("ZELscript.INI"); }
    QString storedRecord(const QString& key) const
    {
        return profile::readString(iniPath(), kExe, key, "<none>").text;
    }
    void storeRecord(const QString& key, const QString& value)
    {
        ASSERT_TRUE(profile::writeString(iniPath(), kExe, key, value));
    }

    // dir is declared before env, so dir.path() exists when env is initialized; reporter comes
    // before settings, which takes it.
    QTemporaryDir dir;
    ScopedEnv env{"QV_WINDIR", dir.path().toLocal8Bit()};
    ScriptedErrorReporter reporter;
    Settings settings{[] { return QString(); }, reporter};
    // Starts at 100, 200 with 3000 x 2000 and Normal state, as the unchanged values in the read
    // rows show.
    FakeWindow frm;
};

// ---- writing ---------------------------------------------------------------

struct WriteCase {
    const char* fault;  // what the row would catch
    int l, t;
    WindowState state;
    const char* tag;
    const char* sKey;
    const char* exeName;
    const char* key;     // where the record is expected, in group "qv_Runtime"
    // A non-null record is compared with the value stored under key in group "qv_Runtime".
    const char* record;  // nullptr: no file written at all
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.fault; }

class FormPosSchreibenTest : public FormPlacementTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(FormPosSchreibenTest, StoresTheRecordUnderTheRightKey)
{
    const WriteCase& c = GetParam();
    // The comma operator sets both coordinates in one statement.
    frm.l = c.l, frm.t = c.t;
    frm.state = c.state;
    frm.tag = QString::fromUtf8(c.tag);
    FormPos_Schreiben(settings, frm, QString::fromUtf8(c.sKey), QString::fromUtf8(c.exeName));
    if (c.record) {
        EXPECT_EQ(storedRecord(QString::fromUtf8(c.key)), QString::fromUtf8(c.record));
    } else {
        EXPECT_FALSE(QFileInfo::exists(iniPath()));
    }
    // Writing reports nothing through the reporter in any row.
    EXPECT_TRUE(reporter.calls.isEmpty());
}

// The window is 3000 x 2000 twips. The sign blank before the first number
// is dropped by the write, as the Windows function drops a value's leading
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Rules, FormPosSchreibenTest,
    ::testing::Values(
        WriteCase{"version not in upper case, or a blank before the version", 1200, 800, WindowState::Normal,
                  "3.0b|frmAllgMeter", "", "qv_Runtime", "frmAllgMeter", "1200, 800, 3000, 2000,3.0B"},
        WriteCase{"a sign blank before a negative number", -100, 0, WindowState::Normal, "3.0|frmAllgMeter", "",
                  "qv_Runtime", "frmAllgMeter", "-100, 0, 3000, 2000,3.0"},
        WriteCase{"a maximized window stored by its numbers", 100, 200, WindowState::Maximized, "3.0|frmAllgMeter",
                  "", "qv_Runtime", "frmAllgMeter", "maximized"},
        WriteCase{"a minimized window stored at all", 100, 200, WindowState::Minimized, "3.0|frmAllgMeter", "",
                  "qv_Runtime", "frmAllgMeter", nullptr},
        WriteCase{"a tag without a version misread, or the group with the exe's folder", 100, 200,
                  WindowState::Normal, "frmMessage", "", "C:\\Programme\\Suite\\qv_Runtime", "frmMessage",
                  "100, 200, 3000, 2000,"},
        WriteCase{"sKey not used as the key, or the drive kept in the group", 100, 200, WindowState::Normal,
                  "frmMessage", "Message-Hinweis", "D:qv_Runtime", "Message-Hinweis", "100, 200, 3000, 2000,"}));

// Only the first bar splits, so "1|a|b" keeps "a|b" as its key; a tag without a bar has an empty
// version. The group is what follows the last backslash, colon or slash.
TEST(PlacementTag, SplitsAtTheFirstBar)
{
    EXPECT_EQ(splitPlacementTag("3.0|frmAllgMeter").version, "3.0");
    EXPECT_EQ(splitPlacementTag("3.0|frmAllgMeter").key, "frmAllgMeter");
    EXPECT_EQ(splitPlacementTag("frm").version, "");
    EXPECT_EQ(splitPlacementTag("frm").key, "frm");
    EXPECT_EQ(splitPlacementTag("1|a|b").key, "a|b");
    EXPECT_EQ(placementGroup("C:\\a\\b:qv_Runtime"), "qv_Runtime");
    EXPECT_EQ(placementGroup("/usr/bin/qv_Runtime"), "qv_Runtime");
}

// ---- reading ---------------------------------------------------------------

struct Expect {
    int l, t, w, h;
    WindowState state;
};

struct ReadCase {
    const char* what;
    const char* record;  // nullptr: no record
    BorderStyle border;
    WindowState startState;
    const char* tag;
    Expect after;
    // Whether the read set the window state and refreshed the window, exactly once each.
    bool stateSetAndRefreshed;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class FormPosLesenTest : public FormPlacementTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FormPosLesenTest, AppliesWhatTheRecordAllows)
{
    const ReadCase& c = GetParam();
    if (c.record)
        storeRecord("frmAllgMeter", QString::fromUtf8(c.record));
    frm.border = c.border;
    frm.state = c.startState;
    frm.tag = QString::fromUtf8(c.tag);

    // An empty sKey makes the key come from the tag, "frmAllgMeter" in every row.
    FormPos_Lesen(settings, frm, "", kExe);

    EXPECT_EQ(frm.l, c.after.l);
    EXPECT_EQ(frm.t, c.after.t);
    EXPECT_EQ(frm.w, c.after.w);
    EXPECT_EQ(frm.h, c.after.h);
    EXPECT_EQ(frm.state, c.after.state);
    EXPECT_EQ(frm.stateSets, c.stateSetAndRefreshed ? 1 : 0);
    EXPECT_EQ(frm.refreshes, c.stateSetAndRefreshed ? 1 : 0);
    EXPECT_TRUE(reporter.calls.isEmpty());
}

constexpr auto N = WindowState::Normal;
constexpr auto M = WindowState::Maximized;
constexpr auto Sizable = BorderStyle::Sizable;
const char* const kTag = "3.0|frmAllgMeter";
// The leading blank is the sign position of the first number, as a read must accept it.
const char* const kRecord = " 1200, 800, 6000, 4000,3.0";

// The window's screen is 28800 x 21600, so left 28300 (28800 - 500) is applied and 28301 is not;
// top 21100 is the limit below, -250 the one above. A wrong version sets nothing at all, while an
// unreachable position still sets the state. 40000 does not fit 16 bits, so only left keeps its
// start value. Val reads the leading number: 1200.5 becomes 1200 while 6000.6 becomes 6001, so
// halves do not round up.
INSTANTIATE_TEST_SUITE_P(
    Rules, FormPosLesenTest,
    ::testing::Values(
        ReadCase{"no record changes nothing", nullptr, Sizable, N, kTag, {100, 200, 3000, 2000, N}, false},
        ReadCase{"sizable window moved and sized", kRecord, Sizable, N, kTag, {1200, 800, 6000, 4000, N}, true},
        ReadCase{"sizable tool window sized too", kRecord, BorderStyle::SizableToolWindow, N, kTag,
                 {1200, 800, 6000, 4000, N}, true},
        ReadCase{"fixed dialog only moved", kRecord, BorderStyle::FixedDialog, N, kTag, {1200, 800, 3000, 2000, N}, true},
        ReadCase{"no border only moved", kRecord, BorderStyle::None, N, kTag, {1200, 800, 3000, 2000, N}, true},
        ReadCase{"other version changes nothing, not even the state", " 1200, 800, 6000, 4000,2.0", Sizable, N, kTag,
                 {100, 200, 3000, 2000, N}, false},
        ReadCase{"version compared without blanks and case", " 1200, 800, 6000, 4000, 3 . 0 b", Sizable, N,
                 "3.0B|frmAllgMeter", {1200, 800, 6000, 4000, N}, true},
        ReadCase{"record without version does not fit a versioned tag", " 1200, 800", Sizable, N, kTag,
                 {100, 200, 3000, 2000, N}, false},
        ReadCase{"record without version fits a tag without one", " 1200, 800", Sizable, N, "frmAllgMeter",
                 {1200, 800, 3000, 2000, N}, true},
        ReadCase{"top above -250 not applied, state still set", " 1200, -300, 6000, 4000,3.0", Sizable, N, kTag,
                 {100, 200, 3000, 2000, N}, true},
        ReadCase{"top -250 still reachable", " 1200, -250, 6000, 4000,3.0", Sizable, N, kTag,
                 {1200, -250, 6000, 4000, N}, true},
        ReadCase{"left beyond screen width - 500", " 28301, 800, 6000, 4000,3.0", Sizable, N, kTag,
                 {100, 200, 3000, 2000, N}, true},
        ReadCase{"left at screen width - 500", " 28300, 800, 6000, 4000,3.0", Sizable, N, kTag,
                 {28300, 800, 6000, 4000, N}, true},
        ReadCase{"top beyond screen height - 500", " 1200, 21101, 6000, 4000,3.0", Sizable, N, kTag,
                 {100, 200, 3000, 2000, N}, true},
        ReadCase{"right edge left of the margin", "-6000, 800, 5499, 4000,3.0", Sizable, N, kTag,
                 {100, 200, 3000, 2000, N}, true},
        ReadCase{"maximized alone", "maximized", Sizable, N, kTag, {100, 200, 3000, 2000, M}, true},
        ReadCase{"maximized in any case, with a position", "MAXIMIZED, 1200, 800, 6000, 4000,3.0", Sizable, N, kTag,
                 {1200, 800, 6000, 4000, M}, true},
        ReadCase{"a maximized window is not moved", kRecord, Sizable, M, kTag, {100, 200, 3000, 2000, M}, true},
        ReadCase{"field too big for 16 bits keeps its start value", " 40000, 800, 6000, 4000,3.0", Sizable, N, kTag,
                 {100, 800, 6000, 4000, N}, true},
        ReadCase{"fields read with Val and rounded", " 1200.5xyz, 800abc, 6000.6, 4000,3.0", Sizable, N, kTag,
                 {1200, 800, 6001, 4000, N}, true}));

// ---- screens of today --------------------------------------------------------

struct AreaCase {
    const char* fault;  // what the row would catch
    // The work areas the window reports, as left, top, width and height in twips.
    std::vector<ScreenArea> areas;
    const char* record;
    int left;  // the record's left, where it is applied
    bool applied;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.fault; }

class FormPosLesenAreasTest : public FormPlacementTest, public ::testing::WithParamInterface<AreaCase> {};

// The window's own screen is 28800 x 21600 twips at (0, 0) in every row,
// and each row decides otherwise than that screen would: only the work
// areas may decide.
TEST_P(FormPosLesenAreasTest, AppliesARecordOnlyWhereAWorkAreaReachesIt)
{
    const AreaCase& c = GetParam();
    storeRecord("frmAllgMeter", QString::fromUtf8(c.record));
    frm.areas = c.areas;
    FormPos_Lesen(settings, frm, "", kExe);
    // Counts the window's moves, so a placement applied without any change of values would still
    // be seen.
    EXPECT_EQ(frm.moves, c.applied ? 1 : 0);
    EXPECT_EQ(frm.l, c.applied ? c.left : 100);
    EXPECT_EQ(frm.stateSets, 1) << "the state is set either way";
}

// kLaptop is smaller than the window's own screen; kDocked lies to its right, from 28800 to 57600.
const ScreenArea kLaptop{0, 0, 19200, 16200};
const ScreenArea kDocked{28800, 0, 28800, 16200};

// Left 32000 lies inside kDocked; 22000 is past kLaptop's 19200 - 500. The panel row's top 500
// lies above an area starting at 1200. With an area starting at 33000, width 1500 gives a right
// edge of 33500, 500 twips inside; width 1499 reaches only 499.
INSTANTIATE_TEST_SUITE_P(
    Screens, FormPosLesenAreasTest,
    ::testing::Values(
        AreaCase{"a second screen's window not restored", {kLaptop, kDocked}, "32000, 800, 6000, 4000,3.0", 32000, true},
        AreaCase{"a screen that is gone (the dock) still counted", {kLaptop}, "22000, 800, 6000, 4000,3.0", 22000, false},
        AreaCase{"a panel above the work area ignored", {{0, 1200, 28800, 15000}}, "1200, 500, 6000, 4000,3.0", 1200,
                 false},
        AreaCase{"a screen left of the primary one not restored", {{-19200, 0, 19200, 16200}, kLaptop},
                 "-10000, 800, 6000, 4000,3.0", -10000, true},
        AreaCase{"the margin measured from the desktop's origin, not the area's", {{33000, 0, 28800, 16200}},
                 "32000, 800, 1500, 4000,3.0", 32000, true},
        AreaCase{"less than the margin inside the area accepted", {{33000, 0, 28800, 16200}},
                 "32000, 800, 1499, 4000,3.0", 32000, false}));

// Catches: a run on the offscreen platform (a headless demo, a test)
// storing where its invisible window sat, which a real desktop would then
// take over; and a record of a real desktop lost by such a run.
TEST_F(FormPlacementTest, NothingIsStoredFromAWindowDrawnOffScreen)
{
    // A window not placed on a real screen writes nothing, not even an empty file.
    frm.realPosition = false;
    FormPos_Schreiben(settings, frm, "", kExe);
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    // Moving that window to -30, -30 still leaves the existing record untouched.
    storeRecord("frmAllgMeter", "1200, 800, 6000, 4000,3.0");
    frm.l = -30, frm.t = -30;
    FormPos_Schreiben(settings, frm, "", kExe);
    EXPECT_EQ(storedRecord("frmAllgMeter"), "1200, 800, 6000, 4000,3.0");
}

TEST_F(FormPlacementTest, LesenUsesSKeyAndNeverWritesAMissingRecord)
{
    // Reading with sKey looks up that key instead of the tag's.
    storeRecord("Message-Hinweis", " 1200, 800, 6000, 4000,3.0");
    FormPos_Lesen(settings, frm, "Message-Hinweis", kExe);
    EXPECT_EQ(frm.l, 1200);
    // A missing record is read without writing one, so the key stays absent.
    FormPos_Lesen(settings, frm, "Message-Other", kExe);
    EXPECT_EQ(storedRecord("Message-Other"), "<none>");
}

TEST_F(FormPlacementTest, WhatIsWrittenIsReadBack)
{
    // Every value is written and then read back by a fresh FakeWindow, so writing and reading must
    // agree on the record's format.
    frm.l = 4321, frm.t = 123, frm.w = 7000, frm.h = 5000;
    FormPos_Schreiben(settings, frm, "", kExe);
    FakeWindow other;
    FormPos_Lesen(settings, other, "", kExe);
    EXPECT_EQ(std::tie(other.l, other.t, other.w, other.h), std::tie(frm.l, frm.t, frm.w, frm.h));
}

}  // namespace
}  // namespace qv::test
