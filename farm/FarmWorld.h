#pragma once
// The farm map's zones, ambience and map view: their component types and the
// `farmWorld` object of the `state` line.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterWorldComponents();
// `farmWorld` while the farm hub exists: `music` ("asia", "default" or
// "off"), `zonesVisited` (the zones whose first visit was logged),
// `garageDoor` (the door's last animator state, "" before it moved),
// `mapView` (`open`, `size`, `position`, `pinchHint`), `swipe`, the
// `fireRings` and `ramps` (`name`, `passes` this scene load) and
// `fallOutReload` (the fall-out zone asked for the farm to start over), the
// themed `barrels` (`name`, `fired`), the `look` (`ambient`, `fog`),
// `policeBusted` and `skyscraper` ("standing", "collapsing", "gone").
void WriteWorldState(engine::Engine& engine, nlohmann::json& state);
} // namespace farm
