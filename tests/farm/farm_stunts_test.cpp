// The farm's fire rings, ramps, fall-out zone and unstuck lift: which
// objects set them off, their sounds and stunt events, the fall-out zone's
// one reload of the farm, and the lift after half a second of contact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "farm/barrelExplo.h"
#include "farm/passThroughCar.h"
#include "farm/respawner.h"
#include "farm/stuntTriggers.h"
#include "onfoot/OnFootState.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Drives the farm's trigger and collision components by calling their enter and exit handlers
// directly, then reads the sound log, the stunt events and the components' own fields. Vehicle,
// Farmer and Grain build the three kinds of visitor, told apart by tag or layer, and Step moves
// the engine on in frames of 0.02 s so that contacts fall in different frames and timers and
// forces take effect. The walking state and the analytics flag are static, so they outlive a test
// and TearDown resets both. UnstuckLift builds on the same fixture for the timed lift.
class FarmStunts : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    // EndWalk runs after every test, including those that never began a walk or have ended it
    // already; a walk left open by a failed assertion would otherwise carry into the next test.
    void TearDown() override {
        OnFootState::EndWalk();
        firebase_init_kvt::SetAnalyticsReady(false);
        FarmFixture::TearDown();
    }
    engine::Collider& Vehicle() {
        engine::GameObject& o = Object("Ursus");
        o.SetTag("bike");
        return o.AddComponent<engine::BoxCollider>();
    }
    // The farmer is marked by his layer, not by a tag. Being on foot is a separate state, so tests
    // that need him walking call BeginWalk themselves.
    engine::Collider& Farmer() {
        engine::GameObject& o = Object("Farmer");
        o.SetLayer(OnFootState::kFarmerLayer);
        return o.AddComponent<engine::BoxCollider>();
    }
    engine::Collider& Grain() {
        engine::GameObject& o = Object("Grain");
        o.SetTag("ziarno");
        return o.AddComponent<engine::BoxCollider>();
    }
    // Fifty frames make one second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            e->Frame(0.02f);
        }
    }
};

// One object name with the number expected from each of the two lookups; 0 stands for no stunt.
struct NameCase {
    const char* name;
    const char* object;
    int ring; // stunt number as a fire ring
    int ramp; // as a ramp
};

class StuntNumbers : public testing::TestWithParam<NameCase> {};

// Both lookups run on every name, so a ring's name must also give 0 as a ramp and the other way
// round.
TEST_P(StuntNumbers, ByTheObjectsName) {
    EXPECT_EQ(triggerFireRing::StuntNumber(GetParam().object), GetParam().ring);
    EXPECT_EQ(trigger_ramp::StuntNumber(GetParam().object), GetParam().ramp);
}

