/*
 * Builds a small road world in code and hands tests direct pointers into it. Rig's constructor
 * makes the hub, the holder with its templates and the spawner, and leaves the spawner object
 * inactive, so a test can still change fields before Activate lets it run. FakeRoadHub publishes
 * itself through RoadHubs::spawnerHub when it wakes, and its answers are plain fields that a test
 * writes between frames. TemplateNames fixes the order of the templates, on which the spawner's
 * parallel lists and TemplateIndex both depend. Copies then finds what was spawned by object name.
 */
#pragma once
// Helpers for the road world's tests: a fresh engine with a fake road hub
// (speed, player x, crash, coins paid) and a scenery spawner whose 29
// templates, special pieces and barrier are made in code, each carrying its
// removal component, below an inactive holder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "road/EnvironmentSpawner.h"
#include "road/Road.h"
#include "road/RoadSpawnerHub.h"
#include "road/destroyBuildings.h"
#include "road/moveBariera.h"
#include "support/TestEngine.h"

namespace road_test {

class FakeRoadHub : public engine::Component, public RoadSpawnerHub {
public:
    float speed = 0;
    // An empty optional lets a test make the hub report no player position, which differs from a
    // player standing at 0.
    std::optional<float> playerX = 0.0f;
    bool crashed = false;
    int coins = 0;
    void Awake() override { RoadHubs::spawnerHub = this; }
    float bikeSpeedScroll() const override { return speed; }
    std::optional<float> PlayerPosX() const override { return playerX; }
    bool PlayerCrashed() const override { return crashed; }
    void AddPoints_Coins() override { ++coins; }
    int CoinsPaid() const override { return coins; }
};

// The order matters: entry i becomes objects[i] in Rig and also sets that template's start
// position. Entries 0 to 21 are scenery, 22 to 26 obstacles, and 27 and 28 are both "coinPrefab".
inline const std::vector<std::string>& TemplateNames() {
    static const std::vector<std::string> names = {
        "Mountain1", "Mountain2", "Mountain3", "Building_Shed_01", "Building_Barn_Big_01",
        "Building_Barn_Medium_03", "Building_GasStation_A", "Building_Cafe", "Building_Shop_1_B",
        "Building_Shop_1_D", "Building_Shop_1_A", "Shop_A", "WindmillObj", "Building_Cottage_02",
        "Park_Small_A_race", "Oil_Pump", "Building_Silo_01", "Building_House_01", "Tree_Group_A",
        "Haystack_A", "Building_Garage_01", "Water_Tower",
        // obstacles and coins
        "Obstacle_RoadRepair", "FiretruckObj", "PoliceObj", "AmbulanceObj",
        "WywroconaPrzyczepaROOT", "coinPrefab", "coinPrefab"};
    return names;
}

// Returns the first match, so "coinPrefab" gives 27 and not 28. A name outside the list, such as
// "bridge", gives -1, which must not be used as an index.
inline int TemplateIndex(const std::string& name) {
    const auto& names = TemplateNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct Rig {
    // Declared first, so it is destroyed last; the raw pointers below point at objects made
    // through this engine and must not be used after the Rig is gone.
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine(7);
    FakeRoadHub* hub = nullptr;
    EnvironmentSpawner* spawner = nullptr;
    engine::GameObject* holder = nullptr;
    engine::GameObject* spawnerObject = nullptr;

    // Template positions (their own place, used where a rule keeps it).
    static constexpr float kTemplateX = 5;
    static constexpr float kTemplateY = 0.5f;
    static constexpr float kTemplateZ = -3.5f;

    // `templates` may run from 0 to 29; a larger number would index past the end of TemplateNames.
    explicit Rig(int templates = 29) {
        road::RegisterWorldComponents();
        engine->Frame(0);
        hub = &engine->CreateObject("RoadHub").AddComponent<FakeRoadHub>();
        holder = &engine->CreateObject("Templates");
        holder->SetActive(false);
        spawnerObject = &engine->CreateObject("EnvironmentSpawner");
        // Switched off before the component is added, so the spawner does not begin with its
        // fields still unfilled.
        spawnerObject->SetActive(false);
        spawner = &spawnerObject->AddComponent<EnvironmentSpawner>();
        EnvironmentSpawner& s = *spawner;
        s.minObjectsPerWave = 5;
        s.maxObjectsPerWave = 15;
        s.minSpawnWait = 40;
        s.maxSpawnWait = 120;
        s.minWaveWait = 0.5f;
        s.maxWaveWait = 2;
        s.spawnPos1 = engine::Vec3(-290, -1, 19);
        s.spawnPos2 = engine::Vec3(-290, -1, -25);
        s.randomSpawnRange = 0.04f;
        for (int i = 0; i < templates; ++i) {
            s.objects.emplace_back(&Template(TemplateNames()[static_cast<std::size_t>(i)]));
            // Start places step 9 units along negative x and alternate between the two roadsides:
            // entry 0 is at (-20, -1, 19), entry 1 at (-29, -1, -25), entry 28 at x = -272.
            s.spawnStartPos.emplace_back(-20.0f - 9.0f * static_cast<float>(i), -1.0f,
                                         i % 2 == 0 ? 19.0f : -25.0f);
        }
        // The four special pieces have fields of their own and stay out of `objects`, so the
        // indexes of TemplateNames remain valid.
        s.bridge = &Template("bridge");
        s.tramWay = &Template("tramWay");
        s.roadAddon = &Template("roadAddon");
        s.bridgeDoubleNew = &Template("bridgeDoubleNew");
        // Not made by Template, because it carries moveBariera as its removal component instead of
        // destroyBuildings, and has its own position.
        engine::GameObject& barrier = engine->CreateObject("barieraPrawa");
        barrier.SetParent(holder, false);
        barrier.transform().SetPosition({0, 0.26f, 6.5f});
        barrier.AddComponent<moveBariera>();
        s.barieraPrawa = &barrier;
    }

    engine::GameObject& Template(const std::string& name) {
        engine::GameObject& t = engine->CreateObject(name);
        t.SetParent(holder, false);
        t.transform().SetPosition({kTemplateX, kTemplateY, kTemplateZ});
        t.transform().SetLocalScale({3, 1, 1});
        t.AddComponent<destroyBuildings>();
        return t;
    }

    // Switches the spawner on (its check and, next frame, its start routine).
    void Activate() { spawnerObject->SetActive(true); }

    // A history that lets the next spawn pass the spacing rule.
    void ClearWayAhead() {
        // The last wave lies at x = 1000 and the new one at x = 500, a gap of 500 units on both
        // sides of the road.
        spawner->lastSpawnPos1 = engine::Vec3(1000, 0, 0);
        spawner->lastSpawnPos2 = engine::Vec3(1000, 0, 1);
        spawner->spawnPos1New = engine::Vec3(500, 0, 0);
        spawner->spawnPos2New = engine::Vec3(500, 0, 1);
    }

    // Live copies (objects named "<name>(Clone)" not being destroyed).
    std::vector<engine::GameObject*> Copies(const std::string& name = "") const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : engine->AllObjects(false)) {
            const std::string& n = o->name();
            // "(Clone)" has seven characters, so the length check demands at least one character
            // of name in front of it.
            const bool clone = n.size() > 7 && n.ends_with("(Clone)");
            // The whole name is compared, not a prefix; an empty `name` accepts a copy of any
            // template.
            if (clone && !o->destroying() && (name.empty() || n == name + "(Clone)")) {
                out.push_back(o);
            }
        }
        return out;
    }
};

} // namespace road_test
