// Impact sounds and barrier sparks, the engine start, the hitched machines'
// wheels, the trailer's collision ignore and the contacts between vehicles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VehicleRig.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "onfoot/OnFootState.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/engineSoundStart.h"
#include "vehicles/rotate_wheels.h"
#include "vehicles/trailerIgnoreCollision.h"

using namespace engine;
using vehicle_test::kStep;
using vehicle_test::Rig;

namespace {

// A contact with `other` as the engine delivers it.
Collision Touching(GameObject& other) {
    Collision c;
    c.gameObject = &other;
    c.root = other.root();
    c.transform = &c.root->transform();
    c.collider = other.GetComponent<Collider>();
    return c;
}

std::size_t Plays(Engine& e, const char* clip) {
    return AudioSystem::Of(e).log().Count(clip);
}

} // namespace

TEST(VehicleDamageSounds, CrashSoundOnARealImpactButNotOnTheFarmer) {
    struct Row {
        int layer;
        bool walking; // a layer-24 object is the farmer only while he walks
        std::size_t crashes;
    };
    for (const Row& row : {Row{0, true, 1}, Row{24, true, 0}, Row{24, false, 1}}) {
        if (row.walking) {
            OnFootState::BeginWalk(0);
        } else {
            OnFootState::EndWalk();
        }
        Rig r("vehicles/Pickup");
        r.pin = false;
        r.rb->SetUseGravity(true);
        for (int i = 0; i < 4; ++i) {
            r.wheel(i).ClearReadingsOverride();
        }
        GameObject& ground = r.e->CreateObject("Floor");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
        r.rb->transform().SetPosition({0, 0.5f, 0});
        r.Steps(60); // settled on its wheels: no contact
        ASSERT_EQ(Plays(*r.e, "vehicle_crash"), 0u);
        // A heavy block dropped on the roof.
        GameObject& block = r.e->CreateObject("Block");
        block.SetLayer(row.layer);
        block.transform().SetPosition({0, 4, 0});
        block.AddComponent<Rigidbody>().SetMass(500);
        block.AddComponent<BoxCollider>().SetSize({1, 1, 1});
        r.Steps(100);
        EXPECT_EQ(Plays(*r.e, "vehicle_crash"), row.crashes)
            << "layer " << row.layer << " walking " << row.walking;
    }
    OnFootState::EndWalk();
}

TEST(VehicleDamageSounds, CrashSoundIsNotRestartedWhilePlaying) {
    Rig r;
    auto* damage = r.vc->GetComponent<VehicleDamage>();
    GameObject& wall = r.e->CreateObject("Wall");
    r.Steps(1);
    damage->OnCollisionEnter(Touching(wall));
    damage->OnCollisionEnter(Touching(wall));
    EXPECT_EQ(Plays(*r.e, "vehicle_crash"), 1u);
    r.Steps(70); // the clip (1.2 s) has ended
    damage->OnCollisionEnter(Touching(wall));
    EXPECT_EQ(Plays(*r.e, "vehicle_crash"), 2u);
}

TEST(VehicleDamageSounds, BarrierScrapeAboveThirty) {
    struct Row {
        const char* what;
        const char* scene;
        const char* tag;
        float speed;
        bool right, left, scraping;
    };
    const std::vector<Row> rows = {
        {"right barrier fast", "Desert", "barieraPrawa", 31, true, false, true},
        {"left barrier fast", "Desert", "barieraLewa", 31, false, true, true},
        {"right barrier at 30", "Desert", "barieraPrawa", 30, false, false, false},
        {"other object fast", "Desert", "Untagged", 80, false, false, false},
        {"farm map", "A_MainMap", "barieraPrawa", 80, false, false, false},
    };
    for (const Row& row : rows) {
        Rig r;
        auto* damage = r.vc->GetComponent<VehicleDamage>();
        r.Steps(1);
        damage->LvlName = row.scene;
        GameObject& barrier = r.e->CreateObject("Barrier");
        barrier.SetTag(row.tag);
        r.vc->speed = row.speed;
        damage->OnCollisionEnter(Touching(barrier));
        EXPECT_EQ(damage->particleRight->activeSelf(), row.right) << row.what;
        EXPECT_EQ(damage->particleLeft->activeSelf(), row.left) << row.what;
        EXPECT_EQ(damage->isCollidingScratch, row.scraping) << row.what;
        EXPECT_EQ(damage->scratchSound->isPlaying(), row.scraping) << row.what;
        if (row.scraping) {
            damage->OnCollisionExit(Touching(barrier));
            EXPECT_FALSE(damage->particleRight->activeSelf());
            EXPECT_FALSE(damage->particleLeft->activeSelf());
            EXPECT_FALSE(damage->isCollidingScratch);
            EXPECT_FALSE(damage->scratchSound->isPlaying());
        }
    }
}

