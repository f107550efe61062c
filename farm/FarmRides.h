#pragma once
// The farm map's rides (the train, the ship, the plane) and their path
// follower: their component types, their statics reset at process start,
// and the `rides` object of the `state` line's `farmWorld`.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterRideComponents();
void WriteRidesState(engine::Engine& engine, nlohmann::json& world);
} // namespace farm
