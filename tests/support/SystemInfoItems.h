/*
 * Gathers what a SystemInfo reports into one list of eleven texts, so that a test can compare it
 * with a whole expected list in a single check.
 */
#pragma once
// The eleven items of qv_SystemInfo's logic in interface order, and what a
// German system gives for them.

#include "locale/SystemInfo.h"

#include <QStringList>

namespace qv::test {

inline QStringList allItems(const SystemInfo& info)
{
    // The two numeric items are turned into text with toText(), so the list holds only strings;
    // kGermanItems must follow this order item by item.
    return {info.Zeitformat(),
            info.ZeitFormatTrennzeichen(),
            info.DatumLangesDatumsformat(),
            info.DatumKurzesDatumsformat(),
            info.DatumTrennzeichen(),
            info.WaerungStellenZifferngruppierung().toText(),
            info.WaerungNachkommastellen().toText(),
            info.WaerungTausenderTrennzeichen(),
            info.WaerungDezimalTrennzeichen(),
            info.WaerungseinheitNational(),
            info.WaerungseinheitInternational()};
}

// The expected German answers, position by position: "3;0" and "2" sit sixth and seventh, where
// allItems puts the two toText() results.
inline const QStringList kGermanItems{QStringLiteral("HH:mm:ss"), QStringLiteral(":"), QStringLiteral("dddd, d. MMMM yyyy"),
                                      QStringLiteral("dd.MM.yyyy"), QStringLiteral("."), QStringLiteral("3;0"), QStringLiteral("2"),
                                      QStringLiteral("."), QStringLiteral(","), QStringLiteral("€"), QStringLiteral("EUR")};

}  // namespace qv::test
