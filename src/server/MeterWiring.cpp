/*
 * Builds a progress meter's environment: the shared window steps, the meter registry, and
 * placement restore and save under an empty key, where dialogs pass their own key.
 */
#include "server/MeterWiring.h"

#include "config/FormPlacement.h"
#include "core/ProcessState.h"
#include "meter/MeterRegistry.h"
#include "server/WindowSteps.h"

namespace qv {

MeterEnvironment meterEnvironment(const MeterParts& p)
{
    MeterEnvironment env;
    fillWindowSteps(env, p);
    env.registry = &p.registry;
    env.restorePlacement = [&settings = p.settings](PlacementWindow& w) {
        FormPos_Lesen(settings, w, QString(), serverExeName());
    };
    env.savePlacement = [&settings = p.settings](PlacementWindow& w) {
        FormPos_Schreiben(settings, w, QString(), serverExeName());
    };
    return env;
}

}  // namespace qv
