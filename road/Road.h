#pragma once
// The road world's scenery area: registration and the `state` fields.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace road {

// Registers every component type of the road world's scenery.
void RegisterWorldComponents();

// Writes the "roadWorld" object of the `state` line (live copies of the
// scenery spawner by kind, copies created, the smallest spawn gap, coins
// paid to a stand-in hub, the traffic's counts); nothing without a spawner.
void WriteWorldState(engine::Engine& engine, nlohmann::json& state);

} // namespace road
