#pragma once
// A helper program an integration test starts as a second process (a
// settings writer, a database locker, a trace writer): the file named by
// its environment variable (ctest sets each), else the one of that name
// beside the test binary.

#include "config/SettingsPlaces.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

class HelperProgram {
public:
    HelperProgram(const char* variable, const char* fileName) : variable_(variable)
    {
        const QString fromEnv = qEnvironmentVariable(variable);
        path_ = fromEnv.isEmpty() ? programDirectory() + QLatin1Char('/') + QLatin1String(fileName) : fromEnv;
    }

    const QString& path() const { return path_; }

    // For a test's SetUp: ASSERT_TRUE(helper.isRunnable()) names where it
    // was looked for when it is not there.
    ::testing::AssertionResult isRunnable() const
    {
        if (QFileInfo(path_).isExecutable())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "helper not found: " << path_.toStdString() << " (set " << variable_ << ")";
    }

private:
    const char* variable_;
    QString path_;
};

}  // namespace qv::test
