#include "road/Road.h"

#include <cmath>

#include "engine/Engine.h"
#include "road/CarSpawner.h"
#include "road/EnvironmentSpawner.h"
#include "road/RoadHubStandIn.h"
#include "road/animalDestroy.h"
#include "road/animalsRelease.h"
#include "road/coinScript.h"
#include "road/destroyBuildings.h"
#include "road/moveBariera.h"
#include "road/offCanvasGif.h"
#include "road/showDialogTrigger.h"

namespace road {

void RegisterWorldComponents() {
    engine::RegisterComponent<EnvironmentSpawner>();
    engine::RegisterComponent<CarSpawner>();
    engine::RegisterComponent<destroyBuildings>();
    engine::RegisterComponent<moveBariera>();
    engine::RegisterComponent<coinScript>();
    engine::RegisterComponent<animalsRelease>();
    engine::RegisterComponent<animalDestroy>();
    engine::RegisterComponent<RoadHubStandIn>();
    engine::RegisterComponent<offCanvasGif>();
    // The hint triggers stand on the spawned special road pieces.
    engine::RegisterComponent<showDialog_SlowDown>();
    engine::RegisterComponent<showDialog_SlowDownCows>();
    engine::RegisterComponent<showDialog_JumpBonus>();
}

namespace {
nlohmann::json CountsJson(const EnvironmentSpawner::Counts& c) {
    return {{"scenery", c.scenery},
            {"obstacles", c.obstacles},
            {"coins", c.coins},
            {"specialPieces", c.specialPieces},
            {"barriers", c.barriers}};
}
} // namespace

void WriteWorldState(engine::Engine& /*engine*/, nlohmann::json& state) {
    EnvironmentSpawner* spawner = EnvironmentSpawner::Instance.get();
    if (spawner == nullptr) {
        return;
    }
    nlohmann::json j;
    j["liveObjects"] = CountsJson(spawner->LiveCounts());
    j["created"] = CountsJson(spawner->created());
    j["smallestSpawnGap"] = std::round(static_cast<double>(spawner->smallestSpawnGap()) * 100) / 100;
    if (const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get()) {
        j["coinsPaid"] = hub->CoinsPaid();
    }
    state["roadWorld"] = std::move(j);
}

} // namespace road
