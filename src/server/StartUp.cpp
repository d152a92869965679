#include "server/StartUp.h"

#include "config/Settings.h"
#include "config/SettingsPlaces.h"
#include "server/ProcessState.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

void runStartUp(Settings& settings, ProcessState& state)
{
    const QString group = QStringLiteral("GLOBAL") + QStringLiteral("\\WWW");
    // Index = enumWWW_Contact value. The key of QV_WWW_CONTACTS is "Contact".
    static const char* const keys[] = {"Info", "Service", "Learning", "Contact", "Order", "Homepage", "16Bit"};
    for (int i = 1; i <= 7; ++i)
        state.gsWWW[static_cast<std::size_t>(i)] =
            settings.Vestwin_Eintrag(group, QLatin1String(keys[i - 1]), Variant::string(QString())).toText();
}

bool bIstEntwicklung(ProcessState& state)
{
    if (state.devModeChecked)
        return state.devModeFlag;
    // Any failure to look (missing file, no access) means "not development".
    state.devModeFlag = QFileInfo::exists(QDir(systemRoot()).filePath(QStringLiteral("Vestwin32.lic")));
    state.devModeChecked = true;
    return state.devModeFlag;
}

}  // namespace qv
