/*
 * Checks once per process for the development marker file at the system root, caching the answer
 * in ProcessState.
 */
#include "config/DevelopmentMode.h"

#include "config/SettingsPlaces.h"
#include "core/ProcessState.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

bool bIstEntwicklung(ProcessState& state)
{
    if (state.devModeChecked)
        return state.devModeFlag;
    state.devModeFlag = QFileInfo::exists(QDir(systemRoot()).filePath(QStringLiteral("Vestwin32.lic")));
    state.devModeChecked = true;
    return state.devModeFlag;
}

}  // namespace qv
