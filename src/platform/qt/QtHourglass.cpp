/*
 * Sets and clears Qt's override cursor, checking each time that the application object is a
 * QGuiApplication so processes without one skip every call.
 */
#include "platform/qt/QtHourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace qv::platform {

namespace {

bool isGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void QtHourglass::show()
{
    if (isGuiApplication())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtHourglass::restore()
{
    if (isGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

void QtHourglass::resetMousePointer()
{
    if (!isGuiApplication())
        return;
    // Override cursors stack, so this loop undoes any number of nested show calls.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace qv::platform
