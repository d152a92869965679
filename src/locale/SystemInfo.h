#pragma once
// qv_SystemInfo: how the machine formats times, dates and money, from the
// system's default locale (its locale configuration, not the environment of
// any process). Every property asks the system again; nothing is cached and
// nothing can be set. An item the system cannot give, or no configured
// locale, gives the empty text and never an error.

#include "core/Variant.h"
#include "locale/LocaleConfiguration.h"
#include "locale/LocaleItem.h"

#include <QString>

#include <cstdint>

namespace qv {

class SystemLocale;

class SystemInfo {
public:
    explicit SystemInfo(SystemLocale& system) : system_(system) {}

    QString Zeitformat() const;
    QString ZeitFormatTrennzeichen() const;
    QString DatumLangesDatumsformat() const;
    QString DatumKurzesDatumsformat() const;
    QString DatumTrennzeichen() const;
    Variant WaerungStellenZifferngruppierung() const;  // a String inside the Variant ("3;0")
    Variant WaerungNachkommastellen() const;           // a String inside the Variant ("2")
    QString WaerungTausenderTrennzeichen() const;
    QString WaerungDezimalTrennzeichen() const;
    QString WaerungseinheitNational() const;
    QString WaerungseinheitInternational() const;

    // The system's default locale as configured right now.
    SystemLocaleId systemDefaultLocale() const;
    // One item of `locale` by its item code; empty for an unknown code or an
    // item the system does not have.
    QString GetInfo(const SystemLocaleId& locale, std::int32_t item) const;

private:
    QString item(LocaleItem code) const;
    QString timeItem(const QString& name, LocaleItem code) const;
    QString moneyItem(const QString& name, LocaleItem code) const;

    SystemLocale& system_;
};

}  // namespace qv
