// The traffic spawner with a fake road hub and traffic templates made in
// code: the wait presets by mode and remote key, the wait by road speed, the
// direction of each lane under the side flags (seen in the copy's first
// frame), the lane rules at a standstill and with a lane point still taken,
// the wave size, and the routine's timing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "RoadRig.h"
#include "road/CarSpawner.h"

namespace {

using engine::Vec3;

// A traffic vehicle's direction as the spawner leaves it, read in its first frame.
class FakeTraffic : public engine::Component, public TrafficDirection {
public:
    bool sameDirection = true;
    bool sameDirectionAtStart = true;
    bool started = false;
    void SetSameDirection(bool same) override { sameDirection = same; }
    // Start runs in the copy's first frame, so the value saved here shows whether the spawner set
    // the direction before then. `started` is needed because the saved value is already true by
    // default and would prove nothing by itself.
    void Start() override {
        started = true;
        sameDirectionAtStart = sameDirection;
    }
};

// The spawner object stays inactive until Activate, so tests of a single spawn can call SpawnOne
// directly without the routine adding copies of its own.
struct TrafficRig {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine(11);
    road_test::FakeRoadHub* hub = nullptr;
    CarSpawner* spawner = nullptr;
    engine::GameObject* holder = nullptr;
    engine::GameObject* spawnerObject = nullptr;

    TrafficRig() {
        road::RegisterWorldComponents();
        engine->Frame(0);
        hub = &engine->CreateObject("RoadHub").AddComponent<road_test::FakeRoadHub>();
        holder = &engine->CreateObject("Templates");
        holder->SetActive(false);
        spawnerObject = &engine->CreateObject("CarSpawner");
        spawnerObject->SetActive(false);
        spawner = &spawnerObject->AddComponent<CarSpawner>();
        CarSpawner& s = *spawner;
        // The four lane points share x = -300 and differ only in z, so a test can tell from z
        // alone which lane was taken.
        s.carSpawnPos1 = Vec3(-300, 0, 3.6f);
        s.carSpawnPos2 = Vec3(-300, 0, -1.2f);
        s.carSpawnPos3 = Vec3(-300, 0, -6.0f);
        s.carSpawnPos4 = Vec3(-300, 0, -10.9f);
        // Two templates, so a forced template draw of 0 means Car_A and 1 means Car_B.
        for (const char* name : {"Car_A", "Car_B"}) {
            engine::GameObject& t = engine->CreateObject(name);
            t.SetParent(holder, false);
            t.AddComponent<FakeTraffic>();
            s.cars.emplace_back(&t);
        }
    }
    void Activate() { spawnerObject->SetActive(true); }
    void Run(double seconds, float dt = 1.0f / 60) {
        // Adding 0.5 rounds to the nearest frame count; 60 s at 0.1 s gives 600 frames even if the
        // division lands just below that.
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine->Frame(dt);
        }
    }
    std::vector<engine::GameObject*> Copies() const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : engine->AllObjects(false)) {
            if (o->name().ends_with("(Clone)") && !o->destroying()) {
                out.push_back(o);
            }
        }
        return out;
    }
};

// ---- Presets
struct PresetCase {
    const char* name;
    bool demolition, traffic30, traffic50;
    // The maximum comes first, in the table rows too: 25, 10 means waits drawn between 10 and 25.
    float maxWait, minWait;
};

class CarSpawnerPresets : public ::testing::TestWithParam<PresetCase> {};

