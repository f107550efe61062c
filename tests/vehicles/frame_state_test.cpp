// The vehicle's frame state: the floating-origin shift of the endless road,
// the crash edge and the resume, and the farm's air-time ray.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HubScene.h"
#include "VehicleRig.h"
#include "engine/physics/BoxCollider.h"

using engine::Vec3;
using vehicle_test::Rig;

namespace {

// Every road service, recording its calls in one list.
struct FakeRoad : engine::Component,
                  RoadRunHub,
                  RoadObjectFinder,
                  RoadEnvironmentSpawner,
                  RoadFollower,
                  RoadGroundScroll {
    // Shared by all five services, so a test can compare the order of calls across them and not
    // only within one.
    std::vector<std::string> calls;
    bool gameOver = false;
    void Crash() override { calls.push_back("Crash"); }
    void CoolDriverFake() override { calls.push_back("CoolDriverFake"); }
    bool GameOver() const override { return gameOver; }
    void ClearGameOver() override { gameOver = false; }
    void StartFind() override { calls.push_back("StartFind"); }
    void StartFind_Cars() override { calls.push_back("StartFind_Cars"); }
    void StartFind_Buildings_Alpha() override { calls.push_back("StartFind_Buildings_Alpha"); }
    void StartFind_Bariery() override { calls.push_back("StartFind_Bariery"); }
    void StartFind_AdSpawners() override { calls.push_back("StartFind_AdSpawners"); }
    void CleanSpawnerFor_FloatPrecision() override {
        calls.push_back("CleanSpawnerFor_FloatPrecision");
    }
    // These two setters also record the value, so that stopping at the crash and releasing at the
    // resume can be told apart.
    void SetUserCrash(bool c) override { calls.push_back(c ? "userCrash" : "userCrash off"); }
    void SetStopScrollCrash(bool s) override { calls.push_back(s ? "scroll stop" : "scroll on"); }
};

// Bits that can be combined, with kAll = 1 + 2 + 4. The follower and the ground scroll are not
// among them; tests that need those two set them by hand.
enum Services { kHub = 1, kFinder = 2, kSpawner = 4, kAll = 7 };

// One object serves every chosen hub. The hubs that are not chosen are left alone, which is how a
// test leaves a service out.
FakeRoad& AddRoad(Rig& r, int services) {
    FakeRoad& road = r.e->CreateObject("Road").AddComponent<FakeRoad>();
    if ((services & kHub) != 0) {
        VehicleHubs::roadRun = road;
    }
    if ((services & kFinder) != 0) {
        VehicleHubs::roadFinder = road;
    }
    if ((services & kSpawner) != 0) {
        VehicleHubs::roadSpawner = road;
    }
    return road;
}

bool SameBits(Vec3 a, Vec3 b) {
    // Stricter than a comparison with ==, which takes 0 and -0 as equal. It relies on Vec3 holding
    // plain floats without padding.
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

} // namespace

TEST(FloatingOrigin, ShiftKeepsVelocitiesAndCallsTheRoadOnceInOrder) {
    struct Row {
        float x;
        int services;
        bool demolition;
        bool shifts;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> full = {
        "StartFind",         "StartFind_Cars",       "StartFind_Buildings_Alpha",
        "StartFind_Bariery", "StartFind_AdSpawners", "CleanSpawnerFor_FloatPrecision",
        "CoolDriverFake"};
    // The limit itself belongs to the shift: -3600 moves to 0 and -3700.5 to -100.5, while -3599.9
    // stays. The road hub decides whether a shift happens at all; the finder and the spawner only
    // add their own calls.
    const Row rows[] = {
        {-3600, kAll, false, true, full},
        {-3700.5f, kAll, false, true, full},
        {-3599.9f, kAll, false, false, {}},
        {-3600, kAll, true, false, {}},                 // demolition never shifts
        {-3600, kFinder | kSpawner, false, false, {}},  // no road hub: the farm
        {-3600, kHub, false, true, {"CoolDriverFake"}}, // only the services present
        {-3600, kHub | kSpawner, false, true, {"CleanSpawnerFor_FloatPrecision", "CoolDriverFake"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "x " << row.x << " services " << row.services
                                        << (row.demolition ? " demolition" : ""));
        Rig r("vehicles/Pickup", [&](engine::Engine& e) {
            if (row.demolition) {
                e.settings().SetString("Demolishion_Gameplay", "on");
            }
        });
        FakeRoad& road = AddRoad(r, row.services);
        r.pin = false;
        r.Steps(1); // the start placement of a road run
        // The start placement makes calls of its own, which must not be counted as part of the
        // shift.
        road.calls.clear();
        // Uneven values such as 1/3 would lose bits if the velocity were changed and worked out
        // again, so the bitwise check notices it.
        const Vec3 v(-31.25f, 0.125f, 1.0f / 3.0f);
        const Vec3 w(0.1f, -0.7f, 1e-3f);
        r.rb->SetPosition(Vec3(row.x, 2, 7));
        r.rb->SetVelocity(v);
        r.rb->SetAngularVelocity(w);
        // Called directly, so no physics step moves the body and the new position can be compared
        // exactly.
        r.vc->Update();
        const Vec3 p = r.vc->transform().position();
        EXPECT_EQ(p.x, row.shifts ? row.x + 3600 : row.x);
        EXPECT_EQ(p.y, 2);
        EXPECT_EQ(p.z, 7);
        EXPECT_TRUE(SameBits(r.rb->velocity(), v));
        EXPECT_TRUE(SameBits(r.rb->angularVelocity(), w));
        EXPECT_EQ(road.calls, row.calls);
        road.calls.clear();
        r.vc->Update();
        EXPECT_TRUE(road.calls.empty()) << "one shift per crossing";
    }
}

TEST(CrashEdge, CrashOnceThenResumeAheadOfTheCrashPoint) {
    Rig r("vehicles/Pickup");
    FakeRoad& road = AddRoad(r, kAll);
    VehicleHubs::roadFollower = road;
    VehicleHubs::groundScroll = road;
    r.pin = false;
    r.Steps(1);
    // The first frame of a run puts the vehicle at x = -30 on its spawn lane.
    EXPECT_EQ(road.calls, (std::vector<std::string>{"userCrash off", "scroll on"}));
    EXPECT_NEAR(r.vc->transform().position().x, -30, 1e-3f);
    EXPECT_TRUE(r.vc->crashCheckArmed());
    road.calls.clear();

    r.rb->SetPosition(Vec3(-500, 3, 2));
    r.vc->crash = true;
    r.vc->Update();
    // The second update with crash still set must add nothing: the calls belong to the change of
    // the flag and not to its state.
    r.vc->Update();
    EXPECT_EQ(road.calls, (std::vector<std::string>{"userCrash", "scroll stop", "Crash"}));
    EXPECT_EQ(r.vc->crashX(), -500);
    EXPECT_EQ(r.vc->afterCrashPos, Vec3(-500, 3, 2));
    road.calls.clear();

    r.vc->crash = false; // the rider is seated again
    // A huge drag stands in for a body held still after the crash. Without the reset to 0 checked
    // below, the vehicle could not drive off.
    r.rb->SetDrag(10000);
    r.vc->Update();
    r.vc->Update();
    EXPECT_EQ(road.calls, (std::vector<std::string>{"userCrash off", "scroll on"}));
    const Vec3 p = r.vc->transform().position();
    // The road runs towards -x, so 30 ahead of the crash at -500 is -530. Height and lane come
    // from the spawn place and not from the crash, which was at 3 and 2.
    EXPECT_NEAR(p.x, -530, 1e-3f);
    EXPECT_NEAR(p.y, r.vc->myPositionBike.y, 1e-3f);
    EXPECT_NEAR(p.z, r.vc->myPositionBike.z, 1e-3f);
    EXPECT_EQ(r.rb->drag(), 0);
}

// The stored crash place is a world position, so a shift between crash and resume must move it by
// the same 3600 as the vehicle.
TEST(CrashEdge, TheCrashPlaceMovesWithTheShift) {
    Rig r("vehicles/Pickup");
    FakeRoad& road = AddRoad(r, kAll);
    VehicleHubs::roadFollower = road;
    VehicleHubs::groundScroll = road;
    r.pin = false;
    r.Steps(1);
    // Crashed just short of the shift, then thrown past it.
    r.rb->SetPosition(Vec3(-3590, 3, 2));
    r.vc->crash = true;
    r.vc->Update();
    r.vc->Update();
    ASSERT_EQ(r.vc->crashX(), -3590);
    r.rb->SetPosition(Vec3(-3605, 3, 2));
    r.vc->Update();
    // -3605 + 3600 = -5 for the vehicle and -3590 + 3600 = 10 for the crash place; y and z stay.
    EXPECT_EQ(r.vc->transform().position().x, -5);
    EXPECT_EQ(r.vc->crashX(), 10);
    EXPECT_EQ(r.vc->afterCrashPos, Vec3(10, 3, 2));
    // Seated again: back on the road 30 short of the crash place.
    r.vc->crash = false;
    r.rb->SetDrag(10000);
    r.vc->Update();
    r.vc->Update();
    // 10 - 30 = -20. With the old crash place the vehicle would land at -3620, far from the
    // shifted road.
    EXPECT_NEAR(r.vc->transform().position().x, -20, 1e-3f);
}

TEST(CrashEdge, CrashPutsTheCameraOnHold) {
    struct Row {
        int view;
        int held;
    };
    // Views 3 and 2 change to the hold marker 4, while view 1 keeps its number. The hold flag and
    // the drag of 5 apply to all three.
    for (const Row& row : {Row{3, 4}, Row{2, 4}, Row{1, 1}}) {
        vehicle_test::HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", 2); });
        s.Seconds(1);
        FakeRoad& road = s.e->CreateObject("Road").AddComponent<FakeRoad>();
        VehicleHubs::roadRun = road;
        VehicleControl& v = s.Control(2);
        // The crash is noticed only after the start placement has armed the check, so this frame
        // must come before the flag is set.
        s.Frames(1); // armed by the start placement
        s.cam->Switch = row.view;
        v.crash = true;
        s.Frames(1);
        EXPECT_TRUE(s.cam->isCrashedCar);
        EXPECT_EQ(s.cam->Switch, row.held) << "view " << row.view;
        EXPECT_EQ(s.Body(2).drag(), 5);
    }
}

// Two separate reasons for no placement: the first pass has no road hub, and the second has every
// road service but the farm's setting. In both, x stays 12 instead of becoming -30.
TEST(CrashEdge, NoPlacementWithoutARoadOrOnTheFarm) {
    for (bool farm : {false, true}) {
        Rig r("vehicles/Pickup", [&](engine::Engine& e) {
            if (farm) {
                e.settings().SetString("City_Gameplay", "on");
            }
        });
        if (farm) {
            AddRoad(r, kAll);
        }
        r.pin = false;
        r.rb->SetPosition(Vec3(12, 1, 3));
        r.Steps(2);
        EXPECT_NEAR(r.vc->transform().position().x, 12, 1e-3f) << (farm ? "farm" : "no road");
        EXPECT_FALSE(r.vc->crashCheckArmed());
    }
}

namespace {

struct FakeAirTime : engine::Component, FarmAirTime {
    std::vector<std::string> calls;
    void StartTimer() override { calls.push_back("start"); }
    void StopTimer() override { calls.push_back("stop"); }
};

} // namespace

TEST(AirTime, RayStartsAndStopsTheFarmTimer) {
    Rig r("vehicles/Pickup");
    FakeAirTime& farm = r.e->CreateObject("Farm").AddComponent<FakeAirTime>();
    VehicleHubs::farmAirTime = farm;
    // Kinematic, so the vehicle stays where each step puts it and the ray alone decides the
    // result.
    r.rb->SetIsKinematic(true);
    auto block = [&](const char* name, const char* tag, Vec3 at, bool trigger) {
        engine::GameObject& o = r.e->CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<engine::BoxCollider>();
        // One unit thick with its centre at y -2, so the top lies at -1.5. The blocks stand 100
        // apart on x, so each position has only one of them below.
        c.SetSize({4, 1, 4});
        c.SetIsTrigger(trigger);
    };
    block("Floor", "terrain", Vec3(0, -2, 0), false);
    block("OtherCar", "bike", Vec3(100, -2, 0), false);
    block("Zone", "Untagged", Vec3(200, -2, 0), true);
    auto at = [&](Vec3 p) {
        r.rb->SetPosition(p);
        r.e->Frame(0.02f);
    };
    at(Vec3(0, 0, 0));
    EXPECT_EQ(farm.calls, std::vector<std::string>{"stop"}) << "ground under it";
    // Slightly higher but still over the floor within reach of the ray, so the state does not
    // change and no call is made.
    at(Vec3(0, 0.2f, 0));
    EXPECT_EQ(farm.calls.size(), 1u) << "only changes call the hub";
    at(Vec3(0, 20, 0));
    EXPECT_EQ(farm.calls, (std::vector<std::string>{"stop", "start"}));
    at(Vec3(100, 0, 0)); // only a vehicle below: no change
    at(Vec3(200, 0, 0)); // a trigger volume is no ground
    // The timer is still running here: had the other vehicle or the trigger counted as ground, a
    // second "stop" would be in the list.
    EXPECT_EQ(farm.calls, (std::vector<std::string>{"stop", "start"}));
    at(Vec3(0, 0, 0));
    EXPECT_EQ(farm.calls, (std::vector<std::string>{"stop", "start", "stop"}));
}
