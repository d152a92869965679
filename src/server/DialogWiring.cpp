/*
 * Builds the environment a server dialog runs with: the window steps it shares with the meter,
 * then settings reads and placement keyed by the dialog's own name, plus the caller's unattended
 * test.
 */
#include "server/DialogWiring.h"

#include "config/FormPlacement.h"
#include "config/Settings.h"
#include "core/ProcessState.h"
#include "server/WindowSteps.h"

namespace qv {

DialogEnvironment dialogEnvironment(const MeterParts& p, std::function<bool()> unattended)
{
    DialogEnvironment env;
    fillWindowSteps(env, p);
    // The fallback goes in as a string variant, and whatever is stored comes back as text.
    env.setting = [&settings = p.settings](const QString& group, const QString& key, const QString& fallback) {
        return settings.Vestwin_Eintrag(group, key, Variant::string(fallback)).toText();
    };
    env.restorePlacement = [&settings = p.settings](PlacementWindow& w, const QString& key) {
        FormPos_Lesen(settings, w, key, serverExeName());
    };
    env.savePlacement = [&settings = p.settings](PlacementWindow& w, const QString& key) {
        FormPos_Schreiben(settings, w, key, serverExeName());
    };
    env.unattended = std::move(unattended);
    return env;
}

}  // namespace qv
