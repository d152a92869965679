/*
 * Holds the one process-wide state instance and reads the server's executable name.
 */
#include "core/ProcessState.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qv {

ProcessState& processState()
{
    // Made on the first call; every later call gets the same object.
    static ProcessState state;
    return state;
}

QString serverExeName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace qv