TEST(VehicleDamageSounds, TheStepEndsAScrapeAtThirtyOrLess) {
    for (float speed : {31.0f, 30.0f}) {
        Rig r;
        auto* damage = r.vc->GetComponent<VehicleDamage>();
        r.Steps(1);
        GameObject& barrier = r.e->CreateObject("Barrier");
        barrier.SetTag("barieraLewa");
        r.vc->speed = 50;
        damage->OnCollisionEnter(Touching(barrier));
        ASSERT_TRUE(damage->isCollidingScratch);
        r.speed = speed;
        r.Steps(1);
        const bool goesOn = speed > 30;
        EXPECT_EQ(damage->isCollidingScratch, goesOn) << speed;
        EXPECT_EQ(damage->particleLeft->activeSelf(), goesOn) << speed;
        EXPECT_EQ(damage->scratchSound->isPlaying(), goesOn) << speed;
    }
}

TEST(VehicleEngineStart, StartupSoundThenEngineSoundsHalfASecondLater) {
    Rig r("vehicles/JD");
    auto* start = r.vc->GetComponent<engineSoundStart>();
    ASSERT_NE(start, nullptr);
    GameObject* sounds = start->engine_sounds.get();
    GameObject* startup = start->startupSound.get();
    r.Steps(1);
    EXPECT_TRUE(startup->activeSelf());
    EXPECT_EQ(Plays(*r.e, "tractor_engine_start"), 1u);
    EXPECT_FALSE(sounds->activeSelf());
    r.Steps(23); // 0.48 s
    EXPECT_FALSE(sounds->activeSelf());
    r.Steps(3); // 0.54 s
    EXPECT_TRUE(sounds->activeSelf());
    EXPECT_TRUE(r.vc->carSounds.IdleEngine->isPlaying());
    // Only the first activation starts the start-up sound.
    startup->SetActive(false);
    startup->SetActive(true);
    r.Steps(1);
    EXPECT_EQ(Plays(*r.e, "tractor_engine_start"), 1u);
}

// ---------------------------------------------------------------- machines

namespace {

// A two- or four-wheeled machine (a kinematic tractor stands in for the
// vehicle it hangs on).
struct Machine {
    GameObject* object = nullptr;
    rotate_wheels* wheels = nullptr;
    HitchJoint* joint = nullptr;
    Rigidbody* tractor = nullptr;
    std::vector<WheelCollider*> colliders;
    std::vector<GameObject*> models;
};

Machine MakeMachine(Engine& e, const std::string& name, bool twoWheeler) {
    Machine m;
    GameObject& tractor = e.CreateObject("Tractor");
    m.tractor = &tractor.AddComponent<Rigidbody>();
    m.tractor->SetIsKinematic(true);
    GameObject& o = e.CreateObject(name);
    o.SetActive(false);
    o.transform().SetPosition({0, 5, -4});
    o.AddComponent<Rigidbody>().SetUseGravity(false);
    o.AddComponent<BoxCollider>();
    m.joint = &o.AddComponent<HitchJoint>();
    m.wheels = &o.AddComponent<rotate_wheels>();
    m.wheels->twoWheeler = twoWheeler;
    for (int i = 0; i < (twoWheeler ? 2 : 4); ++i) {
        GameObject& model = e.CreateObject("WheelModel");
        model.SetParent(&o);
        GameObject& c = e.CreateObject("WheelCollider");
        c.SetParent(&o);
        m.wheels->wheels.emplace_back(model);
        auto& wc = c.AddComponent<WheelCollider>();
        m.wheels->wheel_collider.emplace_back(wc);
        m.colliders.push_back(&wc);
        m.models.push_back(&model);
    }
    o.SetActive(true);
    m.object = &o;
    return m;
}

void SetRpm(Machine& m, float rpm) {
    for (WheelCollider* c : m.colliders) {
        WheelReadings r;
        r.rpm = rpm;
        c->OverrideReadings(r);
    }
}

} // namespace

TEST(VehicleMachines, WheelsRollWhileHitchedAndMovingElseBraked) {
    struct Row {
        bool hitched;
        float speed;
        bool rolls;
    };
    const std::vector<Row> rows = {
        {true, 5, true}, {true, 0.1f, false}, {false, 5, false}, {true, 0, false}};
    for (const Row& row : rows) {
        vehicle_test::ResetHubs();
        testing_support::RegisterTestComponents();
        auto e = testing_support::MakeEngine();
        auto& hub = e->CreateObject("Hub").AddComponent<vehicle_test::FakeDrivingHub>();
        VehicleHubs::driving = &hub;
        hub.machineSpeed = row.speed;
        Machine m = MakeMachine(*e, "PRASA", false);
        if (row.hitched) {
            m.joint->SetConnectedBody(m.tractor);
        }
        SetRpm(m, 50); // 50 rpm x 6 x 0.02 s = 6 degrees a step
        for (int i = 0; i < 5; ++i) {
            e->Frame(kStep);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(m.colliders[i]->brakeTorque(), row.rolls ? 0.0f : 10000.0f)
                << "hitched " << row.hitched << " speed " << row.speed;
            const float roll = Mathf::WrapAngle180(m.models[i]->transform().localEulerAngles().x);
            EXPECT_NEAR(roll, row.rolls ? 5 * 6.0f : 0.0f, 0.01f)
                << "hitched " << row.hitched << " speed " << row.speed;
        }
    }
}

