// The road world's tidy-up: the floating-origin rebase moves every live
// roadside building and barrier segment by the vehicle's +3600, y and z
// kept, including copies made in the shift frame but never the inactive
// templates; buildings touching a road piece are pushed aside by the amount
// for their z or removed; overlapping pieces give way to one another; short
// effects go after a second.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RoadRig.h"
#include "engine/physics/PhysicsFixture.h"
#include "road/deleteParticles.h"
#include "road/instantFinder.h"
#include "road/objectsOverlapDestroy.h"
#include "road/obstacle_deleter.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleHubs.h"

namespace {

using engine::Vec3;

// Builds small physics worlds by hand and checks which roadside objects are moved, pushed aside or
// removed. TidyWorld registers the physics and road component types and adds a fake hub, through
// which a test sets the player's x. Each test places a few objects, runs frames or physics steps
// so that the components can react, and then looks at what is left. Where an object may be
// destroyed, its id is taken beforehand and looked up again, since a reference would dangle and
// the lookup gives null once the object is gone.
struct TidyWorld : physics_test::World {
    TidyWorld() {
        engine::RegisterPhysicsComponents();
        road::RegisterWorldComponents();
        hub = &engine->CreateObject("RoadHub").AddComponent<road_test::FakeRoadHub>();
    }
    // Owned by the engine through the RoadHub object, so it is valid only as long as this world.
    road_test::FakeRoadHub* hub = nullptr;
};

// ---- The rebase
TEST(RoadRebase, EveryLiveBuildingAndBarrierSegmentMovesWithTheVehicle) {
    TidyWorld w;
    engine::GameObject& finder = w.engine->CreateObject("instantFinder");
    finder.AddComponent<instantFinder>();
    // Adding the component is enough to publish the finder; no frame has run yet.
    ASSERT_EQ(VehicleHubs::roadFinder.get(), static_cast<RoadObjectFinder*>(finder.GetComponent<instantFinder>()));

    w.hub->playerX = -3600; // the vehicle's x in the frame before the shift
    engine::GameObject& building = w.Object("Building_Cafe(Clone)", {-3590, 0.5f, 25});
    building.AddComponent<destroyBuildings>();
    engine::GameObject& segment = w.Object("barieraPrawa(Clone)", {-3790, -0.2f, 6.1f});
    segment.AddComponent<moveBariera>();
    engine::GameObject& tmpl = w.Object("Building_Shed_01", {-10, 0, 19});
    tmpl.AddComponent<destroyBuildings>();
    tmpl.SetActive(false);
    // One frame lets the building and the segment start and record their positions. The template
    // is inactive by now, and the next object is created after the frame so that it has not
    // started when the shift comes.
    w.engine->Frame(0.02f);
    // Made in the shift frame itself: not started, never measured yet.
    engine::GameObject& fresh = w.Object("coinPrefab(Clone)", {-3890, 1.7f, -3});
    fresh.AddComponent<destroyBuildings>();

    RoadObjectFinder& f = *VehicleHubs::roadFinder.get();
    // The five searches are called together, as for one shift, and between them must move each
    // object exactly once. If two of them both took the building, it would end 7200 further on
    // instead of 3600.
    f.StartFind();
    f.StartFind_Cars();
    f.StartFind_Buildings_Alpha();
    f.StartFind_Bariery();
    f.StartFind_AdSpawners();
    constexpr float kShift = VehicleControl::kFloatingOriginShift;
    // With a shift of 3600 the building goes from -3590 to 10, the segment from -3790 to -190 and
    // the fresh copy from -3890 to -290.
    EXPECT_EQ(building.transform().position(), Vec3(-3590 + kShift, 0.5f, 25));
    // The recorded start position has to shift as well, or it would still refer to the old origin.
    EXPECT_EQ(building.GetComponent<destroyBuildings>()->startPos, Vec3(-3590 + kShift, 0.5f, 25));
    EXPECT_EQ(segment.transform().position(), Vec3(-3790 + kShift, -0.2f, 6.1f));
    EXPECT_EQ(fresh.transform().position(), Vec3(-3890 + kShift, 1.7f, -3));
    EXPECT_EQ(tmpl.transform().position(), Vec3(-10, 0, 19)) << "a template stays where it is";

    // The finder serves the vehicle only while it lives.
    engine::Destroy(&finder);
    // The frame lets the destruction take effect before the published pointer is checked.
    w.engine->Frame(0.02f);
    EXPECT_EQ(VehicleHubs::roadFinder.get(), nullptr);
}

// ---- Buildings against a road piece
struct PushCase {
    const char* name;
    const char* building;
    // The z of both the piece and the building, so the two overlap from the start.
    float z;
    std::optional<float> to; // empty: removed
};

class ObstacleDeleter : public ::testing::TestWithParam<PushCase> {};

TEST_P(ObstacleDeleter, ATouchingBuildingIsPushedByTheAmountForItsZOrRemoved) {
    const PushCase& c = GetParam();
    TidyWorld w;
    // The piece's body is the awake one; the building stands where it was put.
    engine::Rigidbody& piece = w.BoxBody("roadAddon(Clone)", {0, 0, c.z}, {4, 2, 2});
    // Nothing lies underneath, so with gravity the piece would fall away from the building.
    piece.SetUseGravity(false);
    piece.gameObject().AddComponent<obstacle_deleter>();
    engine::Rigidbody& building = w.BoxBody(c.building, {0, 0, c.z}, {2, 2, 2}, 1, true);
    // The tag is what makes this a building to the piece; the name only separates the park copy
    // from the others.
    building.gameObject().SetTag(obstacle_deleter::kBuildingTag);
    const engine::ObjectId id = building.gameObject().id();
    // Several steps run, yet only one push may show. The smallest push in the table is 10, which
    // carries the building clear of a piece only 2 deep, so it is not touched again.
    w.Steps(3);
    const engine::GameObject* o = w.engine->Get(id);
    if (!c.to) {
        EXPECT_EQ(o, nullptr);
        return;
    }
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->transform().position().z, *c.to);
}

