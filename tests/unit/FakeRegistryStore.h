/*
 * Stands in for the registry store in tests, keeping keys in one map from root and case-folded
 * path to each key's stored spelling and values. Every operation on an opened key first passes
 * check(), which turns broken into StoreFailure and refuses access the key was not opened for,
 * recording its path in wrongAccess. openKey and closeKey move openKeys up and down, so a test can
 * see that every key it opened was closed again. addKey and addValue arrange the store directly,
 * and exists and valueOf read it back without opening anything.
 */
#pragma once
// An in-memory registry store with the rules of the real one (case-
// insensitive names, the seven platform roots, no empty path level, no path
// deeper than kMaxKeyDepth, trees deleted whole) that also checks the access a key was opened
// with, counts the keys left open and can be made to fail like a damaged
// file.

#include "registry/RegistryRoots.h"
#include "registry/RegistryStore.h"

#include <QMap>
#include <QPair>
#include <QString>

namespace qv::test {

class FakeRegistryStore : public registry::RegistryStore {
public:
    using RegAccess = registry::RegAccess;
    using RegKey = registry::RegKey;
    using RegStatus = registry::RegStatus;

    struct Value {
        QString name;
        QString data;
    };
    // The map index is folded, so "Run" and "RUN" are one key; name keeps the spelling its last
    // path level had when the key was first created.
    struct Key {
        QString name;
        QMap<QString, Value> values;  // by folded name
    };

    // Refusals come in this order: a broken store fails before anything is looked at, then a bad
    // root or path is Refused, and only a valid path that does not exist gives NotFound. The empty
    // path is the root itself and always opens.
    RegStatus openKey(std::int32_t root, const QString& path, RegAccess access, RegKey& key) override
    {
        if (broken)
            return fail();
        if (!registry::isPlatformRoot(root) || !validPath(path))
            return RegStatus::Refused;
        if (!exists(root, path))
            return RegStatus::NotFound;
        key = RegKey{root, path, access, true};
        ++openKeys;
        return RegStatus::Ok;
    }
    RegStatus listKeys(const RegKey& key, QStringList& names) override
    {
        if (const RegStatus s = check(key, RegAccess::EnumerateSubKeys); s != RegStatus::Ok)
            return s;
        if (failEnumeration)
            return fail();
        names.clear();
        // Children come from the folded-path map, so names are listed sorted by folded path but in
        // their stored spelling; failEnumeration only takes effect after the access check has
        // passed.
        for (const QString& child : childrenOf(key.root, key.path))
            names << keys.value({key.root, child}).name;
        return RegStatus::Ok;
    }
    RegStatus listValues(const RegKey& key, QStringList& names, QStringList& data) override
    {
        if (const RegStatus s = check(key, RegAccess::QueryValue); s != RegStatus::Ok)
            return s;
        names.clear();
        data.clear();
        for (const Value& value : node(key)) {
            names << value.name;
            data << value.data;
        }
        return RegStatus::Ok;
    }
    RegStatus queryValue(const RegKey& key, const QString& name, QString& data) override
    {
        if (const RegStatus s = check(key, RegAccess::QueryValue); s != RegStatus::Ok)
            return s;
        const auto& values = node(key);
        // Lookups fold the name, so asking for "PATH" finds a value set as "Path" and returns its
        // data.
        if (!values.contains(name.toCaseFolded()))
            return RegStatus::NotFound;
        data = values.value(name.toCaseFolded()).data;
        return RegStatus::Ok;
    }
    RegStatus setValue(const RegKey& key, const QString& name, const QString& data) override
    {
        if (const RegStatus s = check(key, RegAccess::SetValue); s != RegStatus::Ok)
            return s;
        // insert replaces a value with the same folded name, and the stored spelling becomes the
        // one given last.
        node(key).insert(name.toCaseFolded(), {name, data});
        return RegStatus::Ok;
    }
    RegStatus createKey(const RegKey& parent, const QString& name) override
    {
        if (const RegStatus s = check(parent, RegAccess::CreateSubKey); s != RegStatus::Ok)
            return s;
        // Under the root (empty parent path) the new key's path is the name alone; under "A" the
        // name "B" gives "A\B".
        const QString path = parent.path.isEmpty() ? name : parent.path + QLatin1Char('\\') + name;
        if (name.isEmpty() || name.contains(QLatin1Char('\\')) || !validPath(path))
            return RegStatus::Refused;
        // Creating a key that already exists is still Ok and leaves its values and first spelling
        // untouched.
        if (!exists(parent.root, path))
            keys.insert({parent.root, path.toCaseFolded()}, Key{name, {}});
        return RegStatus::Ok;
    }
    RegStatus deleteTree(std::int32_t root, const QString& path) override
    {
        if (broken)
            return fail();
        if (path.isEmpty() || !validPath(path))
            return RegStatus::Refused;
        // The appended backslash protects siblings that only start with the same text: deleting
        // "A" removes "a\b" but not "ab".
        const QString below = path.toCaseFolded() + QLatin1Char('\\');
        keys.removeIf([&](const auto& it) { return it.key().first == root && it.key().second.startsWith(below); });
        // Descendants are removed first; the result then reports only whether the key itself was
        // there.
        return keys.remove({root, path.toCaseFolded()}) > 0 ? RegStatus::Ok : RegStatus::NotFound;
    }
    RegStatus deleteValue(const RegKey& key, const QString& name) override
    {
        // Deleting a value needs a key opened with AllAccess; no narrower access passes check().
        if (const RegStatus s = check(key, RegAccess::AllAccess); s != RegStatus::Ok)
            return s;
        return node(key).remove(name.toCaseFolded()) > 0 ? RegStatus::Ok : RegStatus::NotFound;
    }
    void closeKey(RegKey& key) override
    {
        key.isOpen = false;
        // Each close counts down what openKey counted up, so a test expects openKeys to be back at
        // 0.
        --openKeys;
    }
    QString lastFailure() const override { return QStringLiteral("file is not a database"); }