// The first of each kind has no digit and counts as 1, which is why "Fire_Ring1" gives 0. Rings
// end at 10 and ramps at 6, and the whole name must match, including case: a trailing "x" is
// enough to give 0.
INSTANTIATE_TEST_SUITE_P(
    Names, StuntNumbers,
    testing::Values(NameCase{"firstRing", "Fire_Ring", 1, 0},
                    NameCase{"secondRing", "Fire_Ring2", 2, 0},
                    NameCase{"lastRing", "Fire_Ring10", 10, 0},
                    NameCase{"ringOne", "Fire_Ring1", 0, 0},
                    NameCase{"ringBeyond", "Fire_Ring11", 0, 0},
                    NameCase{"ringLowerCase", "fire_ring", 0, 0},
                    NameCase{"firstRamp", "collider_firebase", 0, 1},
                    NameCase{"lastRamp", "collider_firebase6", 0, 6},
                    NameCase{"rampBeyond", "collider_firebase7", 0, 0},
                    NameCase{"rampSuffix", "collider_firebase2x", 0, 0}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(FarmStunts, AFireRingPlaysItsSoundAndLogsEveryPassOfThePlayersVehicle) {
    // The clip is set on the hub and nowhere on the ring, so the ring has to fetch it from there.
    MakeHub().sound_firering = engine::AudioClip::Find("farm_firering");
    engine::GameObject& ringObject = Object("Fire_Ring3");
    triggerFireRing& ring = ringObject.AddComponent<triggerFireRing>();
    engine::Collider& ursus = Vehicle();
    // A second collider on the same object, as with a vehicle made of several boxes. Entering with
    // it while the first is still inside must not count as another pass.
    engine::Collider& cabin = ursus.gameObject().AddComponent<engine::BoxCollider>();
    ring.OnTriggerEnter(ursus);
    Step();
    ring.OnTriggerEnter(cabin); // the vehicle's second collider, later
    // The cabin is still inside, so the pass stays open until it leaves too.
    ring.OnTriggerExit(ursus);
    EXPECT_EQ(Plays("farm_firering"), 1u);
    EXPECT_EQ(Events("city_firering3"), 1) << "one pass";
    ring.OnTriggerExit(cabin);
    Step();
    // Both colliders have left and a frame has gone by, so this entry opens a second pass.
    ring.OnTriggerEnter(ursus);
    EXPECT_EQ(Events("city_firering3"), 2) << "every pass counts";
    EXPECT_EQ(ring.passes, 2);

    Step();
    ring.OnTriggerEnter(Grain());
    // The walk is begun first, so the farmer is turned away as a real walker and not just because
    // nobody is on foot.
    OnFootState::BeginWalk(0);
    ring.OnTriggerEnter(Farmer());
    EXPECT_EQ(Plays("farm_firering"), 2u) << "only the vehicle";
    EXPECT_EQ(ring.passes, 2);
}

// A name without a stunt number still gets the sound; only the event depends on the number.
TEST_F(FarmStunts, ARingOfAnotherNamePlaysItsSoundAndLogsNothing) {
    MakeHub().sound_firering = engine::AudioClip::Find("farm_firering");
    triggerFireRing& ring = Object("RingOfFire").AddComponent<triggerFireRing>();
    ring.OnTriggerEnter(Vehicle());
    EXPECT_EQ(Plays("farm_firering"), 1u);
    for (const std::string& ev : EventNames()) {
        // Searching backwards from position 0 can match only at the start, so npos means the event
        // does not begin with this prefix.
        EXPECT_EQ(ev.rfind("city_firering", 0), std::string::npos) << ev;
    }
}

TEST_F(FarmStunts, ARampLogsEveryPassOfThePlayersVehicle) {
    MakeHub();
    trigger_ramp& ramp = Object("collider_firebase2").AddComponent<trigger_ramp>();
    engine::Collider& ursus = Vehicle();
    ramp.OnTriggerEnter(ursus);
    ramp.OnTriggerExit(ursus);
    // Exit and a new frame separate the two entries, so they count as two passes. The grain that
    // follows adds nothing, leaving both totals at 2.
    Step();
    ramp.OnTriggerEnter(ursus);
    ramp.OnTriggerEnter(Grain());
    EXPECT_EQ(Events("city_ramp2"), 2);
    EXPECT_EQ(ramp.passes, 2);
}

TEST_F(FarmStunts, TheFallOutZoneReloadsOnlyForThePlayerAndOnlyOnce) {
    respawner& zone = Object("FallOutZone").AddComponent<respawner>();
    zone.OnTriggerEnter(Grain());
    EXPECT_FALSE(zone.reloadRequested) << "grain falling off the map is left alone";
    OnFootState::BeginWalk(0);
    zone.OnTriggerEnter(Farmer());
    EXPECT_TRUE(zone.reloadRequested) << "the walking farmer";
    OnFootState::EndWalk();

    // A fresh zone, because the first one's flag is already up and would hide a missing reaction
    // to the vehicle.
    respawner& again = Object("FallOutZone").AddComponent<respawner>();
    again.OnTriggerEnter(Vehicle());
    EXPECT_TRUE(again.reloadRequested) << "the player's vehicle";
}

TEST_F(FarmStunts, ALooseBarrelBlowsItselfUpOnceForEveryColliderAroundIt) {
    // Two barrels far apart, each touched by the vehicle; one has three
    // crates around it.
    auto barrel = [this](engine::Vec3 at) -> barrelExplo& {
        engine::GameObject& o = Object("Barrel");
        o.transform().SetPosition(at);
        // Without gravity the vertical speed comes from the push alone, so the speeds below can be
        // compared directly.
        o.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        o.AddComponent<engine::BoxCollider>();
        return o.AddComponent<barrelExplo>();
    };
    barrelExplo& alone = barrel({0, 10, 0});
    barrelExplo& crowded = barrel({100, 10, 0});
    // The crates stand 3, 3 and 4.5 units from the barrel at x 100 and are counted. FarCrate, 6
    // units away, is not, so the reach ends somewhere between.
    for (float dx : {-3.0f, 3.0f, 4.5f}) {
        Object("Crate").AddComponent<engine::BoxCollider>().transform().SetPosition(
            {100 + dx, 10, 0});
    }
    Object("FarCrate").AddComponent<engine::BoxCollider>().transform().SetPosition({106, 10, 0});
    engine::Collider& ursus = Vehicle();
    // A frame before the contacts, so that the new objects are running when they are touched. The
    // test never assigns rb; the barrel finds its own body.
    Step();
    engine::Collision touch;
    touch.collider = &ursus;
    touch.gameObject = &ursus.gameObject();
    alone.OnCollisionEnter(touch);
    crowded.OnCollisionEnter(touch);
    // The push shows up as speed only after a physics step.
    Step();
    const float up = alone.rb->velocity().y;
    EXPECT_GT(up, 0) << "pushed up";
    // One push for the barrel's own collider and one for each of three crates. If the lone barrel
    // rises at 5, this one must rise at 20, give or take 0.25.
    EXPECT_NEAR(crowded.rb->velocity().y, 4 * up, 0.05f * up) << "itself and three crates";
    // Called directly, Explode returns the number of colliders it found: the same 4.
    EXPECT_EQ(crowded.Explode(), 4);

    // Other objects touching it do nothing.
    barrelExplo& still = barrel({-100, 10, 0});
    Step();
    engine::Collider& cow = Object("Cow").AddComponent<engine::BoxCollider>();
    engine::Collision bump;
    bump.collider = &cow;
    bump.gameObject = &cow.gameObject();
    still.OnCollisionEnter(bump);
    Step();
    EXPECT_FLOAT_EQ(still.rb->velocity().y, 0);
}

// The lift, with the contacts as the physics step would send them.
class UnstuckLift : public FarmStunts {
public:
    // Both pointers are borrowed; the engine's objects own what they point to.
    passThroughCar* lift = nullptr;
    engine::GameObject* car = nullptr;
    void SetUp() override {
        FarmStunts::SetUp();
        car = &Object("Ursus");
        // Three different coordinates, so a lift that moved the wrong axis would show.
        car->transform().SetPosition({3, 1, 4});
        lift = &car->AddComponent<passThroughCar>();
    }
    // Only the object is filled in and the collider stays unset, so the handlers under test must
    // work from gameObject.
    engine::Collision Touch(engine::GameObject& o) {
        engine::Collision c;
        c.gameObject = &o;
        return c;
    }
    // A null tag leaves the object with the tag it was created with.
    engine::GameObject& Obstacle(int layer, const char* tag = nullptr) {
        engine::GameObject& o = Object("Rock");
        o.SetLayer(layer);
        if (tag != nullptr) {
            o.SetTag(tag);
        }
        return o;
    }
};

TEST_F(UnstuckLift, HalfASecondAgainstAStuckLayerObjectRaisesTheVehicleFiveUnits) {
    engine::GameObject& rock = Obstacle(passThroughCar::kStuckLayer);
    lift->OnCollisionEnter(Touch(rock));
    Step(20); // 0.4 s
    EXPECT_FLOAT_EQ(car->transform().position().y, 1);
    // This brings the contact to 0.52 s, just past the half second, and y goes from 1 to 6 while x
    // and z stay.
    Step(6);
    EXPECT_FLOAT_EQ(car->transform().position().y, 6);
    EXPECT_FLOAT_EQ(car->transform().position().x, 3);
    EXPECT_FLOAT_EQ(car->transform().position().z, 4);
}

TEST_F(UnstuckLift, TheContactEndingFirstCancelsItAndOtherObjectsNeverLift) {
    engine::GameObject& rock = Obstacle(passThroughCar::kStuckLayer);
    lift->OnCollisionEnter(Touch(rock));
    Step(10);
    lift->OnCollisionExit(Touch(rock));
    // Contact ended after 0.2 s. These 0.6 s go well past the moment the lift was due, so a wait
    // that was not cancelled would show.
    Step(30);
    EXPECT_FLOAT_EQ(car->transform().position().y, 1);

    // The right layer alone is not enough: the tag "canLiftUp" exempts an object, and so does
    // standing on another layer. Neither contact is ended, so time cannot be the reason for no
    // lift.
    lift->OnCollisionEnter(Touch(Obstacle(passThroughCar::kStuckLayer, "canLiftUp")));
    lift->OnCollisionEnter(Touch(Obstacle(0)));
    Step(30);
    EXPECT_FLOAT_EQ(car->transform().position().y, 1);
}

} // namespace