TEST(VehicleMachines, TwoWheelerTouchesOnlyItsTwoWheels) {
    vehicle_test::ResetHubs();
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    Machine m = MakeMachine(*e, "PLUG", true);
    for (int i = 0; i < 3; ++i) {
        e->Frame(kStep); // no driving hub: standing, braked
    }
    EXPECT_EQ(m.wheels->wheel_collider.size(), 2u);
    EXPECT_FLOAT_EQ(m.colliders[0]->brakeTorque(), 10000);
    EXPECT_FLOAT_EQ(m.colliders[1]->brakeTorque(), 10000);
}

TEST(VehicleMachines, TrailerCoverOpensWhileItRolls) {
    vehicle_test::ResetHubs();
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    auto& hub = e->CreateObject("Hub").AddComponent<vehicle_test::FakeDrivingHub>();
    auto& cover = e->CreateObject("Cover").AddComponent<vehicle_test::FakeTrailerCover>();
    VehicleHubs::driving = &hub;
    VehicleHubs::trailerCover = &cover;
    Machine m = MakeMachine(*e, "Trailer_3", false);
    m.joint->SetConnectedBody(m.tractor);
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(kStep);
        }
    };
    SetRpm(m, 0);
    steps(3); // standing: the cover goes off once
    EXPECT_TRUE(m.wheels->isTrailer);
    EXPECT_EQ(cover.calls, std::vector<std::string>{"off"});
    hub.machineSpeed = 3;
    SetRpm(m, 15); // rolling slowly: still off
    steps(3);
    EXPECT_EQ(cover.calls, std::vector<std::string>{"off"});
    SetRpm(m, -25); // rolling back
    steps(3);
    SetRpm(m, 5);
    steps(2);
    EXPECT_EQ(cover.calls, (std::vector<std::string>{"off", "on", "off"}));
    // Another machine has no cover.
    Machine plough = MakeMachine(*e, "PLUG", false);
    steps(2);
    EXPECT_FALSE(plough.wheels->isTrailer);
    EXPECT_EQ(cover.calls.size(), 3u);
}

TEST(VehicleMachines, TrailerColliderIgnoresWhatTouchesIt) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    LogCapture log;
    GameObject& trailer = e->CreateObject("Trailer_3");
    trailer.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& own = trailer.AddComponent<BoxCollider>();
    own.SetSize({3, 1, 3});
    trailer.AddComponent<trailerIgnoreCollision>();
    GameObject& bale = e->CreateObject("Bale");
    bale.transform().SetPosition({0, 1.2f, 0});
    bale.AddComponent<Rigidbody>();
    auto& baleCollider = bale.AddComponent<BoxCollider>();
    for (int i = 0; i < 100; ++i) {
        e->Frame(kStep);
    }
    EXPECT_TRUE(log.Contains("ignore collider Bale (BoxCollider)")) << log.Dump();
    EXPECT_TRUE(Physics::GetIgnoreCollision(own, baleCollider));
    EXPECT_LT(bale.transform().position().y, 0.0f) << "the bale fell through";
}

// ---------------------------------------------------------------- vehicles

TEST(VehicleContacts, TouchingAnotherVehicleLoosensItsGrip) {
    Rig r("vehicles/Pickup");
    GameObject* otherRoot = r.e->LoadPrefab("vehicles/Cabrio");
    ASSERT_NE(otherRoot, nullptr);
    auto* other = otherRoot->GetComponent<VehicleControl>();
    otherRoot->GetComponent<Rigidbody>()->SetUseGravity(false);
    r.Steps(1);
    r.rb->SetVelocity({1, 4, 6});
    r.rb->SetAngularVelocity({0.2f, 0.4f, -0.6f});

    GameObject* otherBody = otherRoot->Find("Body");
    Collision c = Touching(*otherBody);
    c.relativeVelocity = {0, 0, 30};
    r.vc->OnCollisionEnter(c);
    EXPECT_FLOAT_EQ(other->slip2Value(), 10); // capped
    const Vec3 w = r.rb->angularVelocity();
    EXPECT_FLOAT_EQ(w.x, -0.1f);
    EXPECT_FLOAT_EQ(w.y, 0.2f);
    EXPECT_FLOAT_EQ(w.z, 0.3f);
    EXPECT_EQ(r.rb->velocity(), Vec3(1, 2, 6));
    c.relativeVelocity = {3, 0, 4};
    r.vc->OnCollisionEnter(c);
    EXPECT_FLOAT_EQ(other->slip2Value(), 5);
    r.vc->OnCollisionStay(c);
    EXPECT_FLOAT_EQ(other->slip2Value(), 5);
    EXPECT_FLOAT_EQ(r.vc->slip2Value(), 0); // only the other one
    // A touch of anything else changes nothing.
    GameObject& wall = r.e->CreateObject("Wall");
    r.rb->SetAngularVelocity({1, 1, 1});
    r.vc->OnCollisionEnter(Touching(wall));
    EXPECT_EQ(r.rb->angularVelocity(), Vec3(1, 1, 1));
}
