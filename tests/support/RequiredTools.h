#pragma once
// What a test does when a program it needs is not installed (Xvfb, xdotool,
// the AT-SPI bus and pyatspi, gettext): on a developer's machine it is
// skipped, and says what is missing. Under CI (the environment variable CI
// set, as .ci/run does) it fails instead: CI installs every package the
// tests need, so a missing program is a broken set-up, and a skip would
// hide the tests it stops.

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <gtest/gtest.h>

namespace qv::test {

inline bool missingToolsFailTheTest() { return qEnvironmentVariableIsSet("CI"); }

// The programs of `names` that are not on the PATH, each after `prefix`
// ("gettext's msgfmt"), for QV_REQUIRE_TOOLS.
inline QStringList missingPrograms(std::initializer_list<const char*> names, const QString& prefix = {})
{
    QStringList missing;
    for (const char* name : names)
        if (QStandardPaths::findExecutable(QLatin1String(name)).isEmpty())
            missing << prefix + QLatin1String(name);
    return missing;
}

}  // namespace qv::test

// In a test body or SetUp(): ends the test when the list of missing
// programs `missing` is not empty (a skip, or under CI a failure).
#define QV_REQUIRE_TOOLS(missing)                                                                         \
    do {                                                                                                  \
        const QStringList qvMissingTools_ = (missing);                                                    \
        if (!qvMissingTools_.isEmpty()) {                                                                 \
            if (::qv::test::missingToolsFailTheTest())                                                    \
                GTEST_FAIL() << "CI is set, and this is not installed: "                                  \
                             << qPrintable(qvMissingTools_.join(QStringLiteral(", ")));                    \
            GTEST_SKIP() << "needs " << qPrintable(qvMissingTools_.join(QStringLiteral(", ")));           \
        }                                                                                                 \
    } while (false)
