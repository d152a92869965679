#pragma once
// The registry operations of qv_Misc: Registry_GetKeys, Registry_DeleteKey
// and Registry_GetEntry choose by the root's sign between the platform
// roots (RegistrySystem) and the option roots (RegistryGlobal); the other
// four always work on the platform roots, where an option root fails.

#include "registry/RegistryGlobal.h"
#include "registry/RegistrySystem.h"

namespace qv::registry {

class Registry {
public:
    Registry(RegistryStore& store, Settings& settings, MessageBox& messageBox, RegistryGlobal::Translator translate = {});

    bool Registry_GetKeys(std::int32_t eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys);
    bool Registry_DeleteKey(std::int32_t eHKey, QString& sKeyName);
    QString Registry_GetEntry(std::int32_t eHKey, const QString& sPfad, const QString& EntryName, const QString& sDefault);
    bool Registry_SetEntry(std::int32_t eHKey, QString& sPfad, QString& EntryName, const QString& vValue);
    bool Registry_CreateKey(std::int32_t eHKey, const QString& sNewKeyName);
    // With an option root: False and AnzEntries 0.
    bool Registry_GetEntries(std::int32_t eHKey, const QString& sPfad, QStringList& Entries, QStringList& Values,
                             std::int32_t& AnzEntries);
    bool Registry_DeleteEntry(std::int32_t eHKey, const QString& sKeyName, const QString& EntryName);

private:
    RegistrySystem system_;
    RegistryGlobal global_;
};

}  // namespace qv::registry
