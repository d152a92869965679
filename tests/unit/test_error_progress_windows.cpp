// Hiding the progress windows around an error message: only visible, live
// windows come back; failures while hiding are passed over; a window gone
// while the message was open is skipped; a failing show does not keep the
// others hidden.

#include "errors/HiddenProgressWindows.h"

#include "ErrorTestSupport.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(ErrorProgressWindows, VisibleComeBackHiddenStayHidden)
{
    QStringList log;
    auto a = std::make_shared<FakeProgressWindow>("a", true, &log);
    auto b = std::make_shared<FakeProgressWindow>("b", false, &log);
    auto c = std::make_shared<FakeProgressWindow>("c", true, &log);
    FakeProgressWindows reg;
    reg.entries = {a, b, c};

    {
        errors::HiddenProgressWindows hidden(&reg);
        EXPECT_FALSE(a->visible);
        EXPECT_FALSE(b->visible);
        EXPECT_FALSE(c->visible);
        hidden.restore();
    }
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(c->visible);
    // Registry order; every entry is hidden, only the visible ones shown;
    // the destructor after restore() shows nothing twice.
    EXPECT_EQ(log, QStringList({"hide a", "hide b", "hide c", "show a", "show c"}));
}

TEST(ErrorProgressWindows, EntryWithoutWindowAndFailingEntriesArePassedOver)
{
    QStringList log;
    auto gone = std::make_shared<FakeProgressWindow>("gone", true, &log);
    auto unreadable = std::make_shared<FakeProgressWindow>("unreadable", true, &log);
    unreadable->failRead = true;
    auto stubborn = std::make_shared<FakeProgressWindow>("stubborn", true, &log);
    stubborn->failHide = true;
    auto last = std::make_shared<FakeProgressWindow>("last", true, &log);
    FakeProgressWindows reg;
    reg.entries = {gone, unreadable, stubborn, last};
    gone.reset();

    errors::HiddenProgressWindows hidden(&reg);
    EXPECT_FALSE(last->visible);
    EXPECT_TRUE(unreadable->visible);  // its visibility could not be read: left alone
    hidden.restore();
    EXPECT_TRUE(last->visible);
    EXPECT_TRUE(stubborn->visible);
    EXPECT_EQ(log, QStringList({"hide last", "show stubborn", "show last"}));
}

TEST(ErrorProgressWindows, WindowReleasedWhileTheMessageIsOpenIsSkipped)
{
    QStringList log;
    auto first = std::make_shared<FakeProgressWindow>("first", true, &log);
    auto second = std::make_shared<FakeProgressWindow>("second", true, &log);
    FakeProgressWindows reg;
    reg.entries = {first, second};

    errors::HiddenProgressWindows hidden(&reg);
    first.reset();  // another client releases its meter during the box
    reg.entries.erase(reg.entries.begin());
    hidden.restore();
    EXPECT_TRUE(second->visible);
    EXPECT_EQ(log, QStringList({"hide first", "hide second", "show second"}));
}

TEST(ErrorProgressWindows, FailingShowIsReportedAfterTheOthersAreShown)
{
    QStringList log;
    auto a = std::make_shared<FakeProgressWindow>("a", true, &log);
    auto b = std::make_shared<FakeProgressWindow>("b", true, &log);
    FakeProgressWindows reg;
    reg.entries = {a, b};

    errors::HiddenProgressWindows hidden(&reg);
    a->failShow = true;
    EXPECT_THROW(hidden.restore(), AutomationError);
    EXPECT_TRUE(b->visible);

    // Once only: a second restore (the destructor's) neither reports the
    // failure again nor shows anything twice.
    a->failShow = false;
    hidden.restore();
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(log, QStringList({"hide a", "hide b", "show b"}));
}

TEST(ErrorProgressWindows, DestructorShowsThemAgainWhenRestoreWasNotReached)
{
    QStringList log;
    auto a = std::make_shared<FakeProgressWindow>("a", true, &log);
    FakeProgressWindows reg;
    reg.entries = {a};
    {
        errors::HiddenProgressWindows hidden(&reg);
        EXPECT_FALSE(a->visible);
    }
    EXPECT_TRUE(a->visible);
}

}  // namespace
}  // namespace qv::test
