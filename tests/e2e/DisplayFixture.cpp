#include "DisplayFixture.h"

#include "support/RequiredTools.h"

void DisplayFixture::SetUp()
{
    QV_REQUIRE_TOOLS(XvfbDisplay::missingTools(accessibility_));
    ASSERT_TRUE(display_.start());
    BusFixture::SetUp();
    if (accessibility_) {
        ASSERT_TRUE(display_.startAccessibility(address_));
    }
}

void DisplayFixture::TearDown()
{
    BusFixture::TearDown();
    display_.stop();
}

void DisplayFixture::prepareServerEnvironment(QProcessEnvironment& e)
{
    display_.prepareServerEnvironment(e, accessibility_);
    if (!locale_.isEmpty()) {
        e.insert(QStringLiteral("LANG"), locale_);
        e.insert(QStringLiteral("LC_ALL"), locale_);
        e.remove(QStringLiteral("LANGUAGE"));
    }
}
