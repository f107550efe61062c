#pragma once
// The vehicles area: the vehicle index, registration and the `state` fields.
#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace vehicles {

// The vehicle index (0..8) that every per-vehicle table uses, stored under
// the settings key "selectedCar".
struct VehicleInfo {
    const char* word;        // in method names and keys
    const char* sceneObject; // the vehicle's object name in a scene
    const char* displayName; // for offers and gifts; empty when none
};

inline constexpr std::array<VehicleInfo, 9> kVehicles = {{
    {"Ursus", "TRACTOR_CLASSIC", ""},
    {"Bizon", "HARVESTER", ""},
    {"Pickup", "PICKUP", ""},
    {"CornHarv", "HARVESTER_CORN", "NEW CORNY"},
    {"Backhoe", "TRACTOR_BACKHOE", "BACKHOE"},
    {"JD", "TRACTOR_NEW", "DAVA VORAV"},
    {"Modern", "TRACTOR_FL", "DEVASTATOR"},
    {"Cabrio", "CABRIO", "CABRIO"},
    {"Class", "HARVESTER_SF", "CLASSY"},
}};

// The index of a vehicle by its scene object name; -1 for any other name.
int IndexOfSceneObject(std::string_view name);

// floor(v) as an integer within lo..hi; a NaN or infinite value reads as 0
// (then kept within lo..hi).
int FloorToIntClamped(float v, int lo, int hi);

// Registers every component type of the vehicles.
void RegisterComponents();

// Writes the "vehicle" object of the `state` line (the current vehicle:
// index, speed, gear, grounded...); nothing when no vehicle exists.
void WriteState(engine::Engine& engine, nlohmann::json& state);

} // namespace vehicles
