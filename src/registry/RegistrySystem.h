#pragma once
// The module modRegistrySystem: the seven registry operations on the
// platform roots, over a RegistryStore.
//
// Failure style: trace and return the failure value. No operation shows a
// message; a key or value that is not there, a refused name and a store
// that cannot be used all give False, the default text or a count of 0. A
// store that cannot be used (damaged, unreadable, busy for too long) also
// writes one warning of "qv.registry", which reaches the trace log.
//
// Reads give a value up to its first NUL. Registry_GetEntry reads with a
// buffer of 255 characters: a longer value gives the default, as the
// platform's fixed-size read did; Registry_GetEntries reads any length.

#include "registry/RegistryStore.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qv::registry {

class RegistrySystem {
public:
    static constexpr int kNameBuffer = 255;   // characters of a subkey name
    static constexpr int kValueBuffer = 255;  // characters of a value read by Registry_GetEntry

    explicit RegistrySystem(RegistryStore& store) : store_(store) {}

    // Lists the subkeys of sPfad (no blanks removed; empty: the root's).
    // sKeys becomes exactly the names found; with none it stays as it was.
    // A key that cannot be opened gives True with lAnzKeys 0; a store that
    // cannot be used and a failing listing give False (sKeys as it was).
    bool Registry_GetKeys(std::int32_t eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys);
    // Deletes sKeyName (blanks removed in the caller's variable) with all
    // keys below it, all or nothing; True exactly when it was deleted.
    bool Registry_DeleteKey(std::int32_t eHKey, QString& sKeyName);
    // The value EntryName of sPfad ("" or "(Standard)": the key's default
    // value), or sDefault.
    QString Registry_GetEntry(std::int32_t eHKey, QString sPfad, QString EntryName, const QString& sDefault);
    // Writes a string value, creating the key path when it is missing. An
    // empty EntryName becomes "(Standard)"; blanks are removed from sPfad
    // and EntryName, both in the caller's variables.
    bool Registry_SetEntry(std::int32_t eHKey, QString& sPfad, QString& EntryName, const QString& vValue);
    // Creates every level of the path (up to the first empty level); True
    // when the last level was created or existed. A path of more levels
    // than kMaxKeyDepth creates nothing and gives False.
    bool Registry_CreateKey(std::int32_t eHKey, const QString& sNewKeyName);
    // Lists the values of sPfad; Entries and Values become exactly the names
    // and data found, with none they stay as they were.
    bool Registry_GetEntries(std::int32_t eHKey, QString sPfad, QStringList& Entries, QStringList& Values,
                             std::int32_t& AnzEntries);
    // Deletes one value (no blanks removed).
    bool Registry_DeleteEntry(std::int32_t eHKey, const QString& sKeyName, const QString& EntryName);

private:
    // True when the status is Ok; a StoreFailure is traced for `operation`.
    bool succeeded(RegStatus status, const char* operation) const;
    bool createLevel(std::int32_t eHKey, QString parentPath, QString level);
    QString readValue(const RegKey& key, const QString& name, const QString& sDefault) const;

    RegistryStore& store_;
};

}  // namespace qv::registry
