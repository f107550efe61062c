/*
 * Feeds traffic onto the road from one endless coroutine. Start applies the wait presets before
 * launching Routine, which tries one spawn per step and then waits according to the road speed.
 * SpawnOne picks a template and a lane point, and Occupied rejects points where traffic still
 * stands. The list of live copies is shared by Occupied and LiveCount, and both drop ended entries
 * before using it.
 */
#include "road/CarSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "road/MoveObject.h"
#include "road/RoadSpawnerHub.h"

using engine::GameObject;
using engine::Vec3;

namespace {
constexpr const char* kDemolitionKey = "Demolishion_Gameplay";
}

void CarSpawner::Describe(engine::Fields<CarSpawner>& f) {
    f.Field("leftSameDirection", &CarSpawner::leftSameDirection)
        .Field("rightSameDirection", &CarSpawner::rightSameDirection)
        .Field("startSpawnWait", &CarSpawner::startSpawnWait)
        .Field("maxCarsPerWave", &CarSpawner::maxCarsPerWave)
        .Field("minCarsPerWave", &CarSpawner::minCarsPerWave)
        .Field("maxCarSpawnWait", &CarSpawner::maxCarSpawnWait)
        .Field("minCarSpawnWait", &CarSpawner::minCarSpawnWait)
        .Field("carSpawnPos1", &CarSpawner::carSpawnPos1)
        .Field("carSpawnPos2", &CarSpawner::carSpawnPos2)
        .Field("carSpawnPos3", &CarSpawner::carSpawnPos3)
        .Field("carSpawnPos4", &CarSpawner::carSpawnPos4)
        .Field("cars", &CarSpawner::cars);
}

void CarSpawner::Awake() {
    Instance = this;
    // The counts are static and outlive a scene, so they are cleared before this road's traffic
    // starts.
    MoveObject::counts = {};
}

void CarSpawner::Start() {
    ApplyPresets();
    StartCoroutine(Routine());
}

void CarSpawner::ApplyPresets() {
    const engine::Settings& prefs = engine::Prefs();
    // The order is the priority: with all three keys present, the 50P wait of 30 remains. Equal
    // minimum and maximum make the base wait fixed.
    if (prefs.HasKey(kDemolitionKey)) {
        maxCarSpawnWait = kDemolitionMaxWait;
        minCarSpawnWait = kDemolitionMinWait;
    }
    if (prefs.HasKey(kTraffic30PKey)) {
        maxCarSpawnWait = kTraffic30PWait;
        minCarSpawnWait = kTraffic30PWait;
    }
    if (prefs.HasKey(kTraffic50PKey)) {
        maxCarSpawnWait = kTraffic50PWait;
        minCarSpawnWait = kTraffic50PWait;
    }
}

float CarSpawner::SpawnWait(float draw, float speed) {
    // Written as a negation so that a NaN speed is caught along with zero and negative ones.
    if (!(speed > 0) || !std::isfinite(speed)) {
        return kLongestWait;
    }
    // A draw of 20 at speed 50 gives 20 / 50 * 10 = 4 s; a draw of 25 at speed 20 gives 12.5 s and
    // is cut to 8.
    const float w = draw * (1 / speed) * kWaitScale;
    if (!std::isfinite(w) || w > kLongestWait) {
        return kLongestWait;
    }
    return std::max(w, 0.0f);
}

int CarSpawner::DrawWaveSize() {
    // The upper end is excluded: with the default 2 and 5, a wave has 2, 3 or 4 steps.
    return std::max(1, engine::Rng().Range(minCarsPerWave, maxCarsPerWave));
}

Vec3 CarSpawner::Lane(int lane) const {
    switch (lane) {
    case 0:
        return carSpawnPos1;
    case 1:
        return carSpawnPos2;
    case 2:
        return carSpawnPos3;
    default:
        return carSpawnPos4;
    }
}

