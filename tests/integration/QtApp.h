#pragma once
// One QApplication (offscreen) for the tests that need widgets; it lives as
// long as the test process.

#include <QApplication>

namespace qv::test {

inline bool ensureWidgetsApplication()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qv_integration_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace qv::test