// The keys are written before Activate because the presets are applied as the spawner starts. The
// 50P key beats the 30P key, and either beats the demolition mode; with no key set, the
// component's own 25 and 10 remain, since the rig does not touch them.
TEST_P(CarSpawnerPresets, TheLaterPresetWins) {
    const PresetCase& c = GetParam();
    TrafficRig rig;
    engine::Settings& prefs = engine::Prefs();
    if (c.demolition) {
        prefs.SetString("Demolishion_Gameplay", "dm");
    }
    if (c.traffic30) {
        prefs.SetString(CarSpawner::kTraffic30PKey, "1");
    }
    if (c.traffic50) {
        prefs.SetString(CarSpawner::kTraffic50PKey, "1");
    }
    rig.Activate();
    rig.engine->Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(rig.spawner->maxCarSpawnWait, c.maxWait);
    EXPECT_FLOAT_EQ(rig.spawner->minCarSpawnWait, c.minWait);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarSpawnerPresets,
    ::testing::Values(PresetCase{"sceneValues", false, false, false, 25, 10},
                      PresetCase{"demolition", true, false, false, 10, 5},
                      PresetCase{"demolitionWith30P", true, true, false, 20, 20},
                      PresetCase{"race30P", false, true, false, 20, 20},
                      PresetCase{"race50P", false, false, true, 30, 30},
                      PresetCase{"both30PAnd50P", true, true, true, 30, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Waits
struct WaitCase {
    const char* name;
    // The finite rows below the cap follow draw * 10 / speed: a draw of 30 gives 3 s at speed 100
    // and 6 s at speed 50. A draw of 25 at speed 10 would give 25 s and is held at 8.
    float draw, speed, wait;
};

class CarSpawnerWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(CarSpawnerWait, FollowsTheRoadSpeedUpToEightSeconds) {
    const WaitCase& c = GetParam();
    EXPECT_FLOAT_EQ(CarSpawner::SpawnWait(c.draw, c.speed), c.wait);
}

// Every ordered comparison with NaN is false, so a simple "greater than 8" check would let it
// through; the table expects 8 s for NaN in either argument.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Dividing by an infinite speed would give a wait of 0, yet the expected result is the full 8 s.
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, CarSpawnerWait,
    ::testing::Values(WaitCase{"fiftyPercentAt100", 30, 100, 3},
                      WaitCase{"fiftyPercentAt50", 30, 50, 6},
                      WaitCase{"demolitionFastest", 5, 100, 0.5f},
                      WaitCase{"demolitionSlowest", 10, 100, 1},
                      WaitCase{"exactlyEight", 8, 10, 8},
                      WaitCase{"aboveEightIsCapped", 25, 10, 8},
                      WaitCase{"standstill", 10, 0, 8},
                      WaitCase{"reversing", 10, -20, 8},
                      WaitCase{"speedNotANumber", 10, kNaN, 8},
                      WaitCase{"speedInfinite", 10, kInf, 8},
                      WaitCase{"drawNotANumber", kNaN, 100, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Lane directions
struct DirectionCase {
    const char* name;
    int lane;
    // Lane 0 follows rightSame, lanes 2 and 3 follow leftSame, and lane 1 drives the same way
    // whatever the flags say.
    bool leftSame, rightSame;
    bool sameDirection;
};

class CarSpawnerDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(CarSpawnerDirection, IsSetBeforeTheCopysFirstFrame) {
    const DirectionCase& c = GetParam();
    TrafficRig rig;
    rig.spawner->leftSameDirection = c.leftSame;
    rig.spawner->rightSameDirection = c.rightSame;
    rig.hub->playerX = -50.0f;
    // One spawn attempt takes two integers, first the template and then the lane; the 1 here picks
    // Car_B.
    engine::Rng().ForceInts({1, c.lane});
    ASSERT_TRUE(rig.spawner->SpawnOne(-50));
    const auto copies = rig.Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->name(), "Car_B(Clone)");
    const Vec3 lane = rig.spawner->Lane(c.lane);
    // The argument of SpawnOne shifts the lane point along x only: -300 with -50 gives -350.
    EXPECT_EQ(copies[0]->transform().position(), Vec3(lane.x - 50, lane.y, lane.z));
    // The position is checked before this frame and the direction after it, because FakeTraffic
    // records its direction only in Start.
    rig.engine->Frame(1.0f / 60);
    auto* traffic = copies[0]->GetComponent<FakeTraffic>();
    ASSERT_TRUE(traffic->started);
    EXPECT_EQ(traffic->sameDirectionAtStart, c.sameDirection);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarSpawnerDirection,
    ::testing::Values(DirectionCase{"rightLaneShipping", 0, false, true, true},
                      DirectionCase{"rightLaneRightClear", 0, false, false, false},
                      DirectionCase{"middleLaneKeepsItsWayRightClear", 1, false, false, true},
                      DirectionCase{"middleLaneKeepsItsWayLeftSet", 1, true, true, true},
                      DirectionCase{"leftLaneShipping", 2, false, true, false},
                      DirectionCase{"farLeftLaneShipping", 3, false, true, false},
                      DirectionCase{"leftLaneLeftSet", 2, true, true, true},
                      DirectionCase{"farLeftLaneLeftSet", 3, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Lane rules
TEST(CarSpawner, AtAStandstillTheSameLaneIsNeverUsedTwiceInARow) {
    TrafficRig rig;
    // Read in pairs of template and lane: (0, 2) serves the first spawn; (0, 2) and (1, 2) are
    // refused for the second, and (0, 1) is accepted. Changing the template does not make a
    // repeated lane acceptable.
    engine::Rng().ForceInts({0, 2, 0, 2, 1, 2, 0, 1});
    ASSERT_TRUE(rig.spawner->SpawnOne(0));
    ASSERT_TRUE(rig.spawner->SpawnOne(0));
    EXPECT_EQ(rig.spawner->randomPos, Vec3(-300, 0, -1.2f))
        << "the third lane drawn again twice, then the second taken";
    EXPECT_EQ(rig.spawner->created(), 2);
    // Nothing left over proves that the second spawn took exactly three attempts.
    EXPECT_EQ(engine::Rng().forcedIntsLeft(), 0u);
}

TEST(CarSpawner, ALanePointStillTakenIsDrawnAgainSoCopiesNeverStack) {
    // A player at traffic speed finds the previous copy still on its lane
    // point: that point is drawn again, another lane is taken.
    TrafficRig rig;
    engine::Rng().ForceInts({0, 0});
    ASSERT_TRUE(rig.spawner->SpawnOne(0));
    // Lane 0 is tried first and refused, then the second pair picks lane 1.
    engine::Rng().ForceInts({0, 0, 0, 1});
    ASSERT_TRUE(rig.spawner->SpawnOne(-2)); // the copy at -300 stands within 6 of -302
    EXPECT_EQ(rig.spawner->randomPos.z, -1.2f);
    // Once that copy has moved on, its lane point is free again.
    rig.Copies()[0]->transform().SetPosition({-400, 0, 3.6f});
    // Lane 0 is now wanted at -304, 96 units from the moved copy. The other copy stands at -302
    // but on lane 1, so it does not block this lane.
    engine::Rng().ForceInts({0, 0});
    ASSERT_TRUE(rig.spawner->SpawnOne(-4));
    EXPECT_EQ(rig.spawner->randomPos, Vec3(-304, 0, 3.6f));
}

TEST(CarSpawner, LanesThatAreAllOneSpotGiveUpTheSpawnInsteadOfDrawingForever) {
    TrafficRig rig;
    CarSpawner& s = *rig.spawner;
    // With all four lanes on one point, every draw after the first spawn hits a taken spot. The
    // second call must therefore stop trying and return false, and must leave the created count
    // alone.
    s.carSpawnPos2 = s.carSpawnPos3 = s.carSpawnPos4 = s.carSpawnPos1;
    ASSERT_TRUE(s.SpawnOne(0));
    EXPECT_FALSE(s.SpawnOne(0));
    EXPECT_EQ(s.created(), 1);
    EXPECT_EQ(rig.Copies().size(), 1u);
}

TEST(CarSpawner, EveryLaneTakenAtAStandstillSkipsTheSpawnAndTheRoutineGoesOn) {
    TrafficRig rig;
    rig.spawner->startSpawnWait = 0;
    rig.hub->speed = 0;
    rig.Activate();
    // At a standstill the wait is 8 s; the copies here do not drive away.
    rig.Run(60, 0.1f);
    EXPECT_EQ(rig.spawner->created(), 4) << "one copy per lane point, then none";
    EXPECT_EQ(rig.spawner->LiveCount(), 4);
}

TEST(CarSpawner, AnEmptyTemplateListSpawnsNothingAndKeepsRunning) {
    TrafficRig rig;
    // Kept aside before the list is cleared, so the same template can be put back while the
    // routine runs.
    const engine::ObjectRef car = rig.spawner->cars[0];
    rig.spawner->cars.clear();
    rig.spawner->startSpawnWait = 0;
    rig.Activate();
    rig.Run(20, 0.1f);
    EXPECT_EQ(rig.spawner->created(), 0);
    rig.spawner->cars.push_back(car);
    // At a standstill, tries come about every 8 s from the start; the 9 s from second 20 to 29
    // contain only the one near 24, hence exactly one copy.
    rig.Run(9, 0.1f);
    EXPECT_EQ(rig.spawner->created(), 1) << "still running";
}

TEST(CarSpawner, AWaveSizeDrawnBelowOneCountsAsOne) {
    TrafficRig rig;
    // A draw from this range can give 0, which DrawWaveSize must raise to 1 so that a wave still
    // spawns something.
    rig.spawner->minCarsPerWave = 0;
    rig.spawner->maxCarsPerWave = 1;
    EXPECT_EQ(rig.spawner->DrawWaveSize(), 1);
    rig.spawner->startSpawnWait = 0;
    rig.hub->speed = 100;
    rig.hub->playerX = 0.0f;
    rig.Activate();
    float x = 0;
    for (int i = 0; i < 600; ++i) {
        // The player moves 30 units a second, so each lane point leaves the earlier copies behind
        // and no spawn is refused for a taken spot. The default draws of 10 to 25 mean waits of 1
        // to 2.5 s at speed 100.
        x -= 0.5f;
        rig.hub->playerX = x;
        rig.engine->Frame(1.0f / 60);
    }
    EXPECT_GE(rig.spawner->created(), 3) << "waves of one follow one another";
}

TEST(CarSpawner, TheFirstCopyComesAfterTheStartWaitAndThenAtTheSpeedsWaits) {
    TrafficRig rig;
    rig.hub->speed = 100;
    rig.spawner->startSpawnWait = 2;
    // Equal limits take the chance out of the draw, so the counts below can be exact.
    rig.spawner->minCarSpawnWait = rig.spawner->maxCarSpawnWait = 30; // 3 s at speed 100
    rig.Activate();
    float x = 0;
    // `x` is captured by reference, so the player drives on from where the previous call stopped.
    const auto drive = [&](double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            x -= 0.5f;
            rig.hub->playerX = x;
            rig.engine->Frame(1.0f / 60);
        }
    };
    // The checks sit on both sides of each expected moment: 1.95 s and 2.05 s around the 2 s start
    // wait, then 4.95 s and 5.05 s around the second copy at 5 s.
    drive(1.95);
    EXPECT_EQ(rig.spawner->created(), 0);
    drive(0.1);
    EXPECT_EQ(rig.spawner->created(), 1);
    drive(2.9);
    EXPECT_EQ(rig.spawner->created(), 1);
    drive(0.1);
    EXPECT_EQ(rig.spawner->created(), 2);
    // Each wait begins in the frame the last one ended: 3 s and up to a frame.
    drive(29);
    // About 34 s have passed. Copies come at 2, 5, 8 and so on to 32 s, which makes 11, and the
    // next is due only at 35 s. Ten waits that each run a frame long add less than 0.2 s, so the
    // count still holds.
    EXPECT_EQ(rig.spawner->created(), 11);
    EXPECT_EQ(CarSpawner::Instance.get(), rig.spawner);
}

} // namespace