engine::Task CarSpawner::Routine() {
    co_await engine::WaitForSeconds(startSpawnWait);
    int i = 0;
    for (;;) {
        // carsPerWave starts at 0, so the first pass already draws a size.
        if (i >= carsPerWave) {
            carsPerWave = DrawWaveSize(); // waves follow one another without a pause
            i = 0;
        }
        const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
        // Without a player position nothing is spawned, yet the step still waits and counts
        // towards the wave.
        if (const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt) {
            SpawnOne(*playerX);
        }
        const float draw = engine::Rng().Range(minCarSpawnWait, maxCarSpawnWait);
        // Fetched anew after the spawn. With no hub the speed counts as 0, which gives the longest
        // wait.
        hub = RoadHubs::spawnerHub.get();
        co_await engine::WaitForSeconds(SpawnWait(draw, hub != nullptr ? hub->bikeSpeedScroll() : 0));
        ++i;
    }
}

bool CarSpawner::Occupied(Vec3 point) {
    const auto on = [point](Vec3 p) {
        return std::fabs(p.x - point.x) < kOccupiedLength &&
               std::fabs(p.z - point.z) < kOccupiedHalfWidth;
    };
    // Ended copies must go first, because the test below dereferences every remaining entry.
    std::erase_if(live_, [](const engine::ObjectRef& r) { return !r.alive() || r->destroying(); });
    if (std::any_of(live_.begin(), live_.end(),
                    [&on](const engine::ObjectRef& r) { return on(r->transform().position()); })) {
        return true;
    }
    // Any other live traffic object (an obstacle, another spawner's copy).
    return std::any_of(MoveObject::Members().begin(), MoveObject::Members().end(),
                       [&on](const MoveObject* m) {
                           return !m->gameObject().destroying() && on(m->transform().position());
                       });
}

bool CarSpawner::SpawnOne(float playerX) {
    if (cars.empty()) {
        return false;
    }
    const int count = static_cast<int>(cars.size());
    for (int draw = 0; draw < kMaxLaneDraws; ++draw) {
        // Template and lane are both redrawn on each try, so a taken point does not tie the next
        // try to the same template.
        const int k = engine::Rng().Range(0, count);
        const Vec3 lane = Lane(engine::Rng().Range(0, kLaneCount));
        // Only x follows the player; y and z stay those of the lane.
        randomPos = Vec3(lane.x + playerX, lane.y, lane.z);
        if ((randomPos - lastSpawnPos).sqrMagnitude() < 1e-10f || Occupied(randomPos)) {
            continue;
        }
        const GameObject* original = cars[static_cast<std::size_t>(k)].get();
        // An unset template ends the attempt at once instead of using up another draw.
        if (original == nullptr) {
            engine::Log::Warning("CarSpawner: cars[" + std::to_string(k) +
                                 "] is not set; nothing is spawned this time");
            return false;
        }
        GameObject& copy = engine().Instantiate(*original, randomPos, original->transform().rotation());
        lastSpawnPos = randomPos;
        live_.emplace_back(&copy);
        ++created_;
        // With the default flags, a lane at z = -5 is oncoming and one at z = 3 is not. From -2 to
        // 0 neither test holds, so the copy is left as instantiated.
        const bool oncoming = (randomPos.z < kLeftSideZ && !leftSameDirection) ||
                              (randomPos.z > kRightSideZ && !rightSameDirection);
        if (oncoming) {
            // A template without this component on its root still spawns, but gets no direction
            // from here.
            if (TrafficDirection* vehicle = copy.GetComponent<TrafficDirection>()) {
                vehicle->SetSameDirection(false);
            }
        }
        return true;
    }
    return false; // every lane point drawn was taken
}

int CarSpawner::LiveCount() {
    // Prunes as it counts, so copies that are already being destroyed are not included.
    std::erase_if(live_, [](const engine::ObjectRef& r) { return !r.alive() || r->destroying(); });
    return static_cast<int>(live_.size());
}
