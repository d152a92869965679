/*
 * Sends each registry call to one of two back ends built once in the constructor: RegistrySystem
 * over the store, or RegistryGlobal over the settings file and message box. Each method decides by
 * isOptionRoot alone, so any root of 0 or more counts as an option root, including ones the suite
 * does not define, and the chosen back end's result is returned unchanged.
 */
#include "registry/Registry.h"

#include "registry/RegistryRoots.h"

namespace qv::registry {

Registry::Registry(RegistryStore& store, Settings& settings, MessageBox& messageBox, RegistryGlobal::Translator translate)
    : system_(store), global_(settings, messageBox, std::move(translate))
{
}

bool Registry::Registry_GetKeys(std::int32_t eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys)
{
    // Listing keys under an option root shows the developer message box and gives False; lAnzKeys
    // and sKeys are left untouched.
    if (isOptionRoot(eHKey))
        return global_.notSupported();
    return system_.Registry_GetKeys(eHKey, sPfad, sKeys, lAnzKeys);
}

bool Registry::Registry_DeleteKey(std::int32_t eHKey, QString& sKeyName)
{
    if (isOptionRoot(eHKey))
        return global_.notSupported();
    // sKeyName is passed on by reference, so the caller's variable comes back with its blanks
    // removed.
    return system_.Registry_DeleteKey(eHKey, sKeyName);
}

QString Registry::Registry_GetEntry(std::int32_t eHKey, const QString& sPfad, const QString& EntryName, const QString& sDefault)
{
    if (isOptionRoot(eHKey))
        return global_.Registry_GetEntry(eHKey, sPfad, EntryName, sDefault);
    return system_.Registry_GetEntry(eHKey, sPfad, EntryName, sDefault);
}

bool Registry::Registry_SetEntry(std::int32_t eHKey, QString& sPfad, QString& EntryName, const QString& vValue)
{
    // Option roots are passed through as well: root 0 fails nameCheck, and the store refuses roots
    // 1 and 2.
    return system_.Registry_SetEntry(eHKey, sPfad, EntryName, vValue);
}

bool Registry::Registry_CreateKey(std::int32_t eHKey, const QString& sNewKeyName)
{
    return system_.Registry_CreateKey(eHKey, sNewKeyName);
}

bool Registry::Registry_GetEntries(std::int32_t eHKey, const QString& sPfad, QStringList& Entries, QStringList& Values,
                                   std::int32_t& AnzEntries)
{
    // Fails quietly, with no message box, and still sets AnzEntries to 0.
    if (isOptionRoot(eHKey)) {
        AnzEntries = 0;
        return false;
    }
    return system_.Registry_GetEntries(eHKey, sPfad, Entries, Values, AnzEntries);
}

bool Registry::Registry_DeleteEntry(std::int32_t eHKey, const QString& sKeyName, const QString& EntryName)
{
    return system_.Registry_DeleteEntry(eHKey, sKeyName, EntryName);
}

}  // namespace qv::registry
