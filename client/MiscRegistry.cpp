// The registry members of the Misc proxy: each passes its arguments as the
// slot table declares them and copies the by-reference ones back.

#include "qv/Proxies.h"

namespace qv::client {

namespace {

// Both helpers wrap a value into the Variant type the slot table expects.
Variant root(std::int32_t eHKey) { return Variant::longValue(eHKey); }
Variant text(const QString& s) { return Variant::string(s); }

}  // namespace

// All four values go out in slot order. After the call, eHKey, sKeys and lAnzKeys are read back
// from positions 0, 2 and 3 of a; sPfad is not read back.
bool Misc::Registry_GetKeys(std::int32_t& eHKey, const QString& sPfad, QStringList& sKeys, std::int32_t& lAnzKeys) const
{
    std::vector<Variant> a{root(eHKey), text(sPfad), Variant::stringArray(sKeys), Variant::longValue(lAnzKeys)};
    const Variant r = h_.call(QStringLiteral("Registry_GetKeys"), a);
    eHKey = a[0].toLong();
    sKeys = a[2].toStringArray();
    lAnzKeys = a[3].toLong();
    return r.toBool();
}

// Both arguments are references and both are read back from a.
bool Misc::Registry_DeleteKey(std::int32_t& eHKey, QString& sKeyName) const
{
    std::vector<Variant> a{root(eHKey), text(sKeyName)};
    const Variant r = h_.call(QStringLiteral("Registry_DeleteKey"), a);
    eHKey = a[0].toLong();
    sKeyName = a[1].toText();
    return r.toBool();
}

// The function's result is the text of the result. sDefault is read back from position 3; sPfad
// and EntryName are only sent.
QString Misc::Registry_GetEntry(std::int32_t& eHKey, const QString& sPfad, const QString& EntryName, QString& sDefault) const
{
    std::vector<Variant> a{root(eHKey), text(sPfad), text(EntryName), text(sDefault)};
    const Variant r = h_.call(QStringLiteral("Registry_GetEntry"), a);
    eHKey = a[0].toLong();
    sDefault = a[3].toText();
    return r.toText();
}

// Passes a local string as sDefault, so whatever comes back in that position is dropped.
QString Misc::Registry_GetEntry(std::int32_t& eHKey, const QString& sPfad, const QString& EntryName) const
{
    QString none;
    return Registry_GetEntry(eHKey, sPfad, EntryName, none);
}

// All four arguments are read back from a, in their slot positions.
bool Misc::Registry_SetEntry(std::int32_t& eHKey, QString& sPfad, QString& EntryName, QString& vValue) const
{
    std::vector<Variant> a{root(eHKey), text(sPfad), text(EntryName), text(vValue)};
    const Variant r = h_.call(QStringLiteral("Registry_SetEntry"), a);
    eHKey = a[0].toLong();
    sPfad = a[1].toText();
    EntryName = a[2].toText();
    vValue = a[3].toText();
    return r.toBool();
}

// Only eHKey is read back; sNewKeyName is only sent.
bool Misc::Registry_CreateKey(std::int32_t& eHKey, const QString& sNewKeyName) const
{
    std::vector<Variant> a{root(eHKey), text(sNewKeyName)};
    const Variant r = h_.call(QStringLiteral("Registry_CreateKey"), a);
    eHKey = a[0].toLong();
    return r.toBool();
}

// Five values go out; eHKey, Entries, Values and AnzEntries are read back from positions 0, 2, 3
// and 4.
bool Misc::Registry_GetEntries(std::int32_t& eHKey, const QString& sPfad, QStringList& Entries, QStringList& Values,
                               std::int32_t& AnzEntries) const
{
    std::vector<Variant> a{root(eHKey), text(sPfad), Variant::stringArray(Entries), Variant::stringArray(Values),
                           Variant::longValue(AnzEntries)};
    const Variant r = h_.call(QStringLiteral("Registry_GetEntries"), a);
    eHKey = a[0].toLong();
    Entries = a[2].toStringArray();
    Values = a[3].toStringArray();
    AnzEntries = a[4].toLong();
    return r.toBool();
}

// Only eHKey is read back from a.
bool Misc::Registry_DeleteEntry(std::int32_t& eHKey, const QString& sKeyName, const QString& EntryName) const
{
    std::vector<Variant> a{root(eHKey), text(sKeyName), text(EntryName)};
    const Variant r = h_.call(QStringLiteral("Registry_DeleteEntry"), a);
    eHKey = a[0].toLong();
    return r.toBool();
}

}  // namespace qv::client
