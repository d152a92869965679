// The "ignore and go on" step: which failures it swallows (and logs), and
// which it must let through so that running out of memory is never hidden.

#include "core/IgnoreFailure.h"

#include "LogCapture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcIgnoreTest, "qv.test.ignore")

namespace qv::test {
namespace {

TEST(IgnoreFailure, SwallowsTheStepsFailuresAndSaysSo)
{
    // Turns on debug messages for this category so the line the swallowed failure writes can be
    // captured; the rules are cleared after the loop so later tests get the default filter.
    QLoggingCategory::setFilterRules(QStringLiteral("qv.test.ignore.debug=true"));
    struct Case {
        const char* name;
        std::function<void()> step;
        const char* logged;
    };
    // Each case pairs a throwing step with a piece of its single log line: an AutomationError
    // shows its number, a colon and its text ("53: no clip"), a standard exception its what()
    // text.
    const Case cases[] = {
        {"automation error", [] { throw AutomationError(vberr::FileNotFound, QStringLiteral("no clip")); }, "53: no clip"},
        {"standard exception", [] { throw std::runtime_error("no window"); }, "no window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, so the count of one checks only this case's message.
        LogCapture log;
        EXPECT_FALSE(ignoreFailure(lcIgnoreTest, "placing the window", c.step));
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_TRUE(log.messages.front().text.contains(QLatin1String("placing the window")));
        EXPECT_TRUE(log.messages.front().text.contains(QLatin1String(c.logged))) << qPrintable(log.messages.front().text);
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(IgnoreFailure, ReportsAStepThatRanThrough)
{
    int runs = 0;
    // A step that returns normally makes the call answer true, and it runs exactly once.
    EXPECT_TRUE(ignoreFailure(lcIgnoreTest, "counting", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(IgnoreFailure, LetsOutOfMemoryAndForeignThrowsThrough)
{
    // Out of memory and a thrown non-exception type must come out of the call unchanged.
    EXPECT_THROW(ignoreFailure(lcIgnoreTest, "allocating", [] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_THROW(ignoreFailure(lcIgnoreTest, "throwing a number", [] { throw 42; }), int);
}

}  // namespace
}  // namespace qv::test
