#pragma once
// One QApplication (offscreen) for the tests that need widgets; it lives as
// long as the test process. Every such test asserts it, so that a test
// that made a QCoreApplication first fails them all loudly instead of
// having them skipped.

#include <QApplication>

#include <gtest/gtest.h>

namespace qv::test {

inline ::testing::AssertionResult ensureWidgetsApplication()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qv_integration_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "another test made a QCoreApplication without widgets";
}

}  // namespace qv::test
