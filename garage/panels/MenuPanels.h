#pragma once
// Registers the menu's panel components (settings, privacy, rating and
// links, credits, quit), the weather of every scene and its menu buttons,
// the menu's showcase (and, in debug builds only, its developer controls),
// with the process-start hook of their statics.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace menu_panels {
void RegisterComponents();
// The `weather` object of the `state` line (`look`, `sky`, `sunIntensity`,
// `fogStart`, `fogEnd`), while the scene has a weatherController.
void WriteWeatherState(engine::Engine& engine, nlohmann::json& state);
}
