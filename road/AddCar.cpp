/*
 * Reduces the road's vehicle list to the stored choice: SelectedVehicle turns the setting into a
 * valid index, then Start activates that entry and destroys the others.
 */
#include "road/AddCar.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

int AddCar::SelectedVehicle() {
    const int stored = engine::Prefs().GetInt("selectedCar", 0);
    if (stored < 0 || stored >= kVehicleCount) {
        engine::Log::Warning("AddCar: the stored vehicle index " + std::to_string(stored) +
                             " is outside 0.." + std::to_string(kVehicleCount - 1) +
                             "; the road takes vehicle 0");
        return 0;
    }
    return stored;
}

void AddCar::Start() {
    const int chosen = SelectedVehicle();
    // A wrong length is only logged; the loop runs over the entries that exist, so it never reads
    // past the list.
    if (static_cast<int>(bikeObj.size()) != kVehicleCount) {
        engine::Log::Error("AddCar: the scene lists " + std::to_string(bikeObj.size()) +
                           " vehicles instead of " + std::to_string(kVehicleCount));
    }
    for (int i = 0; i < static_cast<int>(bikeObj.size()); ++i) {
        engine::GameObject* vehicle = bikeObj[i].get();
        // Empty entries are skipped but still take up an index.
        if (vehicle == nullptr) {
            continue;
        }
        if (i == chosen) {
            vehicle->SetActive(true);
        } else {
            engine().Destroy(vehicle);
        }
    }
}
