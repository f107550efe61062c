#pragma once
// The farm's pets and tutorial: their component types and their part of the
// `farm` object of the `state` line.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterPetAndTutorialComponents();
// Adds to `farm`: `pets` (`shopOpen`, `onDisplay`: the pet shown in the shop,
// `bought`, `riding`: the pet numbers, `lent`: the pets offer's lend of this
// visit, `rig`: the riding group's position) and `tutorial` (`view`:
// "hidden", "intro" or "pages"; `page`: the stored page as the player counts
// them, 1..12; `done`, `finger`: "Tutorial_Done" and "PointFinger_Done"
// stored, `fingerShown`).
void WritePetAndTutorialState(engine::Engine& engine, nlohmann::json& farm);
} // namespace farm
