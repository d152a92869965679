#pragma once
// The registry as the registry settings see it: keys below numbered roots,
// opened with an access right, enumerated by index, and string values.
// A store keeps no key open between calls; a key "handle" is the root and
// the path it was opened with.
//
// Key paths are levels separated by "\"; the empty path is the root itself.
// Key and value names are compared case-insensitively. The value name ""
// is the key's unnamed default value.

#include <QString>

#include <cstdint>

namespace qv::registry {

// The right a key is opened with; a store may refuse an operation the key
// was not opened for.
enum class RegAccess { EnumerateSubKeys, QueryValue, SetValue, CreateSubKey, AllAccess };

enum class RegStatus {
    Ok,
    NotFound,      // no such key or value
    NoMoreItems,   // an enumeration index past the last item
    Refused,       // the store does not take it: an unknown root, a bad name, a key with subkeys
    StoreFailure,  // the store cannot be used (unreadable, damaged, busy too long); see lastFailure()
};

struct RegKey {
    std::int32_t root = 0;
    QString path;
    RegAccess access = RegAccess::QueryValue;
    bool isOpen = false;
};

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // Opens root\path; NotFound when the key does not exist.
    virtual RegStatus openKey(std::int32_t root, const QString& path, RegAccess access, RegKey& key) = 0;
    // The name of the subkey with that index (in a fixed order).
    virtual RegStatus enumKey(const RegKey& key, int index, QString& name) = 0;
    // The name and data of the value with that index (in a fixed order).
    virtual RegStatus enumValue(const RegKey& key, int index, QString& name, QString& data) = 0;
    virtual RegStatus queryValue(const RegKey& key, const QString& name, QString& data) = 0;
    // Creates or replaces a string value; the data is kept whole.
    virtual RegStatus setValue(const RegKey& key, const QString& name, const QString& data) = 0;
    // Creates the subkey `name` of `parent`; one that exists already is Ok.
    virtual RegStatus createKey(const RegKey& parent, const QString& name) = 0;
    // Deletes root\path with its values; Refused while it has subkeys.
    virtual RegStatus deleteKey(std::int32_t root, const QString& path) = 0;
    virtual RegStatus deleteValue(const RegKey& key, const QString& name) = 0;
    virtual void closeKey(RegKey& key) = 0;

    // Why the last StoreFailure happened (for the trace).
    virtual QString lastFailure() const = 0;
};

}  // namespace qv::registry
