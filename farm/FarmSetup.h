#pragma once
// Registers the component types of the farm map, with the process-start hook
// "farm" that puts their statics back to their values at process start.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterComponents();
// The `farm` object of the `state` line while the farm hub exists: `tank`
// (the driven harvester's count), `loads`, `totals`, `jobs`, `pets` and
// `tutorial` (FarmPetsAndTutorial.h), and the HUD's `functionButtons` and
// `carousel` (FarmHudSetup.h).
void WriteState(engine::Engine& engine, nlohmann::json& state);
} // namespace farm
