// The scenery spawner's rules: the wait after a spawn, the spacing of
// spawns, the placement and turning of each kind of copy, the special road
// pieces, the initial fill, the reset at the floating-origin shift, lists
// shorter than the draws, the barrier's successor and the rate of special
// pieces over a seeded run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RoadRig.h"
#include "engine/Log.h"

namespace {

using engine::Vec3;
using road_test::Rig;
using road_test::TemplateIndex;

constexpr float kEps = 1e-4f;

float Yaw(const engine::GameObject& o) {
    // The copy's forward (+z) direction as an angle toward +x, in degrees.
    const Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * engine::kRad2Deg;
}

// ---- The wait after a spawn
struct WaitCase {
    const char* name;
    float draw;
    float speed;
    float expected;
};

class SpawnWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SpawnWaitTest, FollowsTheRoadSpeed) {
    const WaitCase& c = GetParam();
    const float w = EnvironmentSpawner::SpawnWait(c.draw, c.speed);
    EXPECT_TRUE(std::isfinite(w));
    EXPECT_NEAR(w, c.expected, 1e-4f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Waits, SpawnWaitTest,
    ::testing::Values(WaitCase{"AtSpeed100", 40, 100, 0.04f},
                      WaitCase{"EightSecondsWaitEight", 80, 1, 8},
                      WaitCase{"JustOverEightWaitsThree", 80.1f, 1, 3},
                      WaitCase{"StandstillWaitsThree", 80, 0, 3},
                      WaitCase{"ZeroDrawAtStandstillWaitsThree", 0, 0, 3},
                      WaitCase{"ZeroDrawWhileDrivingIsNoWait", 0, 50, 0},
                      WaitCase{"NaNSpeedWaitsThree", 80, kNaN, 3},
                      WaitCase{"InfiniteSpeedWaitsThree", 80, kInf, 3},
                      WaitCase{"NaNDrawWaitsThree", kNaN, 50, 3},
                      WaitCase{"NegativeSpeedWaitsThree", 80, -5, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Spacing
TEST(EnvironmentSpawnerSpacing, NeedsBothSidesAndTenUnitsBeyondBoth) {
    Rig rig;
    EnvironmentSpawner& s = *rig.spawner;
    const int tree = TemplateIndex("Tree_Group_A");
    auto spawn = [&](int side) {
        // side, scenery b, obstacle c, then g (only drawn when the spacing passes)
        engine::Rng().ForceInts({side, tree, 22, 0});
        engine::Rng().ForceFloats({0});
        s.OneSpawn();
        engine::Rng().ClearForced();
    };
    rig.hub->playerX = 0.0f;
    spawn(0); // side 2 never picked yet
    EXPECT_EQ(rig.Copies().size(), 0u);
    spawn(1);
    ASSERT_EQ(rig.Copies().size(), 1u);
    EXPECT_NEAR(rig.Copies()[0]->transform().position().x, -290, kEps);
    EXPECT_NEAR(rig.Copies()[0]->transform().position().z, -25, kEps);

    spawn(0); // standing still: the same candidate as last time
    spawn(1);
    EXPECT_EQ(rig.Copies().size(), 1u);

    rig.hub->playerX = -9.5f; // not yet 10 beyond the last spawns
    spawn(0);
    spawn(1);
    EXPECT_EQ(rig.Copies().size(), 1u);

    rig.hub->playerX = -10.5f; // both sides were picked at -9.5: one more passes
    spawn(0);
    EXPECT_EQ(rig.Copies().size(), 2u);
    EXPECT_NEAR(s.smallestSpawnGap(), 10.5f, kEps);

    rig.hub->playerX = -25.0f;
    spawn(0); // side 2 not picked since the last spawn
    EXPECT_EQ(rig.Copies().size(), 2u);
    spawn(1);
    EXPECT_EQ(rig.Copies().size(), 3u);
}

TEST(EnvironmentSpawnerSpacing, ResetAtTheShiftLetsSpawningGoOnAfterEveryShift) {
    Rig rig;
    EnvironmentSpawner& s = *rig.spawner;
    int spawned = 0;
    for (int shift = 0; shift < 5; ++shift) {
        // Drive from x 0 to -3590 on this leg: spawns every 20 units.
        for (float x = -20; x >= -3590; x -= 20) {
            rig.hub->playerX = x;
            for (int side : {0, 1}) {
                engine::Rng().ForceInts({side, 0, 22, 0});
                s.OneSpawn();
                engine::Rng().ClearForced();
            }
        }
        const std::size_t before = rig.engine->objectCount();
        // The vehicle moves +3600: without the reset no candidate passes.
        rig.hub->playerX = 10.0f;
        for (int side : {0, 1}) {
            engine::Rng().ForceInts({side, 0, 22, 0});
            s.OneSpawn();
            engine::Rng().ClearForced();
        }
        EXPECT_EQ(rig.engine->objectCount(), before) << "shift " << shift;
        s.CleanSpawnerFor_FloatPrecision();
        EXPECT_EQ(s.lastSpawnPos1.sqrMagnitude(), 0);
        EXPECT_EQ(s.spawnPos2New.sqrMagnitude(), 0);
        engine::Rng().ForceInts({0, 0, 22, 0});
        s.OneSpawn(); // one side picked since the reset: not yet
        engine::Rng().ClearForced();
        EXPECT_EQ(rig.engine->objectCount(), before);
        engine::Rng().ForceInts({1, 0, 22, 0});
        s.OneSpawn();
        EXPECT_EQ(rig.engine->objectCount(), before + 1) << "shift " << shift;
        spawned += 1;
        rig.engine->Frame(0.02f); // the copies far from x 10 go
    }
    EXPECT_EQ(spawned, 5);
}

// ---- Placement and turning of one spawn
struct PlaceCase {
    const char* name;
    const char* object;
    int side;       // 0: z 19, 1: z -25
    bool obstacle;  // drawn with g = 18
    int coinDraw;   // the coin's choice
    Vec3 offset;    // from the anchor (player x 0, jitter 0.02)
    float yaw;      // degrees from the template's facing
    float scaleX;   // the copy's x scale (templates have 3)
};

class PlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementTest, ByNameAndSide) {
    const PlaceCase& c = GetParam();
    Rig rig;
    rig.ClearWayAhead();
    const int index = TemplateIndex(c.object);
    ASSERT_GE(index, 0);
    const bool obstacle = c.obstacle;
    engine::Rng().ForceInts({c.side, obstacle ? 0 : index, obstacle ? index : 22,
                             obstacle ? EnvironmentSpawner::kObstacleDraw : 3, c.coinDraw});
    engine::Rng().ForceFloats({0.02f});
    rig.spawner->OneSpawn();
    const auto copies = rig.Copies(c.object);
    ASSERT_EQ(copies.size(), 1u);
    const Vec3 anchor = c.side == 0 ? Vec3(-290, -1, 19) : Vec3(-290, -1, -25);
    const Vec3 expected = anchor + Vec3(0, 0.02f, 0) + c.offset;
    const Vec3 p = copies[0]->transform().position();
    EXPECT_NEAR(p.x, expected.x, kEps);
    EXPECT_NEAR(p.y, expected.y, kEps);
    EXPECT_NEAR(p.z, expected.z, kEps);
    EXPECT_NEAR(std::remainder(Yaw(*copies[0]) - c.yaw, 360.0f), 0, 1e-2f);
    EXPECT_NEAR(copies[0]->transform().localScale().x, c.scaleX, kEps);
}

INSTANTIATE_TEST_SUITE_P(
    Spawns, PlacementTest,
    ::testing::Values(
        PlaceCase{"Mountain1Side1", "Mountain1", 0, false, 0, {-100, 0.03f, 80}, 0, 3},
        PlaceCase{"Mountain2Side2", "Mountain2", 1, false, 0, {-100, 0.04f, -100}, 0, 3},
        PlaceCase{"Mountain3Side1", "Mountain3", 0, false, 0, {-100, 0.06f, 100}, 0, 3},
        PlaceCase{"ParkSide2", "Park_Small_A_race", 1, false, 0, {0, 0.05f, -60}, 0, 3},
        PlaceCase{"ParkSide1", "Park_Small_A_race", 0, false, 0, {0, 0.05f, 10}, 0, 3},
        PlaceCase{"ShedSide2TurnedAround", "Building_Shed_01", 1, false, 0, {0, 0.08f, -20}, 180, 3},
        PlaceCase{"BarnMediumSide1", "Building_Barn_Medium_03", 0, false, 0, {0, 0.08f, 15}, 0, 3},
        PlaceCase{"OilPumpSide2", "Oil_Pump", 1, false, 0, {0, 0.08f, -10}, 0, 3},
        PlaceCase{"CafeSide1TurnedAround", "Building_Cafe", 0, false, 0, {0, 0, 0}, 180, 3},
        PlaceCase{"ShopBSide1", "Building_Shop_1_B", 0, false, 0, {0, 0, 0}, -90, 3},
        PlaceCase{"ShopBSide2", "Building_Shop_1_B", 1, false, 0, {0, 0, 0}, 90, 3},
        PlaceCase{"WindmillSide1", "WindmillObj", 0, false, 0, {0, 0, 0}, 90, 3},
        PlaceCase{"CottageSide2", "Building_Cottage_02", 1, false, 0, {0, 0, 0}, -90, 3},
        PlaceCase{"ShopASide2", "Shop_A", 1, false, 0, {0, 0, 0}, 180, 3},
        PlaceCase{"OtherSceneryAtTheAnchor", "Tree_Group_A", 1, false, 0, {0, 0, 0}, 0, 3},
        PlaceCase{"RoadRepairSide1", "Obstacle_RoadRepair", 0, true, 0, {0, 1, -22}, 0, 3},
        PlaceCase{"RoadRepairSide2", "Obstacle_RoadRepair", 1, true, 0, {0, 1, 17}, 0, 3},
        PlaceCase{"FiretruckSide1", "FiretruckObj", 0, true, 0, {0, 1, -21}, 0, 3},
        PlaceCase{"FiretruckSide2NarrowedTurned", "FiretruckObj", 1, true, 0, {0, 1, 19}, 180, 1},
        PlaceCase{"PoliceSide2NarrowedTurned", "PoliceObj", 1, true, 0, {0, 1, 20}, 180, 1},
        PlaceCase{"AmbulanceSide2NarrowedTurned", "AmbulanceObj", 1, true, 0, {0, 1, 21}, 180, 1},
        PlaceCase{"TrailerSide1", "WywroconaPrzyczepaROOT", 0, true, 0, {0, 1, -16.5f}, 0, 3},
        PlaceCase{"TrailerSide2Turned", "WywroconaPrzyczepaROOT", 1, true, 0, {0, 1, 16}, 180, 3},
        PlaceCase{"CoinSide1First", "coinPrefab", 0, true, 1, {0, 2.7f, -19.92f}, 0, 3},
        PlaceCase{"CoinSide1Second", "coinPrefab", 0, true, 0, {0, 2.7f, -15.16f}, 0, 3},
        PlaceCase{"CoinSide2First", "coinPrefab", 1, true, 1, {0, 2.7f, 13.9f}, 0, 3},
        PlaceCase{"CoinSide2Second", "coinPrefab", 1, true, 0, {0, 2.7f, 19.13f}, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnvironmentSpawnerPlacement, TemplatesAreNeverMoved) {
    Rig rig;
    rig.ClearWayAhead();
    rig.ClearWayAhead();
    engine::Rng().ForceInts({1, 0, TemplateIndex("FiretruckObj"), 18});
    rig.spawner->OneSpawn();
    rig.spawner->demolitionGame = false;
    engine::Rng().ForceInts({1, 0});
    rig.spawner->OneSpecialPiece();
    rig.spawner->SpawnBariera();
    for (const auto& ref : rig.spawner->objects) {
        EXPECT_NEAR(ref->transform().position().x, Rig::kTemplateX, kEps) << ref->name();
        EXPECT_NEAR(ref->transform().localScale().x, 3, kEps) << ref->name();
    }
    EXPECT_NEAR(rig.spawner->tramWay->transform().position().x, Rig::kTemplateX, kEps);
    EXPECT_NEAR(rig.spawner->barieraPrawa->transform().position().x, 0, kEps);
    EXPECT_EQ(rig.Copies().size(), 3u);
}

TEST(EnvironmentSpawnerPlacement, ObstaclesSitOnTheRoadWithTheSceneAnchors) {
    // Anchors at y -1 with a jitter of at most 0.04: an obstacle (anchor + 1)
    // stays within 0.05 of the road surface (y 0), a coin floats at 1.7.
    for (float jitter : {-0.04f, 0.0f, 0.04f}) {
        for (const char* name : {"PoliceObj", "coinPrefab"}) {
            Rig rig;
            rig.ClearWayAhead();
            engine::Rng().ForceInts({0, 0, TemplateIndex(name), 18, 1});
            engine::Rng().ForceFloats({jitter});
            rig.spawner->OneSpawn();
            const auto copies = rig.Copies(name);
            ASSERT_EQ(copies.size(), 1u);
            const float y = copies[0]->transform().position().y;
            if (std::string(name) == "coinPrefab") {
                EXPECT_NEAR(y, 1.7f, 0.05f);
            } else {
                EXPECT_LE(std::fabs(y), 0.05f) << jitter;
            }
        }
    }
}

TEST(EnvironmentSpawnerPlacement, DemolitionPlacesNoObstacleOrCoin) {
    Rig rig;
    engine::Prefs().SetInt("Demolishion_Gameplay", 1);
    rig.ClearWayAhead();
    engine::Rng().ForceInts({0, 0, TemplateIndex("coinPrefab"), 18, 1});
    rig.spawner->OneSpawn();
    EXPECT_TRUE(rig.Copies().empty());
    // The spacing history moved on all the same.
    EXPECT_NEAR(rig.spawner->lastSpawnPos1.x, -290, kEps);
}

// ---- Special road pieces
struct PieceCase {
    const char* name;
    int a;
    int b;
    bool demolition;
    const char* piece; // nullptr: nothing is created
    Vec3 position;     // player x -100
};

class SpecialPieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(SpecialPieceTest, PlacedAheadOfThePlayer) {
    const PieceCase& c = GetParam();
    Rig rig;
    rig.hub->playerX = -100.0f;
    rig.spawner->demolitionGame = c.demolition;
    engine::Rng().ForceInts({c.a, c.b});
    rig.spawner->OneSpecialPiece();
    const auto copies = rig.Copies();
    if (c.piece == nullptr) {
        EXPECT_TRUE(copies.empty());
        return;
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->name(), std::string(c.piece) + "(Clone)");
    const Vec3 p = copies[0]->transform().position();
    EXPECT_NEAR(p.x, c.position.x, kEps);
    EXPECT_NEAR(p.y, c.position.y, kEps);
    EXPECT_NEAR(p.z, c.position.z, kEps);
    EXPECT_EQ(rig.spawner->created().specialPieces, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SpecialPieceTest,
    ::testing::Values(
        PieceCase{"Bridge", 0, 0, false, "bridge", {-430, Rig::kTemplateY, Rig::kTemplateZ}},
        PieceCase{"TramwayNearLane", 1, 0, false, "tramWay", {-400, 0, 0}},
        PieceCase{"TramwayMiddle", 1, 1, false, "tramWay", {-400, 0, -5}},
        PieceCase{"TramwayFar", 1, 2, false, "tramWay", {-400, 0, -10}},
        PieceCase{"RoadAddon", 2, 0, false, "roadAddon", {-400, Rig::kTemplateY, Rig::kTemplateZ}},
        PieceCase{"DoubleBridge", 3, 0, false, "bridgeDoubleNew",
                  {-450, Rig::kTemplateY, Rig::kTemplateZ}},
        PieceCase{"Nothing", 4, 0, false, nullptr, {}},
        PieceCase{"DemolitionBridge", 0, 0, true, "bridge", {-430, Rig::kTemplateY, Rig::kTemplateZ}},
        PieceCase{"DemolitionNoTramway", 1, 0, true, nullptr, {}},
        PieceCase{"DemolitionRoadAddon", 2, 1, true, "roadAddon",
                  {-400, Rig::kTemplateY, Rig::kTemplateZ}},
        PieceCase{"DemolitionNoDoubleBridge", 3, 0, true, nullptr, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnvironmentSpawnerSpecialPieces, MissingBridgeIsSkipped) {
    Rig rig;
    rig.spawner->bridge = nullptr;
    engine::Rng().ForceInts({0, 0});
    rig.spawner->OneSpecialPiece();
    EXPECT_TRUE(rig.Copies().empty());
}

// A standing vehicle gets no second piece on the stretch ahead; once it has
// come the spacing further, or after a shift, the next one is laid.
TEST(EnvironmentSpawnerSpecialPieces, NoSecondPieceBeforeThePlayerMovesOn) {
    Rig rig;
    rig.hub->playerX = -100.0f;
    auto draw = [&] {
        engine::Rng().ForceInts({2, 0}); // the road add-on
        rig.spawner->OneSpecialPiece();
        engine::Rng().ClearForced();
    };
    draw();
    draw();
    EXPECT_EQ(rig.spawner->created().specialPieces, 1) << "the vehicle stands";
    rig.hub->playerX = -105.0f;
    draw();
    EXPECT_EQ(rig.spawner->created().specialPieces, 1) << "5 units on";
    rig.hub->playerX = -111.0f;
    draw();
    EXPECT_EQ(rig.spawner->created().specialPieces, 2) << "11 units on";
    rig.hub->playerX = -111.0f + 3600;
    rig.spawner->CleanSpawnerFor_FloatPrecision();
    draw();
    EXPECT_EQ(rig.spawner->created().specialPieces, 3) << "after the shift";
}

// ---- The initial fill
TEST(EnvironmentSpawnerInitialFill, PlacesAndTurnsEachStartCopy) {
    Rig rig;
    EnvironmentSpawner& s = *rig.spawner;
    // Start positions 0..4 with chosen templates (positions: z 19, -25, 19, -25, 19).
    const int mountain = TemplateIndex("Mountain2");
    const int shed = TemplateIndex("Building_Shed_01");
    const int cafe = TemplateIndex("Building_Cafe");
    const int medium = TemplateIndex("Building_Barn_Medium_03");
    const int cottage = TemplateIndex("Building_Cottage_02");
    s.spawnStartPos.resize(5);
    engine::Rng().ForceInts({mountain, shed, cafe, medium, cottage});
    engine::Rng().ForceFloats({0.01f, 0.02f, 0.03f, -0.01f, 0.0f});
    s.InitialFill(); // stops at the shorter list (5 start positions for 29 objects)
    const auto copies = rig.Copies();
    ASSERT_EQ(copies.size(), 5u);
    struct Expect {
        const char* name;
        Vec3 position;
        float yaw;
    };
    const Expect expected[] = {
        {"Mountain2(Clone)", {-20, -0.99f, 119}, 0},
        {"Building_Shed_01(Clone)", {-29, -0.98f, -45}, 180},
        {"Building_Cafe(Clone)", {-38, -0.97f, 19}, 180},
        {"Building_Barn_Medium_03(Clone)", {-47, -1.01f, -40}, 0},
        {"Building_Cottage_02(Clone)", {-56, -1, 19}, 90},
    };
    for (const Expect& e : expected) {
        const engine::GameObject* o = rig.engine->Find(e.name);
        ASSERT_NE(o, nullptr) << e.name;
        const Vec3 p = o->transform().position();
        EXPECT_NEAR(p.x, e.position.x, kEps) << e.name;
        EXPECT_NEAR(p.y, e.position.y, kEps) << e.name;
        EXPECT_NEAR(p.z, e.position.z, kEps) << e.name;
        EXPECT_NEAR(std::remainder(Yaw(*o) - e.yaw, 360.0f), 0, 1e-2f) << e.name;
    }
}

TEST(EnvironmentSpawnerInitialFill, OneCopyPerObjectFromTheScenery) {
    Rig rig;
    rig.spawner->InitialFill();
    const auto copies = rig.Copies();
    EXPECT_EQ(copies.size(), 29u);
    for (const auto* o : copies) {
        const std::string base = o->name().substr(0, o->name().size() - 7);
        EXPECT_LT(TemplateIndex(base), EnvironmentSpawner::kFirstObstacle) << o->name();
    }
}

// ---- Lists shorter than the draws
TEST(EnvironmentSpawnerShortLists, DrawsStayWithinTheLists) {
    Rig rig(5); // five scenery templates; the excluder still says 22
    EnvironmentSpawner& s = *rig.spawner;
    s.spawnStartPos.resize(3);
    engine::LogCapture log;
    s.InitialFill();
    EXPECT_EQ(rig.Copies().size(), 3u);
    for (int step = 0; step < 400; ++step) {
        rig.hub->playerX = -6.0f * static_cast<float>(step);
        if (step % 7 == 0) {
            engine::Rng().ForceInts({step % 2, 21, 28, 18}); // beyond both lists
        }
        s.OneSpawn();
        engine::Rng().ClearForced();
    }
    EXPECT_GT(rig.Copies().size(), 20u);
    for (const auto* o : rig.Copies()) {
        const std::string base = o->name().substr(0, o->name().size() - 7);
        EXPECT_LT(TemplateIndex(base), 5) << o->name();
    }
    EXPECT_EQ(s.created().obstacles + s.created().coins, 0);
}

// ---- The barrier
TEST(EnvironmentSpawnerBarrier, ASegmentFarBehindHasExactlyOneSuccessorAhead) {
    Rig rig;
    rig.Activate();
    const engine::ObjectId segment = rig.engine
                                         ->Instantiate(*rig.spawner->barieraPrawa.get(),
                                                       Vec3(0, 0.26f, 6.5f), engine::Quat())
                                         .id();
    rig.hub->playerX = -245.1f;
    for (int i = 0; i < 5; ++i) {
        rig.engine->Frame(0.02f);
    }
    EXPECT_FALSE(rig.engine->Get(segment));
    const auto copies = rig.Copies("barieraPrawa");
    ASSERT_EQ(copies.size(), 1u);
    const Vec3 p = copies[0]->transform().position();
    EXPECT_NEAR(p.x, -245.1f - 242.4f, 1e-3f);
    EXPECT_NEAR(p.y, 0.26f, kEps);
    EXPECT_NEAR(p.z, 6.5f, kEps);
    EXPECT_EQ(rig.spawner->created().barriers, 1);
}

TEST(EnvironmentSpawnerBarrier, ASegmentWithin245Stays) {
    Rig rig;
    rig.Activate();
    engine::GameObject& segment = rig.engine->Instantiate(*rig.spawner->barieraPrawa.get(),
                                                          Vec3(0, 0.26f, 6.5f), engine::Quat());
    rig.hub->playerX = -244.9f;
    rig.engine->Frame(0.02f);
    rig.engine->Frame(0.02f);
    EXPECT_TRUE(rig.engine->Get(segment.id()));
    EXPECT_EQ(rig.spawner->created().barriers, 0);
}

// ---- The start routine
TEST(EnvironmentSpawnerRoutine, BeginsWithTheFillAndAWavePause) {
    Rig rig;
    rig.hub->speed = 100;
    rig.Activate();
    EXPECT_TRUE(rig.spawner->sceneDataValid);
    rig.engine->Frame(0.02f); // Start: the fill, then the first wave size and its pause
    EXPECT_EQ(rig.spawner->created().scenery, 29);
    EXPECT_GE(rig.spawner->objectsPerWave, 5);
    EXPECT_LT(rig.spawner->objectsPerWave, 15);
}

TEST(EnvironmentSpawnerRoutine, AtStandstillOneAttemptEveryThreeSeconds) {
    Rig rig;
    rig.spawner->minWaveWait = 0;
    rig.spawner->maxWaveWait = 0;
    rig.spawner->minObjectsPerWave = 100;
    rig.spawner->maxObjectsPerWave = 101;
    rig.hub->speed = 0;
    rig.Activate();
    rig.engine->Frame(0.02f); // fill, wave size, a zero pause
    rig.engine->Frame(0.02f); // first step, then a 3 s wait
    auto made = [&rig] {
        const auto& c = rig.spawner->created();
        return c.scenery + c.obstacles + c.coins;
    };
    const int fill = 29;
    ASSERT_EQ(rig.spawner->created().scenery, fill);
    // The candidates stay where they are: nothing more passes the spacing rule.
    for (int i = 0; i < 60 * 30; ++i) {
        rig.engine->Frame(1.0f / 60);
    }
    // About ten attempts in 30 s; once both sides were picked one copy passed.
    EXPECT_EQ(made(), fill + 1);
    // Moving 11 units lets the next attempts on both sides place one more.
    rig.hub->playerX = -11.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        rig.engine->Frame(1.0f / 60);
    }
    EXPECT_EQ(made(), fill + 2);
}

TEST(EnvironmentSpawnerRoutine, SpecialPiecesComeOnceIn300StepsOverASeededRun) {
    Rig rig;
    rig.engine->random().Seed(2026);
    rig.spawner->minWaveWait = 0;
    rig.spawner->maxWaveWait = 0;
    rig.spawner->minObjectsPerWave = 1000;
    rig.spawner->maxObjectsPerWave = 1001;
    rig.hub->speed = 1e6f; // every wait a fraction of a frame: one step per frame
    rig.Activate();
    constexpr int kFrames = 15000;
    for (int i = 0; i < kFrames; ++i) {
        rig.hub->playerX = -15.0f * static_cast<float>(i);
        rig.engine->Frame(0.02f);
    }
    // About kFrames steps (minus a frame per wave pause); a special piece in
    // 1 of 300 steps, of which a = 4 (1 in 5) places nothing.
    const double expected = kFrames / 300.0 * 0.8;
    const int pieces = rig.spawner->created().specialPieces;
    EXPECT_GT(pieces, expected * 0.6);
    EXPECT_LT(pieces, expected * 1.4);
    // The copies behind the player went: the live count stays bounded.
    const auto live = rig.spawner->LiveCounts();
    EXPECT_LT(live.scenery + live.obstacles + live.coins + live.specialPieces, 60);
    EXPECT_GT(rig.spawner->created().scenery, 1000);
}

} // namespace
