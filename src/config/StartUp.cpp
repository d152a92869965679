/*
 * Fills the web-address table from group GLOBAL\WWW, reading each key with an empty-text default,
 * which Vestwin_Eintrag gives back for a missing key without writing it.
 */
#include "config/StartUp.h"

#include "config/Settings.h"
#include "core/ProcessState.h"

namespace qv {

void runStartUp(Settings& settings, ProcessState& state)
{
    const QString group = QStringLiteral("GLOBAL") + QStringLiteral("\\WWW");
    // Index = enumWWW_Contact value. The key of QV_WWW_CONTACTS is "Contact".
    static const char* const keys[] = {"Info", "Service", "Learning", "Contact", "Order", "Homepage", "16Bit"};
    // Table slots run from 1 to 7, and slot i takes keys[i - 1], so slot 0 is never written.
    for (int i = 1; i <= 7; ++i)
        state.gsWWW[static_cast<std::size_t>(i)] =
            settings.Vestwin_Eintrag(group, QLatin1String(keys[i - 1]), Variant::string(QString())).toText();
}

}  // namespace qv
