#pragma once
// The registry as the registry settings see it: keys below numbered roots,
// opened with an access right, listed, and string values.
// A store keeps no key open between calls; a key "handle" is the root and
// the path it was opened with.
//
// Key paths are levels separated by "\"; the empty path is the root itself.
// Key and value names are compared case-insensitively. The value name ""
// is the key's unnamed default value.
//
// A path has at most kMaxKeyDepth levels. Every client may write paths, and
// the cost of a path grows with its depth (its text, the walk over it); the
// Windows registry stops near the same depth. A store refuses deeper paths.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qv::registry {

inline constexpr int kMaxKeyDepth = 512;

// The right a key is opened with; a store may refuse an operation the key
// was not opened for.
enum class RegAccess { EnumerateSubKeys, QueryValue, SetValue, CreateSubKey, AllAccess };

enum class RegStatus {
    Ok,
    NotFound,      // no such key or value
    Refused,       // the store does not take it: an unknown root, a bad name, a path too deep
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
    // The names of all subkeys, in a fixed order, read at once: a listing
    // costs one read of the store, not one per subkey.
    virtual RegStatus listKeys(const RegKey& key, QStringList& names) = 0;
    // The names and data of all values, in a fixed order, read at once.
    virtual RegStatus listValues(const RegKey& key, QStringList& names, QStringList& data) = 0;
    virtual RegStatus queryValue(const RegKey& key, const QString& name, QString& data) = 0;
    // Creates or replaces a string value; the data is kept whole.
    virtual RegStatus setValue(const RegKey& key, const QString& name, const QString& data) = 0;
    // Creates the subkey `name` of `parent`; one that exists already is Ok.
    virtual RegStatus createKey(const RegKey& parent, const QString& name) = 0;
    // Deletes root\path with its values and every key and value below it,
    // all or nothing, however deep the tree (also one built before the depth
    // limit); the root itself is Refused.
    virtual RegStatus deleteTree(std::int32_t root, const QString& path) = 0;
    virtual RegStatus deleteValue(const RegKey& key, const QString& name) = 0;
    virtual void closeKey(RegKey& key) = 0;

    // Why the last StoreFailure happened (for the trace).
    virtual QString lastFailure() const = 0;
};

}  // namespace qv::registry
