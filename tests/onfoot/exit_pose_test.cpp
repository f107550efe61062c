// Where the farmer is put down beside a vehicle, on small worlds built in
// code: a vehicle of one body box 2 wide, 1.5 high and 4 long with its bottom
// 0.5 above the ground, facing +z, and walls, roofs and slopes around it.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "onfoot/ExitPoseSearch.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleProximity.h"
#include "support/TestEngine.h"

using engine::Quat;
using engine::Vec3;

namespace {

struct Fixture {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine();
    engine::GameObject* car = nullptr;
    engine::GameObject* farmer = nullptr;
    ExitPoseSearch search;

    Fixture(bool ground = true, float yaw = 0) {
        engine->Frame(0);
        if (ground) {
            Box("ground", {0, -0.5f, 0}, {40, 1, 40});
        }
        car = &engine->CreateObject("Car");
        car->transform().SetRotation(Quat::Euler(0, yaw, 0));
        Box("Body", {0, 1.25f, 0}, {2, 1.5f, 4}, car);
        farmer = &engine->CreateObject("FarmerShell");
        farmer->SetLayer(OnFootState::FarmerLayer);
        search.vehicle = engine::ObjectRef(car);
        search.farmer = engine::ObjectRef(farmer);
    }
    engine::GameObject& Box(const std::string& name, Vec3 pos, Vec3 size,
                            engine::GameObject* parent = nullptr, Quat rot = Quat::identity()) {
        engine::GameObject& o = engine->CreateObject(name);
        if (parent != nullptr) {
            o.SetParent(parent, false);
            o.transform().SetLocalPosition(pos);
            o.transform().SetLocalRotation(rot);
        } else {
            o.transform().SetPosition(pos);
            o.transform().SetRotation(rot);
        }
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    struct Pose {
        Vec3 pos;
        Quat rot;
    };
    Pose Find() {
        engine->Frame(0.02f);
        search.bodyColliders = VehicleProximity::CollectBodyColliders(*car, nullptr);
        Pose p;
        search.FindExitPose(p.pos, p.rot);
        return p;
    }
};

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(Distance(a, b), 0, 0.01f) << "got (" << a.x << ", " << a.y << ", " << a.z << ")";
}

} // namespace

TEST(ExitPose, OpenGroundOnTheLeft) {
    Fixture f;
    const auto p = f.Find();
    ExpectNear(p.pos, {-1.9f, 0.05f, 0});
    EXPECT_NEAR(engine::Angle(p.rot, Quat::identity()), 0, 0.1f) << "faces the vehicle's way";
    EXPECT_NEAR(f.search.vehicleHalfHeight, 0.75f, 1e-4f);
}

TEST(ExitPose, TurnedVehicleLeftIsItsOwnLeft) {
    Fixture f(true, 90); // facing +x: its left is +z
    const auto p = f.Find();
    ExpectNear(p.pos, {0, 0.05f, 1.9f});
    EXPECT_NEAR(engine::Angle(p.rot, Quat::Euler(0, 90, 0)), 0, 0.1f);
}

TEST(ExitPose, ThinWallAtTheNearSpotTakesTheFarOne) {
    Fixture f;
    f.Box("post", {-1.55f, 1, 0}, {0.1f, 2, 6});
    ExpectNear(f.Find().pos, {-2.6f, 0.05f, 0});
}

TEST(ExitPose, WallOnTheLeftSendsHimRight) {
    Fixture f;
    f.Box("wall", {-2.45f, 1.5f, 0}, {2.1f, 3, 8});
    ExpectNear(f.Find().pos, {1.9f, 0.05f, 0});
}

TEST(ExitPose, RoofAboveTheSpotIsNotGround) {
    Fixture f;
    // A shed roof over the left spot, its top 2.6 above the ground: within
    // the ray's start 3 above the spot, but over 1.5 above it.
    f.Box("shed roof", {-2.6f, 2.5f, 0}, {2.8f, 0.2f, 6});
    ExpectNear(f.Find().pos, {-1.9f, 0.05f, 0});
}

TEST(ExitPose, GroundRisingAboveTheSeatStillWins) {
    Fixture f;
    // A bank on the left whose top is 1 above the ground: the spot stands on it.
    f.Box("bank", {-3, 0.5f, 0}, {4, 1, 8});
    ExpectNear(f.Find().pos, {-1.9f, 1.05f, 0});
}

TEST(ExitPose, LeftSlopeLosesToLevelGroundOnTheRight) {
    Fixture f(false);
    // Level ground under the vehicle and to its right; a slope of 53 degrees
    // (normal's upward part 0.6) on the left.
    f.Box("right ground", {10, -0.5f, 0}, {20, 1, 40});
    f.Box("left slope", {-3.9f, -1, 0}, {6, 1, 40}, nullptr, Quat::Euler(0, 0, -53.13f));
    ExpectNear(f.Find().pos, {1.9f, 0.05f, 0});
}

