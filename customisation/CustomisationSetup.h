#pragma once
// Registers the customisation and rider-skin components, and writes the
// `looks` object of the frame state: the selected vehicle's stored paint and
// parts, the skin in use and, where the scene has them, what the display
// model, the skin preview and the level's driver show.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace customisation {
void RegisterComponents();
void WriteState(engine::Engine& engine, nlohmann::json& state);
} // namespace customisation
