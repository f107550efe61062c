// The scenery spawner's check of its scene data when it is created: the
// test ground's data passes, and each kind of broken data is named and
// leaves the spawner idle.
#include <gtest/gtest.h>

#include <functional>

#include "RoadRig.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSnapshot.h"
#include "vehicles/Vehicles.h"

namespace {

using road_test::Rig;

// A plain substring search: it is enough that one problem line contains the word, wherever it
// stands.
bool Mentions(const std::vector<std::string>& problems, const std::string& word) {
    for (const std::string& p : problems) {
        if (p.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Puts the problems on separate lines for the failure messages.
std::string Joined(const std::vector<std::string>& problems) {
    std::string s;
    for (const std::string& p : problems) {
        s += p + "\n";
    }
    return s;
}

// The baseline for the fault cases: the untouched rig reports no problem, so whatever they find
// comes from the one change each of them makes.
TEST(RoadSceneData, TheRigPassesTheCheck) {
    Rig rig;
    EXPECT_TRUE(rig.spawner->CheckSceneData().empty()) << Joined(rig.spawner->CheckSceneData());
}

struct FaultCase {
    const char* name;
    // The single change that turns the sound rig into a faulty one.
    std::function<void(Rig&)> breakIt;
    const char* named; // a word of the problem line
};

class SceneDataFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SceneDataFaultTest, IsNamedAndNothingSpawns) {
    const FaultCase& c = GetParam();
    Rig rig;
    // The data is broken before the rig is activated, because the spawner checks itself when it
    // comes to life and decides then whether to work.
    c.breakIt(rig);
    const auto problems = rig.spawner->CheckSceneData();
    EXPECT_TRUE(Mentions(problems, c.named)) << Joined(problems);
    // The capture begins after the direct check above, so the errors found in it come from the
    // activation.
    engine::LogCapture log;
    rig.Activate();
    // Thirty frames of 0.1 seconds give the spawner three seconds in which it could wrongly create
    // something.
    for (int i = 0; i < 30; ++i) {
        rig.engine->Frame(0.1f);
    }
    EXPECT_FALSE(rig.spawner->sceneDataValid);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.named)) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nothing is spawned")) << log.Dump();
    EXPECT_TRUE(rig.Copies().empty());
}

// Makes a template without the removal component, for the cases that need one lacking it.
engine::GameObject& Bare(Rig& rig, const char* name) {
    engine::GameObject& t = rig.engine->CreateObject(name);
    t.SetParent(rig.holder, false);
    return t;
}

// Each case names a word that its own problem line must contain, with the wrong count or index
// where there is one. For example, cutting objects to 28 entries must be reported as "objects
// holds 28", one short of the 29 in the sound scene below.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneDataFaultTest,
    ::testing::Values(
        FaultCase{"TooFewObjects", [](Rig& r) { r.spawner->objects.resize(28); }, "objects holds 28"},
        FaultCase{"EmptyExcluder", [](Rig& r) { r.spawner->objectsExcluder.clear(); },
                  "objectsExcluder holds 0"},
        FaultCase{"ExcluderReachesTheObstacles",
                  [](Rig& r) { r.spawner->objectsExcluder.resize(23); }, "objectsExcluder holds 23"},
        FaultCase{"TooFewStartPositions", [](Rig& r) { r.spawner->spawnStartPos.resize(20); },
                  "spawnStartPos holds 20"},
        FaultCase{"StartPositionOffItsSide",
                  [](Rig& r) { r.spawner->spawnStartPos[4].z = 0; }, "spawnStartPos[4]"},
        FaultCase{"AnchorOffItsSide", [](Rig& r) { r.spawner->spawnPos2.z = -20; }, "spawnPos2"},
        FaultCase{"AnchorsApart", [](Rig& r) { r.spawner->spawnPos1.x = -280; }, "share one x"},
        FaultCase{"AnchorBehindThePlayer",
                  [](Rig& r) {
                      // Both anchors move together, so they still share one x. What is wrong is
                      // the sign: the road ahead lies at negative x, and 10 would be behind the
                      // player.
                      r.spawner->spawnPos1.x = 10;
                      r.spawner->spawnPos2.x = 10;
                  },
                  "share one x"},
        FaultCase{"TemplateWithoutRemoval",
                  [](Rig& r) { r.spawner->objects[23] = &Bare(r, "FiretruckObj"); },
                  "objects[23] (FiretruckObj) carries 0"},
        FaultCase{"TemplateWithTwoRemovals",
                  [](Rig& r) { r.spawner->objects[3]->AddComponent<destroyBuildings>(); },
                  "objects[3] (Building_Shed_01) carries 2"},
        FaultCase{"RemovalOnAChildOnly",
                  [](Rig& r) {
                      // The component is on a child only. The problem line counts it as 1, yet the
                      // template is refused, so the right count is not enough: it has to sit on
                      // the template's root.
                      engine::GameObject& t = Bare(r, "coinPrefab");
                      engine::GameObject& child = r.engine->CreateObject("Mesh");
                      child.SetParent(&t, false);
                      child.AddComponent<destroyBuildings>();
                      r.spawner->objects[27] = &t;
                  },
                  "objects[27] (coinPrefab) carries 1"},
        FaultCase{"SpecialPieceWithoutRemoval",
                  [](Rig& r) { r.spawner->roadAddon = &Bare(r, "roadAddon"); }, "roadAddon"},
        FaultCase{"NoTramway", [](Rig& r) { r.spawner->tramWay = nullptr; }, "tramWay is not set"},
        FaultCase{"NoBarrier", [](Rig& r) { r.spawner->barieraPrawa = nullptr; },
                  "barieraPrawa is not set"},
        FaultCase{"EmptyWaves", [](Rig& r) { r.spawner->minObjectsPerWave = 0; }, "wave"},
        FaultCase{"WaitBoundsInverted",
                  [](Rig& r) {
                      // The minimum is raised above the maximum, which leaves no valid range to
                      // draw a wait from.
                      r.spawner->minSpawnWait = 200;
                  },
                  "wave"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bridge is optional, unlike the tramway and the barrier, whose absence is a fault in the
// cases above.
TEST(RoadSceneData, ABridgeMayBeLeftOut) {
    Rig rig;
    rig.spawner->bridge = nullptr;
    EXPECT_TRUE(rig.spawner->CheckSceneData().empty()) << Joined(rig.spawner->CheckSceneData());
}

class RoadSceneFileTest : public ::testing::Test {
protected:
    // The scene files are loaded by the tests themselves, so the component types used in them have
    // to be registered beforehand.
    void SetUp() override {
        engine::ui::RegisterUiComponents();
        engine::RegisterPhysicsComponents();
        engine::RegisterAudioComponents();
        engine::RegisterGraphicsComponents();
        vehicles::RegisterComponents();
        road::RegisterWorldComponents();
    }
};

TEST_F(RoadSceneFileTest, TheTestGroundsDataIsSound) {
    auto engine = testing_support::MakeEngine();
    // The capture has to exist before the scene is loaded, because the spawner's check writes its
    // lines during the load.
    engine::LogCapture log;
    ASSERT_TRUE(engine->LoadSceneNow(
        (testing_support::AssetDir() / "tests/road/scenery_drive.json").string()))
        << log.Dump();
    EnvironmentSpawner* spawner = EnvironmentSpawner::Instance.get();
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(spawner->sceneDataValid) << log.Dump();
    EXPECT_EQ(spawner->objects.size(), 29u);
    // No line of any level may start the spawner's complaints, so this would catch a mere warning
    // too.
    EXPECT_FALSE(log.Contains("EnvironmentSpawner:")) << log.Dump();
    // Obstacles end up on the road surface: anchor y + 1 within 0.05 of 0.
    EXPECT_LE(std::fabs(spawner->spawnPos1.y + 1) + spawner->randomSpawnRange, 0.05f);
    // The seventh obstacle entry repeats a named one.
    EXPECT_EQ(spawner->objects[28]->name(), "coinPrefab");
}

TEST_F(RoadSceneFileTest, ABrokenSpawnerIsRefused) {
    auto engine = testing_support::MakeEngine();
    engine::LogCapture log;
    ASSERT_TRUE(engine->LoadSceneNow(
        (testing_support::AssetDir() / "tests/road/broken_spawner.json").string()))
        << log.Dump();
    // Sixty frames of 0.1 seconds give six seconds in which a spawner that ignored its check would
    // have created scenery.
    for (int i = 0; i < 60; ++i) {
        engine->Frame(0.1f);
    }
    EnvironmentSpawner* spawner = EnvironmentSpawner::Instance.get();
    ASSERT_NE(spawner, nullptr);
    EXPECT_FALSE(spawner->sceneDataValid);
    // This file has several faults at once and all four must be logged, so the check may not stop
    // at the first one it meets.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "objects holds 2")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "spawnStartPos holds 1")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "(Bare) carries 0")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "spawnPos2")) << log.Dump();
    EXPECT_EQ(spawner->created().scenery, 0);
}

} // namespace
