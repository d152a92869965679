#include "registry/RegistrySystem.h"

#include "registry/RegistryLog.h"
#include "registry/RegistryNames.h"

#include <memory>
#include <utility>

namespace qv::registry {

namespace {

// An opened key, closed when it goes out of scope: no key stays open past
// the call, whichever way the operation ends.
class OpenedKey {
public:
    OpenedKey(RegistryStore& store, std::int32_t root, const QString& path, RegAccess access)
        : store_(store), status_(store.openKey(root, path, access, key_))
    {
    }
    ~OpenedKey()
    {
        if (key_.isOpen)
            store_.closeKey(key_);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

    RegStatus status() const { return status_; }
    const RegKey& key() const { return key_; }

private:
    RegistryStore& store_;
    RegKey key_;
    RegStatus status_;
};

// Appends at index `count`: the array is resized to exactly count + 1
// elements, keeping what it held below that index.
void storeAt(QStringList& array, std::int32_t count, const QString& item)
{
    array.resize(count + 1);
    array[count] = item;
}

}  // namespace

bool RegistrySystem::succeeded(RegStatus status, const char* operation) const
{
    if (status == RegStatus::StoreFailure)
        qCWarning(lcRegistry, "modRegistrySystem.%s: %s", operation, qUtf8Printable(store_.lastFailure()));
    return status == RegStatus::Ok;
}

bool RegistrySystem::Registry_GetKeys(std::int32_t eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys)
{
    lAnzKeys = 0;
    OpenedKey key(store_, eHKey, sPfad, RegAccess::EnumerateSubKeys);
    // A key that is not there has no subkeys; a store that cannot be read
    // is an error of the listing.
    if (!succeeded(key.status(), "Registry_GetKeys"))
        return key.status() != RegStatus::StoreFailure;
    QStringList names;
    if (!succeeded(store_.listKeys(key.key(), names), "Registry_GetKeys"))
        return false;
    for (const QString& name : std::as_const(names)) {
        storeAt(sKeys, lAnzKeys, upToFirstNul(name).left(kNameBuffer));
        ++lAnzKeys;
    }
    return true;
}

// The store deletes the whole tree in one step: a walk here would take one
// stack frame or one store call per level, and a client can build a path as
// deep as the store takes.
bool RegistrySystem::Registry_DeleteKey(std::int32_t eHKey, QString& sKeyName)
{
    QString same = sKeyName;
    if (!nameCheck(eHKey, sKeyName, same))
        return false;
    {
        OpenedKey key(store_, eHKey, sKeyName, RegAccess::EnumerateSubKeys);
        if (!succeeded(key.status(), "Registry_DeleteKey"))
            return false;
    }
    return succeeded(store_.deleteTree(eHKey, sKeyName), "Registry_DeleteKey");
}

QString RegistrySystem::Registry_GetEntry(std::int32_t eHKey, QString sPfad, QString EntryName, const QString& sDefault)
{
    if (EntryName.isEmpty())
        EntryName = kStandard;
    if (!nameCheck(eHKey, sPfad, EntryName))
        return sDefault;
    OpenedKey key(store_, eHKey, sPfad, RegAccess::QueryValue);
    if (!succeeded(key.status(), "Registry_GetEntry"))
        return sDefault;
    return readValue(key.key(), EntryName == kStandard ? QString() : EntryName, sDefault);
}

QString RegistrySystem::readValue(const RegKey& key, const QString& name, const QString& sDefault) const
{
    QString data;
    if (!succeeded(store_.queryValue(key, name, data), "Registry_GetEntry"))
        return sDefault;
    // The platform read into a fixed buffer and failed on a longer value.
    if (data.size() > kValueBuffer)
        return sDefault;
    return upToFirstNul(data);
}

bool RegistrySystem::Registry_SetEntry(std::int32_t eHKey, QString& sPfad, QString& EntryName, const QString& vValue)
{
    if (EntryName.isEmpty())
        EntryName = kStandard;
    if (!nameCheck(eHKey, sPfad, EntryName))
        return false;
    auto key = std::make_unique<OpenedKey>(store_, eHKey, sPfad, RegAccess::SetValue);
    if (!succeeded(key->status(), "Registry_SetEntry")) {
        if (key->status() == RegStatus::StoreFailure || !Registry_CreateKey(eHKey, sPfad))
            return false;
        key = std::make_unique<OpenedKey>(store_, eHKey, sPfad, RegAccess::SetValue);
        if (!succeeded(key->status(), "Registry_SetEntry"))
            return false;
    }
    const QString name = EntryName == kStandard ? QString() : EntryName;
    return succeeded(store_.setValue(key->key(), name, vValue), "Registry_SetEntry");
}

bool RegistrySystem::Registry_CreateKey(std::int32_t eHKey, const QString& sNewKeyName)
{
    const QStringList levels = newKeyLevels(sNewKeyName, kMaxKeyDepth + 1);
    // Refused before anything is created: the store would take the first
    // kMaxKeyDepth levels and refuse only the rest.
    if (levels.size() > kMaxKeyDepth)
        return false;
    bool created = false;
    QString done;  // grows by one level per turn: the path is built once
    for (const QString& level : levels) {
        created = createLevel(eHKey, done, level);
        if (!done.isEmpty())
            done += QLatin1Char('\\');
        done += trimBlanks(level);
    }
    return created;
}

// One level below its parent (the root itself for the first level).
bool RegistrySystem::createLevel(std::int32_t eHKey, QString parentPath, QString level)
{
    const bool first = parentPath.isEmpty();
    QString checkedParent = first ? level : parentPath;
    if (!nameCheck(eHKey, checkedParent, level))
        return false;
    OpenedKey parent(store_, eHKey, first ? QString() : checkedParent, RegAccess::CreateSubKey);
    if (!succeeded(parent.status(), "Registry_CreateKey"))
        return false;
    return succeeded(store_.createKey(parent.key(), level), "Registry_CreateKey");
}

bool RegistrySystem::Registry_GetEntries(std::int32_t eHKey, QString sPfad, QStringList& Entries, QStringList& Values,
                                         std::int32_t& AnzEntries)
{
    QString same = sPfad;
    if (!nameCheck(eHKey, sPfad, same))
        return false;
    AnzEntries = 0;
    OpenedKey key(store_, eHKey, sPfad, RegAccess::QueryValue);
    if (!succeeded(key.status(), "Registry_GetEntries"))
        return false;
    QStringList names, data;
    if (!succeeded(store_.listValues(key.key(), names, data), "Registry_GetEntries"))
        return false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        storeAt(Entries, AnzEntries, upToFirstNul(names.at(i)));
        storeAt(Values, AnzEntries, upToFirstNul(data.value(i)));
        ++AnzEntries;
    }
    return true;
}

bool RegistrySystem::Registry_DeleteEntry(std::int32_t eHKey, const QString& sKeyName, const QString& EntryName)
{
    OpenedKey key(store_, eHKey, sKeyName, RegAccess::AllAccess);
    if (!succeeded(key.status(), "Registry_DeleteEntry"))
        return false;
    return succeeded(store_.deleteValue(key.key(), EntryName), "Registry_DeleteEntry");
}

}  // namespace qv::registry
