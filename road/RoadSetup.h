#pragma once
// Registers the component types of the road scene (the hub `Manager`,
// `AddCar`, `ScrollTexture`, `moveroad`) with a process-start hook "road"
// that puts their statics back to their values at process start.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace road {
void RegisterComponents();
// The `road` object of the `state` line, while the road hub exists: the
// mode, the run's distance (km) and score, and the stored best distance.
void WriteState(engine::Engine& engine, nlohmann::json& state);
} // namespace road
