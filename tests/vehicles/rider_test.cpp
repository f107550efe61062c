// The rider: the race crash through the box cast ahead of the vehicle, the
// ragdoll, and the return to the seat.
#include <gtest/gtest.h>

#include <string>

#include "VehicleRig.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/BikeAnimation.h"

using engine::GameObject;
using engine::Vec3;
using vehicle_test::Rig;

namespace {

// The rider's mask is built from this number as 1 << 9 = 512, so obstacle and mask must keep using
// the same constant or the rider stops seeing the obstacle.
constexpr int kObstacleLayer = 9;

// A road run whose game-over state is a plain field, so a test can hold the rider down and release
// him at will. The crash callbacks do nothing, because the tests read the crash from the vehicle.
struct FakeRoadHub : engine::Component, RoadRunHub {
    bool gameOver = false;
    void Crash() override {}
    void CoolDriverFake() override {}
    bool GameOver() const override { return gameOver; }
    void ClearGameOver() override { gameOver = false; }
};

// Builds a minimal rider on a pickup in race mode: one limb for the ragdoll, one point ahead and
// one obstacle that can be moved in and out. The raw pointers refer to objects created in r's
// engine, so they are valid only as long as the rig.
struct RiderRig {
    Rig r{"vehicles/Pickup",
          [](engine::Engine& e) { e.settings().SetString("Race_Gameplay", "on"); }};
    GameObject* rider = nullptr;
    engine::Rigidbody* limb = nullptr;
    engine::BoxCollider* limbCollider = nullptr;
    GameObject* point = nullptr;
    GameObject* obstacle = nullptr;
    BikeAnimation* anim = nullptr;

    RiderRig() {
        r.vc->SetEnabled(false); // the test sets the speed
        GameObject& vehicle = r.vc->gameObject();
        // This rig's rider replaces the one the prefab ships.
        for (BikeAnimation* shipped : vehicle.GetComponentsInChildren<BikeAnimation>(true)) {
            shipped->SetEnabled(false);
        }
        GameObject* seat = r.vc->carSetting.carMainBody.get();
        rider = &r.e->CreateObject("Rider");
        rider->SetParent(seat, false);
        GameObject& l = r.e->CreateObject("Limb");
        l.SetParent(rider, false);
        limb = &l.AddComponent<engine::Rigidbody>();
        // Without gravity the limb is not pulled down once the ragdoll is switched on.
        limb->SetUseGravity(false);
        limbCollider = &l.AddComponent<engine::BoxCollider>();
        limbCollider->SetSize({0.2f, 0.2f, 0.2f});
        point = &r.e->CreateObject("EventPoint");
        point->SetParent(&vehicle, false);
        point->transform().SetLocalPosition(Vec3(0, 0.5f, 3));
        GameObject& crashObject = r.e->CreateObject("RiderCrash");
        engine::AudioSource& sound = crashObject.AddComponent<engine::AudioSource>();
        sound.clip = engine::AudioClip::Find("vehicle_crash");
        obstacle = &r.e->CreateObject("Obstacle");
        obstacle->SetLayer(kObstacleLayer);
        obstacle->AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
        Away();
        GameObject& holder = r.e->CreateObject("RiderAnimation");
        // The holder stays inactive until the references and the mask are set, so the component
        // starts up with everything bound. Activating it earlier would start a rider without a
        // vehicle or player.
        holder.SetActive(false);
        anim = &holder.AddComponent<BikeAnimation>();
        anim->myBike = vehicle;
        anim->player = *rider;
        anim->eventPoint = *point;
        anim->crashSound = sound;
        anim->myLayerMask = 1 << kObstacleLayer;
        holder.SetActive(true);
    }
    // Puts the obstacle's centre 2 units beyond the event point. The point sits 3 ahead of the
    // vehicle, so the centre is about 5 ahead of it.
    void Ahead() {
        obstacle->transform().SetPosition(point->transform().position() +
                                          point->transform().forward() * 2.0f);
    }
    void Away() { obstacle->transform().SetPosition(Vec3(500, 500, 500)); }
    std::size_t CrashSounds() const {
        return engine::AudioSystem::Of(*r.e).log().Count("RiderCrash", "vehicle_crash");
    }
    // Writes the speed again before each frame, so a change made during one frame does not carry
    // into the next. One frame is 0.02 s, which the rest-time checks count on.
    void Frames(int n, float speed) {
        for (int i = 0; i < n; ++i) {
            r.vc->speed = speed;
            r.e->Frame(0.02f);
        }
    }
};

} // namespace

