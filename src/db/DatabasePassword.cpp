/*
 * Gives the password for a connect text whose ";pwd=" is empty: the settings entry when it holds
 * text, otherwise the built-in value.
 */
#include "db/DatabasePassword.h"

#include "config/Settings.h"
#include "core/Variant.h"

namespace qv::db {

QString builtInStandardPassword()
{
    return QStringLiteral("KT4RN_WOLFRAMEN9");
}

QString standardPassword(Settings* settings)
{
    if (settings) {
        const Variant v = settings->Vestwin_Eintrag(QLatin1String(kPasswordGroup), QLatin1String(kPasswordKey),
                                                    Variant::string(QString()));
        // An entry of another type, or an empty text, counts as missing.
        if (v.isString() && !v.stringValue().isEmpty())
            return v.stringValue();
    }
    return builtInStandardPassword();
}

}  // namespace qv::db
