/*
 * Serves the option roots: value reads go through the settings file, and unsupported operations
 * are answered with a message box.
 */
#include "registry/RegistryGlobal.h"

#include "config/Settings.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "registry/RegistryRoots.h"

namespace qv::registry {

RegistryGlobal::RegistryGlobal(Settings& settings, MessageBox& messageBox, Translator translate)
    : settings_(settings), messageBox_(messageBox), translate_(std::move(translate))
{
}

QString RegistryGlobal::Registry_GetEntry(std::int32_t eHKey, const QString& sPfad, const QString& EntryName,
                                          const QString& sDefault)
{
    // The group is also empty for the user root with an empty sPfad, which then gives sDefault as
    // well.
    const QString group = optionGroup(eHKey, sPfad);
    if (group.isEmpty())
        return sDefault;
    return settings_.Vestwin_Eintrag(group, EntryName, Variant::string(sDefault)).toText();
}

bool RegistryGlobal::notSupported()
{
    // Without a translator, both texts are shown as written.
    const auto tr = [this](const QString& text) { return translate_ ? translate_(text) : text; };
    messageBox_.show(tr(QStringLiteral("Diese Funktion ist noch nicht Funktionsfähig....   ")),
                     tr(QStringLiteral("An den Entwickler...")), mb::Critical);
    return false;
}

}  // namespace qv::registry
