#pragma once
// The module modRegistryGlobal: the suite's option roots. Reading a value
// reads the settings file group the root and path map to (see
// optionGroup); listing and deleting keys are not offered there and say so
// in a message box for the developer.

#include <QString>

#include <cstdint>
#include <functional>

namespace qv {

class MessageBox;
class Settings;

namespace registry {

class RegistryGlobal {
public:
    using Translator = std::function<QString(const QString&)>;

    RegistryGlobal(Settings& settings, MessageBox& messageBox, Translator translate = {});

    // Vestwin_Eintrag of the mapped group, key EntryName and default
    // sDefault, as text: a missing entry with a non-empty default writes
    // the default into the settings file. An option root the suite does not
    // define gives sDefault without touching the file.
    QString Registry_GetEntry(std::int32_t eHKey, const QString& sPfad, const QString& EntryName, const QString& sDefault);

    // Shows "Diese Funktion ist noch nicht Funktionsfähig...." (critical,
    // title "An den Entwickler...") and returns False; changes nothing.
    bool notSupported();

private:
    Settings& settings_;
    MessageBox& messageBox_;
    Translator translate_;
};

}  // namespace registry
}  // namespace qv
