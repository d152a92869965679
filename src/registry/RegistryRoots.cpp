/*
 * Maps an option root and path to a settings-file group.
 */
#include "registry/RegistryRoots.h"

namespace qv::registry {

QString optionGroup(std::int32_t eHKey, const QString& sPfad)
{
    switch (eHKey) {
    case HKEY_QV_USER_OPT:
        return sPfad;
    case HKEY_QV_COMPANY_OPT:
        return QStringLiteral("GLOBAL\\") + sPfad;
    case HKEY_QV_SYSTEM_OPT:
        // The comparison ignores case, so "datei verzeichnisse" also stays unprefixed.
        if (sPfad.toUpper() == QLatin1String("DATEI VERZEICHNISSE"))
            return sPfad;
        return QStringLiteral("SYSTEM\\") + sPfad;
    default:
        return {};
    }
}

}  // namespace qv::registry
