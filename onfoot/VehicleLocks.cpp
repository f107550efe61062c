/*
 * Decides whether a vehicle may be entered from a trial index fixed at construction, scene flags
 * that are only ever set, and stored unlock keys.
 */
#include "onfoot/VehicleLocks.h"

#include "engine/Settings.h"

VehicleLocks::VehicleLocks(const engine::Settings& settings) : settings_(settings) {
    const int selected = settings.GetInt("selectedCar", 0);
    // Starting at 3 skips the null keys; a selected 2 leaves trialIndex_ at -1.
    if (selected >= FirstTrialIndex && selected < VehicleCount &&
        !settings.HasKey(UnlockKeys[static_cast<std::size_t>(selected)])) {
        trialIndex_ = selected;
    }
}

bool VehicleLocks::IsEnterable(int index) const {
    if (index < 0 || index >= VehicleCount) {
        return false;
    }
    const char* key = UnlockKeys[static_cast<std::size_t>(index)];
    if (key == nullptr || index == trialIndex_ || farmTrials_[static_cast<std::size_t>(index)]) {
        return true;
    }
    // Looked up on each call, so nothing here caches an unlock.
    return settings_.HasKey(key);
}

void VehicleLocks::AddTrial(int index) {
    if (index >= 0 && index < VehicleCount) {
        farmTrials_[static_cast<std::size_t>(index)] = true;
    }
}