TEST(Rider, SeatedAtStartAndNoCrashAtEightOrBelow) {
    RiderRig t;
    t.Frames(1, 0);
    EXPECT_TRUE(t.anim->updateStop);
    EXPECT_TRUE(t.limb->isKinematic());
    EXPECT_FALSE(t.limbCollider->enabled());
    t.Ahead();
    // Exactly 8 is the boundary and must not crash, even over five frames with the obstacle in
    // place. The next test crashes at 9.
    t.Frames(5, 8);
    EXPECT_FALSE(t.r.vc->crash);
    EXPECT_EQ(t.CrashSounds(), 0u);
    EXPECT_NE(t.rider->parent(), nullptr);
}

TEST(Rider, HitsThrowTheRiderOnceAndHeReturnsAfterTheRest) {
    RiderRig t;
    FakeRoadHub& road = t.r.e->CreateObject("Road").AddComponent<FakeRoadHub>();
    // The hub is reached through a static member, so it has to be set before the crash for the
    // rider to see the game-over state.
    VehicleHubs::roadRun = road;
    t.Frames(1, 0);
    t.Ahead();
    t.Frames(1, 9);
    EXPECT_TRUE(t.r.vc->crash);
    EXPECT_EQ(t.rider->parent(), nullptr);
    EXPECT_FALSE(t.limb->isKinematic());
    EXPECT_TRUE(t.limbCollider->enabled());
    t.Frames(10, 9); // more hits: one sound, one crash
    EXPECT_EQ(t.CrashSounds(), 1u);
    road.gameOver = true;
    t.Away();
    // 30 frames are 0.6 s, far beyond the rest time of under 0.28 s found in the next test. Only
    // the game-over state can still be holding the rider down.
    t.Frames(30, 0);
    EXPECT_TRUE(t.r.vc->crash) << "held down while the run is over";
    road.ClearGameOver(); // the revive
    // One frame is enough, because the rest time has already run out while the game was over.
    t.Frames(1, 0);
    EXPECT_FALSE(t.r.vc->crash);
    EXPECT_EQ(t.rider->parent(), t.r.vc->carSetting.carMainBody.get());
    EXPECT_TRUE(t.limb->isKinematic());
}

TEST(Rider, RestTimeAndTriggersAndModes) {
    {
        RiderRig t;
        t.Frames(1, 0);
        t.Ahead();
        t.Frames(1, 20);
        t.Away();
        t.Frames(11, 0); // 0.22 s without a hit
        EXPECT_TRUE(t.r.vc->crash);
        // Three more frames make 14 x 0.02 = 0.28 s without a hit. With the check at 0.22 s this
        // places the rest time between the two values without fixing it exactly.
        t.Frames(3, 0);
        EXPECT_FALSE(t.r.vc->crash);
    }
    {
        RiderRig t; // a trigger volume ahead is no obstacle
        t.Frames(1, 0);
        t.obstacle->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        t.Ahead();
        t.Frames(3, 20);
        EXPECT_FALSE(t.r.vc->crash);
    }
    {
        RiderRig t; // outside the race nothing crashes
        t.r.e->settings().DeleteKey("Race_Gameplay");
        // The rig created the rider with the race key set, so Start is called again after the key
        // is deleted to make him take up the new mode.
        t.anim->Start();
        t.Frames(1, 0);
        t.Ahead();
        t.Frames(3, 20);
        EXPECT_FALSE(t.r.vc->crash);
    }
}
