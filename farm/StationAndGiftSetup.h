#pragma once
// The buying-station cows and the free gift: their component types, the
// process-start reset of their statics, and their part of the `farm` state.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterStationAndGiftComponents();
// `cows` (`feedings` of this app run, `badge`, and per station each cow's
// `state` and `toFood`, its distance to the food point) and `gift`
// (`enabled`, `secondsLeft`, `timer`, `ready`, `rewardLevel`, `kilograms`,
// `eggs`, `vehicle`, `panelOpen`).
void WriteStationAndGiftState(engine::Engine& engine, nlohmann::json& farm);
} // namespace farm
