// StrReplaceIn (both comparison modes, the cases a naive replace gets
// wrong) and FensterNachVorn against a recording window system.

#include "util/Funktionen32.h"

#include "core/WindowOwner.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

// One row of the StrReplaceIn table: the label PrintTo shows, the input text, what to search for,
// what to put in its place, the comparison mode and the text expected afterwards. By the rows,
// mode 0 compares exactly, mode 1 ignores case, and any other mode such as 2 or -1 leaves the text
// as it was.
struct ReplaceCase {
    const char* what;
    const char* text;
    const char* search;
    const char* replacement;
    std::int32_t compare;
    const char* expected;
};

// gtest finds this overload by argument lookup when it prints a parameter, so a failing row is
// named by its label rather than by its raw pointer fields.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.what; }

class StrReplaceInTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(StrReplaceInTest, ReplacesInPlace)
{
    const ReplaceCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    // StrReplaceIn changes text through its reference; the check reads the variable afterwards,
    // not a return value.
    StrReplaceIn(text, QString::fromUtf8(c.search), QString::fromUtf8(c.replacement), c.compare);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
}

// Trace of "replacement holding the search": in "aXa" each "a" becomes "aa", giving "aaXaa". A
// replace that scanned its own inserted text again would keep growing the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrReplaceInTest,
    ::testing::Values(ReplaceCase{"every occurrence", "a-b-c", "-", "+", 0, "a+b+c"},
                      ReplaceCase{"exact comparison keeps other case", "Rot rot ROT", "rot", "grün", 0, "Rot grün ROT"},
                      ReplaceCase{"text comparison ignores case", "Rot rot ROT", "rot", "grün", 1, "grün grün grün"},
                      ReplaceCase{"text comparison folds umlauts", "ÄRGER ärger", "ärger", "x", 1, "x x"},
                      ReplaceCase{"replacement holding the search", "aXa", "a", "aa", 0, "aaXaa"},
                      ReplaceCase{"replacement by nothing", "a--b", "-", "", 0, "ab"},
                      ReplaceCase{"empty search changes nothing", "abc", "", "x", 0, "abc"},
                      ReplaceCase{"empty text stays empty", "", "a", "b", 0, ""},
                      ReplaceCase{"invalid mode keeps the text", "abc", "b", "x", 2, "abc"},
                      ReplaceCase{"negative mode keeps the text", "abc", "b", "x", -1, "abc"}));

// Records every call and keeps the owners like a window system would.
class RecordingWindows : public WindowOwner {
public:
    // Logs the query, then returns the stored owner. std::map::operator[] inserts and returns 0
    // for a window that was never given an owner.
    std::int32_t owner(std::int32_t hWnd) override
    {
        calls << QString("owner %1").arg(hWnd);
        return owners[hWnd];
    }
    void setOwner(std::int32_t hWnd, std::int32_t hWndOwner) override
    {
        calls << QString("setOwner %1 %2").arg(hWnd).arg(hWndOwner);
        owners[hWnd] = hWndOwner;
    }
    void bringToForeground(std::int32_t hWnd) override
    {
        // Logs the owner the window has at the moment it comes forward, so the order of setOwner
        // and bringToForeground shows in calls.
        calls << QString("front %1 under %2").arg(hWnd).arg(owners[hWnd]);
    }
    // Window handle to owner handle. The test seeds it, and setOwner keeps it current.
    std::map<std::int32_t, std::int32_t> owners;
    QStringList calls;
};

// Catches a window brought forward before it has the new owner, or left
// with the client's window as its owner afterwards.
TEST(FensterNachVorn, ForegroundUnderTheNewOwnerThenTheFormerOwnerBack)
{
    RecordingWindows windows;
    // Window 7 starts out owned by 3, so the test can see that FensterNachVorn restores 3 after
    // borrowing 42 as the owner.
    windows.owners[7] = 3;
    FensterNachVorn(windows, 42, 7);
    // Expected order: read the old owner, set 42, bring 7 forward while 42 owns it, then put 3
    // back.
    EXPECT_EQ(windows.calls, (QStringList{"owner 7", "setOwner 7 42", "front 7 under 42", "setOwner 7 3"}));
    EXPECT_EQ(windows.owners[7], 3);
}

}  // namespace
}  // namespace qv
