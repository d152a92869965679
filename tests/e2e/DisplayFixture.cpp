/*
 * Brackets the private bus with the test's display: the display starts first and stops last,
 * accessibility joins once the bus address exists, and the server's environment gets the display's
 * variables plus an optional locale.
 */
#include "DisplayFixture.h"

#include "support/RequiredTools.h"

#include <cstdio>

void DisplayFixture::SetUp()
{
    QV_REQUIRE_TOOLS(XvfbDisplay::missingTools(accessibility_, display_.desktop()));
    ASSERT_TRUE(display_.start());
    BusFixture::SetUp();
    if (accessibility_) {
        // Needs address_, which BusFixture::SetUp has just set.
        ASSERT_TRUE(display_.startAccessibility(address_));
    }
}

void DisplayFixture::TearDown()
{
    if (HasFailure())
        std::fprintf(stderr, "%s\n", qPrintable(display_.report()));
    BusFixture::TearDown();
    display_.stop();
}

void DisplayFixture::prepareServerEnvironment(QProcessEnvironment& e)
{
    display_.prepareServerEnvironment(e, accessibility_);
    if (!locale_.isEmpty()) {
        e.insert(QStringLiteral("LANG"), locale_);
        e.insert(QStringLiteral("LC_ALL"), locale_);
        // LANGUAGE is dropped so it cannot take precedence over the forced locale.
        e.remove(QStringLiteral("LANGUAGE"));
    }
}
