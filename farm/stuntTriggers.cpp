/*
 * Counts the passes of the player's vehicle through rings and over ramps and reports each numbered
 * one to the map hub. A collider first has to belong to the vehicle and then be the one that
 * begins a pass; the stunt number comes from the object's name.
 */
#include "farm/stuntTriggers.h"

#include <string>

#include "engine/GameObject.h"
#include "farm/mapManager.h"
#include "farm/zoneTriggers.h"

namespace stunts {

int NumberByName(std::string_view name, std::string_view base, int last) {
    if (name == base) {
        return 1;
    }
    // Something must follow the base, so a shorter or unrelated name stops here and the substr
    // below stays in range.
    if (name.size() <= base.size() || name.substr(0, base.size()) != base) {
        return 0;
    }
    const std::string_view rest = name.substr(base.size());
    // Comparing whole decimal texts keeps the match exact: with last = 10, "Fire_Ring10" leaves
    // "10" and gives 10, while "Fire_Ring1", "Fire_Ring02" and "Fire_Ring11" give 0.
    for (int n = 2; n <= last; ++n) {
        if (rest == std::to_string(n)) {
            return n;
        }
    }
    return 0;
}

} // namespace stunts

void triggerFireRing::OnTriggerEnter(engine::Collider& other) {
    if (!zone_triggers::IsPlayerVehicle(other) || !inside_.Enter(other)) {
        return;
    }
    // Counted before the hub is looked up, so the pass counts even without one.
    ++passes;
    mapManager* hub = mapManager::Instance.get();
    if (hub == nullptr) {
        return;
    }
    hub->Audio_Firering();
    if (const int n = StuntNumber(name()); n > 0) {
        hub->Firebase_Firering(std::to_string(n));
    }
}

void trigger_ramp::OnTriggerEnter(engine::Collider& other) {
    if (!zone_triggers::IsPlayerVehicle(other) || !inside_.Enter(other)) {
        return;
    }
    ++passes;
    if (const int n = StuntNumber(name()); n > 0) {
        if (mapManager* hub = mapManager::Instance.get()) {
            hub->Firebase_Wyskocznia_nmb(std::to_string(n));
        }
    }
}
