/*
 * Registers the component types of the scenery and traffic, and reports their counts in the state
 * JSON. WriteWorldState starts from the EnvironmentSpawner; without one it adds nothing, not even
 * the traffic numbers. The coins and the barrier reach also need a registered hub, and the traffic
 * block needs a CarSpawner, so a reader of the JSON must expect those keys to be absent.
 */
#include "road/Road.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "road/CarSpawner.h"
#include "road/EnvironmentSpawner.h"
#include "road/MoveObject.h"
#include "road/RoadHubStandIn.h"
#include "road/animalDestroy.h"
#include "road/animalsRelease.h"
#include "road/coinScript.h"
#include "road/color_traffic.h"
#include "road/deleteParticles.h"
#include "road/destroyBuildings.h"
#include "road/destroyBuildingsAlpha.h"
#include "road/instantFinder.h"
#include "road/moveBariera.h"
#include "road/objectsOverlapDestroy.h"
#include "road/obstacle_deleter.h"
#include "road/offCanvasGif.h"
#include "road/showDialogTrigger.h"

namespace road {

void RegisterWorldComponents() {
    engine::RegisterComponent<EnvironmentSpawner>();
    engine::RegisterComponent<CarSpawner>();
    engine::RegisterComponent<MoveObject>();
    engine::RegisterComponent<color_harvester_traffic>();
    engine::RegisterComponent<color_tractor_traffic>();
    engine::RegisterComponent<destroyBuildings>();
    engine::RegisterComponent<destroyBuildingsAlpha>();
    engine::RegisterComponent<moveBariera>();
    engine::RegisterComponent<instantFinder>();
    engine::RegisterComponent<obstacle_deleter>();
    engine::RegisterComponent<objectsOverlapDestroy>();
    engine::RegisterComponent<trainOverlap>();
    engine::RegisterComponent<deleteParticles>();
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
// Gives the live and the created copies the same five keys, so the two objects can be compared
// kind by kind.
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
    // Rounded to two decimals: a gap of 7.256 is written as 7.26.
    j["smallestSpawnGap"] = std::round(static_cast<double>(spawner->smallestSpawnGap()) * 100) / 100;
    if (const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get()) {
        j["coinsPaid"] = hub->CoinsPaid();
        // How far the right barrier reaches ahead of and behind the player.
        const std::optional<float> playerX = hub->PlayerPosX();
        // The reach needs a player position and at least one barrier piece; with no piece the
        // start values of -1e30 would end up in the report.
        if (playerX && moveBariera::Count() > 0) {
            float ahead = -1e30f;
            float behind = -1e30f;
            for (const moveBariera* b : moveBariera::Members()) {
                // The road ahead lies towards smaller x, so a negative dx means ahead. With the
                // player at -100 and pieces at -160 and -80, dx is -60 and 20, which gives ahead
                // 60 and behind 20. The distances run to the pieces' transform positions, not to
                // their edges.
                const float dx = b->transform().position().x - *playerX;
                ahead = std::max(ahead, -dx);
                behind = std::max(behind, dx);
            }
            j["rightBarrier"] = {{"ahead", std::round(static_cast<double>(ahead) * 10) / 10},
                                 {"behind", std::round(static_cast<double>(behind) * 10) / 10}};
        }
    }
    // The live, destroyed, close-pass and lane-change numbers are statics of MoveObject, yet they
    // are written only while a CarSpawner exists.
    if (CarSpawner* traffic = CarSpawner::Instance.get()) {
        // Live traffic objects, copies the traffic spawner made, explosions,
        // close-pass bonuses and lane changes of the scene's traffic.
        j["traffic"] = {{"live", MoveObject::Count()},
                        {"spawned", traffic->created()},
                        {"destroyed", MoveObject::counts.exploded},
                        {"closePasses", MoveObject::counts.closePasses},
                        {"laneChanges", MoveObject::counts.laneChanges}};
    }
    state["roadWorld"] = std::move(j);
}

} // namespace road