    // For arranging and checking a test.
    void addKey(std::int32_t root, const QString& path)
    {
        // Creates every missing ancestor: "A\B\C" inserts "A", "A\B" and "A\B\C", each named by
        // its own level, and keeps spellings already present.
        QString sofar;
        for (const QString& level : path.split(QLatin1Char('\\'))) {
            sofar = sofar.isEmpty() ? level : sofar + QLatin1Char('\\') + level;
            if (!exists(root, sofar))
                keys.insert({root, sofar.toCaseFolded()}, Key{level, {}});
        }
    }
    void addValue(std::int32_t root, const QString& path, const QString& name, const QString& data)
    {
        addKey(root, path);
        keys[{root, path.toCaseFolded()}].values.insert(name.toCaseFolded(), {name, data});
    }
    // The empty path names the implied root, so it exists under any root.
    bool exists(std::int32_t root, const QString& path) const { return path.isEmpty() || keys.contains({root, path.toCaseFolded()}); }
    QString valueOf(std::int32_t root, const QString& path, const QString& name) const
    {
        return keys.value({root, path.toCaseFolded()}).values.value(name.toCaseFolded()).data;
    }

    QMap<QPair<std::int32_t, QString>, Key> keys;  // by root and folded path; the root itself is implied
    // Values of the empty path, one map shared by every root.
    QMap<QString, Value> rootValues;
    int openKeys = 0;
    bool broken = false;            // every call fails as on a damaged file
    bool failEnumeration = false;   // listing subkeys fails
    // An operation the key was not opened for.
    QStringList wrongAccess;

private:
    RegStatus fail() const { return RegStatus::StoreFailure; }
    static bool validPath(const QString& path)
    {
        const QStringList levels = path.split(QLatin1Char('\\'));
        // Splitting on backslashes exposes empty levels: "A\\B" and "A\" both contain an empty
        // level and are refused, as is any path of more than kMaxKeyDepth levels.
        return path.isEmpty() || (!levels.contains(QString()) && levels.size() <= registry::kMaxKeyDepth);
    }
    RegStatus check(const RegKey& key, RegAccess needed)
    {
        if (broken)
            return fail();
        // AllAccess meets any need; any other access must match exactly, so a key opened for
        // QueryValue cannot set a value.
        if (key.access == needed || key.access == RegAccess::AllAccess)
            return RegStatus::Ok;
        wrongAccess << key.path;
        return RegStatus::Refused;
    }
    QList<QString> childrenOf(std::int32_t root, const QString& path) const
    {
        // With an empty path the prefix is empty, and only top-level keys, those with no
        // backslash, count as children.
        const QString prefix = path.isEmpty() ? QString() : path.toCaseFolded() + QLatin1Char('\\');
        QList<QString> out;
        for (auto it = keys.keyBegin(); it != keys.keyEnd(); ++it)
            if (it->first == root && it->second.startsWith(prefix) && !it->second.mid(prefix.size()).contains(QLatin1Char('\\')))
                out << it->second;
        return out;
    }
    QMap<QString, Value>& node(const RegKey& key)
    {
        // operator[] inserts an empty key when the folded path is not yet in the map.
        return key.path.isEmpty() ? rootValues : keys[{key.root, key.path.toCaseFolded()}].values;
    }
};

}  // namespace qv::test
