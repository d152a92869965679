#pragma once
// enumRegistry_HKEY: the platform's predefined roots (negative) and the
// suite's three option roots (0 and up), which the registry settings map to
// groups of the settings file.

#include <QString>

#include <cstdint>

namespace qv::registry {

enum enumRegistry_HKEY : std::int32_t {
    HKEY_QV_USER_OPT = 0,
    HKEY_QV_COMPANY_OPT = 1,
    HKEY_QV_SYSTEM_OPT = 2,
    HKEY_CLASSES_ROOT = static_cast<std::int32_t>(0x80000000u),
    HKEY_CURRENT_USER = static_cast<std::int32_t>(0x80000001u),
    HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(0x80000002u),
    HKEY_USERS = static_cast<std::int32_t>(0x80000003u),
    HKEY_PERFORMANCE_DATA = static_cast<std::int32_t>(0x80000004u),
    HKEY_CURRENT_CONFIG = static_cast<std::int32_t>(0x80000005u),
    HKEY_DYN_DATA = static_cast<std::int32_t>(0x80000006u),
};

inline bool isOptionRoot(std::int32_t eHKey) { return eHKey >= 0; }

// One of the seven predefined roots (a store refuses any other).
inline bool isPlatformRoot(std::int32_t eHKey) { return eHKey >= HKEY_CLASSES_ROOT && eHKey <= HKEY_DYN_DATA; }

// The settings-file group of an option root and path: the path itself for
// user options, "GLOBAL\<path>" for company options, "SYSTEM\<path>" for
// system options except "Datei Verzeichnisse" (any case), which is its own
// group. Empty for an option root the suite does not define.
QString optionGroup(std::int32_t eHKey, const QString& sPfad);

}  // namespace qv::registry
