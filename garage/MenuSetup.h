#pragma once
// Registers the component types of the menu scene: the start-up chain
// (startup::RegisterComponents, with its process-start hook), the menu hub
// `garage` and the mode order `GameModeOrderManager`, whose process-start
// hook "garage" puts their statics back to their values at process start.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace garage_menu {
void RegisterComponents();
// The `garage` object of the `state` line, while the menu hub exists.
void WriteState(engine::Engine& engine, nlohmann::json& state);
} // namespace garage_menu
