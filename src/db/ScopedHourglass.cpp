/*
 * Shows the wait cursor while the object lives, but only in a GUI application; shown_ records
 * whether a restore is owed.
 */
#include "db/ScopedHourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace qv::db {

ScopedHourglass::ScopedHourglass()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

ScopedHourglass::~ScopedHourglass()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace qv::db