// The amount depends on z and on the name, not on a single rule of distance. An ordinary building
// at 19 goes 20 outwards to 39, at 29 only 10, also to 39, and at 22 it is removed. The park copy
// at 19 goes 10 inwards to 9, and at -25 it crosses the road by 30 to 5. The rows at 29 agree for
// both kinds, so a change to one branch can leave the other intact.
INSTANTIATE_TEST_SUITE_P(
    Zs, ObstacleDeleter,
    ::testing::Values(PushCase{"at19", "Building_Cafe(Clone)", 19, 39.0f},
                      PushCase{"at22Removed", "Building_Cafe(Clone)", 22, std::nullopt},
                      PushCase{"atMinus19", "Shop_A(Clone)", -19, -39.0f},
                      PushCase{"at25", "Shop_A(Clone)", 25, 45.0f},
                      PushCase{"atMinus25", "Shop_A(Clone)", -25, -45.0f},
                      PushCase{"at29", "Shop_A(Clone)", 29, 39.0f},
                      PushCase{"atMinus35", "Shop_A(Clone)", -35, -45.0f},
                      PushCase{"parkAt19", obstacle_deleter::kParkCopy, 19, 9.0f},
                      PushCase{"parkAtMinus19", obstacle_deleter::kParkCopy, -19, -39.0f},
                      PushCase{"parkAtMinus25", obstacle_deleter::kParkCopy, -25, 5.0f},
                      PushCase{"parkAt29", obstacle_deleter::kParkCopy, 29, 39.0f},
                      PushCase{"parkAt30Removed", obstacle_deleter::kParkCopy, 30, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObstacleDeleterTouch, OnlyBuildingsAreTouched) {
    TidyWorld w;
    // The z of 22 is chosen because an ordinary building is removed there, so survival shows that
    // the object was ignored and not just given a harmless amount.
    engine::Rigidbody& piece = w.BoxBody("roadAddon(Clone)", {0, 0, 22}, {4, 2, 2});
    piece.SetUseGravity(false);
    piece.gameObject().AddComponent<obstacle_deleter>();
    engine::Rigidbody& other = w.BoxBody("police(Clone)", {0, 0, 22}, {2, 2, 2}, 1, true);
    other.gameObject().SetTag("police");
    const engine::ObjectId id = other.gameObject().id();
    w.Steps(3);
    ASSERT_NE(w.engine->Get(id), nullptr) << "at a z where a building would go";
    EXPECT_EQ(w.engine->Get(id)->transform().position().z, 22);
}

// ---- Overlapping pieces
struct OverlapCase {
    const char* name;
    bool train; // trainOverlap, else objectsOverlapDestroy
    const char* otherName;
    const char* otherTag;
    // With both flags false the two pieces are expected to stay, overlapping as they are.
    bool selfGoes;
    bool otherGoes;
};

class PieceOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PieceOverlap, OneOfTwoOverlappingPiecesGives) {
    const OverlapCase& c = GetParam();
    TidyWorld w;
    // The piece is much larger than the unit box placed at its centre, so they overlap from the
    // first step.
    engine::GameObject& self = w.StaticBox("piece", {0, 0, 0}, {6, 2, 6}, true);
    if (c.train) {
        self.AddComponent<trainOverlap>();
    } else {
        self.AddComponent<objectsOverlapDestroy>();
    }
    engine::Rigidbody& other = w.BoxBody(c.otherName, {0, 0, 0}, {1, 1, 1});
    other.SetUseGravity(false);
    other.gameObject().SetTag(c.otherTag);
    const engine::ObjectId selfId = self.id();
    const engine::ObjectId otherId = other.gameObject().id();
    w.Steps(3);
    // Comparing "is gone" with the flag checks removal and survival in one line.
    EXPECT_EQ(w.engine->Get(selfId) == nullptr, c.selfGoes);
    EXPECT_EQ(w.engine->Get(otherId) == nullptr, c.otherGoes);
}

// The two components treat the same tags differently: a tram is removed by an ordinary piece but
// makes the train give way, while a bridge does the reverse only for the ordinary piece and leaves
// the train alone. The name "road" overrides the tag: tagged "bridge" it does not remove the
// piece, although "bridge(Clone)" with that tag does.
INSTANTIATE_TEST_SUITE_P(
    Tags, PieceOverlap,
    ::testing::Values(OverlapCase{"pieceGivesWayToABridge", false, "bridge(Clone)", "bridge", true, false},
                      OverlapCase{"pieceRemovesATram", false, "tramWay(Clone)", "tram", false, true},
                      OverlapCase{"pieceKeepsThePolice", false, "police(Clone)", "police", false, false},
                      OverlapCase{"pieceIgnoresTheRoad", false, "road", "bridge", false, false},
                      OverlapCase{"pieceNeverTouchesThePlayer", false, "Ursus", "bike", false, false},
                      OverlapCase{"trainGivesWayToATram", true, "tramWay(Clone)", "tram", true, false},
                      OverlapCase{"trainRemovesThePolice", true, "police(Clone)", "police", false, true},
                      OverlapCase{"trainKeepsABridge", true, "bridge(Clone)", "bridge", false, false},
                      OverlapCase{"trainIgnoresTheRoad", true, "road", "tram", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Short effects
TEST(DeleteParticles, TheEffectGoesOneSecondAfterItStarts) {
    TidyWorld w;
    engine::GameObject& fx = w.engine->CreateObject("Explosion(Clone)");
    fx.AddComponent<deleteParticles>();
    const engine::ObjectId id = fx.id();
    for (int i = 0; i < 45; ++i) {
        w.engine->Frame(0.02f); // 0.9 s
    }
    EXPECT_NE(w.engine->Get(id), nullptr);
    // Ten more frames bring the total to 1.1 s. Checking at 0.9 s and 1.1 s leaves a few frames of
    // margin on each side of the one-second limit.
    for (int i = 0; i < 10; ++i) {
        w.engine->Frame(0.02f);
    }
    EXPECT_EQ(w.engine->Get(id), nullptr);
}

} // namespace
