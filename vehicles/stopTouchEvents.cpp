/*
 * Awake publishes the instance and logs one line naming the vehicles without a live controller;
 * CallAllVehicles walks the same array and skips empty references.
 */
#include "vehicles/stopTouchEvents.h"

#include <string>

#include "engine/Log.h"
#include "vehicles/Vehicles.h"

void stopTouchEvents::Awake() {
    Instance = this;
    std::string missing;
    const auto all = vehicles();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].alive()) {
            if (!missing.empty()) {
                missing += ", ";
            }
            // The index pairs vehicles() with kVehicles, so both must keep the same order or the
            // log names the wrong vehicle.
            missing += vehicles::kVehicles[i].word;
        }
    }
    if (!missing.empty()) {
        std::string line = "stopTouchEvents: no controller wired for ";
        line += missing;
        line += "; their inputs are not released";
        engine::Log::Error(line);
    }
}

void stopTouchEvents::CallAllVehicles() {
    for (const engine::Ref<VehicleControl>& ref : vehicles()) {
        if (VehicleControl* v = ref.get()) {
            v->StopPointEventsWhenCrash_Fix();
        }
    }
}
