#include "DisplayFixture.h"

void DisplayFixture::SetUp()
{
    if (const QStringList missing = XvfbDisplay::missingTools(accessibility_); !missing.isEmpty())
        GTEST_SKIP() << "needs " << qPrintable(missing.join(QStringLiteral(", ")));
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