TEST(ExitPose, LeftGroundFarBelowLosesToTheRight) {
    Fixture f(false);
    f.Box("right ground", {10, -0.5f, 0}, {20, 1, 40});
    f.Box("ditch", {-10.1f, -2.5f, 0}, {20, 1, 40}); // top 2 below the ground, 2.5 below the bottom
    ExpectNear(f.Find().pos, {1.9f, 0.05f, 0});
}

TEST(ExitPose, BothSidesBlockedUsesTheRoofWhenHeFits) {
    Fixture f;
    f.Box("left wall", {-2.45f, 1.5f, 0}, {2.1f, 3, 8});
    f.Box("right wall", {2.45f, 1.5f, 0}, {2.1f, 3, 8});
    ExpectNear(f.Find().pos, {0, 2.05f, 0});
}

TEST(ExitPose, NoRoomAnywhereUsesTheBlockedLeftSpot) {
    Fixture f;
    f.Box("left wall", {-2.45f, 1.5f, 0}, {2.1f, 3, 8});
    f.Box("right wall", {2.45f, 1.5f, 0}, {2.1f, 3, 8});
    f.Box("ceiling", {0, 3.2f, 0}, {2, 1, 8});
    const auto p = f.Find();
    EXPECT_NEAR(p.pos.x, -1.9f, 0.01f);
    EXPECT_NEAR(p.pos.z, 0, 0.01f);
}

TEST(ExitPose, CrowdedSpotThatFillsTheBufferIsNotFree) {
    Fixture f;
    // 30 small colliders of the farmer shell itself at the near left spot,
    // and one foreign post among them, added last: the overlap buffer of 24
    // fills before the post is seen, so the spot must count as blocked.
    for (int i = 0; i < 30; ++i) {
        f.Box("part" + std::to_string(i), {-1.45f - 0.03f * static_cast<float>(i), 1, 0},
              {0.02f, 0.2f, 0.05f}, f.farmer);
    }
    f.Box("post", {-2.2f, 1, 0}, {1.6f, 3, 0.6f});
    f.engine->Frame(0.02f);
    std::array<engine::Collider*, ExitPoseSearch::OverlapBufferSize> all{};
    const auto n =
        engine::Physics::OverlapCapsule({-1.9f, 0.7f, 0}, {-1.9f, 1.37f, 0}, 0.477f, all);
    ASSERT_TRUE(n.bufferFull) << "the fixture must fill the buffer";
    f.search.farmerMask = ExitPoseSearch::BuildFarmerMask();
    EXPECT_FALSE(f.search.IsCapsuleFree({-1.9f, 0.05f, 0}));
    ExpectNear(f.Find().pos, {1.9f, 0.05f, 0});
}

TEST(ExitPose, RayDownLooksPastAFullBufferOfVehicleParts) {
    Fixture f;
    for (int i = 0; i < 40; ++i) {
        f.Box("slat" + std::to_string(i), {5, 0.4f + 0.05f * static_cast<float>(i) - 1.25f, 0},
              {0.5f, 0.02f, 0.5f}, f.car);
    }
    f.engine->Frame(0.02f);
    engine::RaycastHit hit;
    ASSERT_TRUE(f.search.RayDownNotVehicle({5, 5, 0}, 10, engine::Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "ground");
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
}

TEST(ExitPose, BoundsFromCollidersAndWheelsOrTheDefaultBox) {
    Fixture f;
    f.engine->Frame(0.02f);
    f.search.bodyColliders.clear();
    const engine::Bounds none = f.search.VehicleBounds();
    ExpectNear(none.center, {0, 0, 0});
    ExpectNear(none.extents, {1, 1, 2});
    f.search.bodyColliders = VehicleProximity::CollectBodyColliders(*f.car, nullptr);
    const engine::Bounds body = f.search.VehicleBounds();
    ExpectNear(body.min(), {-1, 0.5f, -2});
    ExpectNear(body.max(), {1, 2, 2});
}

TEST(ExitPose, LateralAxisFromTheFrontWheelsElseTheVehicle) {
    Fixture f(true, 30);
    engine::GameObject& fl = f.engine->CreateObject("FL");
    engine::GameObject& fr = f.engine->CreateObject("FR");
    fl.transform().SetPosition({0, 0.4f, 0});
    fr.transform().SetPosition({0, 0.9f, -1}); // height differences are dropped
    f.search.frontLeft = engine::ObjectRef(&fl);
    f.search.frontRight = engine::ObjectRef(&fr);
    ExpectNear(f.search.LateralAxis(), {0, 0, -1});
    fr.transform().SetPosition({0.05f, 0, 0}); // too close: the vehicle's right
    ExpectNear(f.search.LateralAxis(), Quat::Euler(0, 30, 0) * Vec3::right());
    f.car->transform().SetRotation(Quat::Euler(0, 0, 90)); // right points up
    ExpectNear(f.search.LateralAxis(), Vec3::right());
}

TEST(ExitPose, UprightVehicleGivesTheIdentityFacing) {
    Fixture f;
    f.car->transform().SetRotation(Quat::Euler(-90, 0, 0)); // nose up
    const auto p = f.Find();
    EXPECT_NEAR(engine::Angle(p.rot, Quat::identity()), 0, 0.01f);
}
