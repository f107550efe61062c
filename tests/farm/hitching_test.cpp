// Hitching the farm's machines on the farm map: each tractor backs into the
// machine parked behind it, the joint couples them, the machine follows, and
// the detach button lets it go and pushes it one unit clear 0.1 s later.
// Only the driven tractor hitches; the baler and the plough work only while
// hitched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "farm/attachVehicle.h"
#include "farm/hakScript.h"
#include "farm/plugTriger.h"
#include "farm/prasaController.h"
#include "startup/firebase_init_kvt.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

using farm_test::FarmFixture;

namespace {

// Keeps the latest state of the detach button and the number of calls. The count also catches a
// repeated call that leaves the state as it was, so a test can show that nothing was called at
// all.
class DetachButtonRecorder : public engine::Component, public FarmFunctionButtons {
public:
    static constexpr const char* kTypeName = "DetachButtonRecorder";
    void Detach_Machine_Button_Activate() override { shown = true, ++changes; }
    void Detach_Machine_Button_Deactivate() override { shown = false, ++changes; }
    bool shown = false;
    int changes = 0;
};

struct MachineCase {
    const char* name;     // the test's name
    const char* machine;  // the machine object
    const char* tractor;  // its tractor's object
    int selectedCar;
    // Machine kind and tractor slot together select the flag in VehicleCamera that says this pair
    // is coupled.
    VehicleCamera::Machine kind;
    VehicleCamera::Tractor slot;
    float push;           // +1 forward, -1 backward along the machine's own z
    // The analytics event expected exactly once per hitch.
    const char* event;
};

// Runs on the loaded farm map with its own machines and tractors. A test calls Load first, then
// looks up a machine and its hitch, and lets BackInto drive the tractor onto it. Contacts that
// driving would not produce are made by calling the hitch trigger directly.
class FarmHitching : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        // The flag is static and outlives a test, so it is switched on here for the event checks
        // and off again in TearDown.
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    void TearDown() override {
        firebase_init_kvt::SetAnalyticsReady(false);
        FarmFixture::TearDown();
    }
    void Load(int selectedCar) {
        // The selection must be stored before the map loads, because it decides which vehicle is
        // driven.
        settings().SetInt("selectedCar", selectedCar);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        // The recorder is created after the load, as an object of the new scene, and then takes
        // the place of the button hub.
        buttons = &Object("Buttons").AddComponent<DetachButtonRecorder>();
        FarmMachineHubs::functionButtons = buttons;
        Run(1.0f); // both activation steps: the tractor drives
        buttons->changes = 0; // what the start set up is not a hitch's doing
    }
    void Run(float seconds) {
        // The half is added because 0.02 has no exact float form: a quotient just under 50 would
        // otherwise be cut to 49 frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            e->Frame(0.02f);
        }
    }
    engine::GameObject& Machine(const char* name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            // The name alone is not enough, since another object may share it, as the post named
            // "PRASA" does in a later test. The joint marks the real machine.
            if (o->name() == name && o->GetComponent<engine::HitchJoint>() != nullptr) {
                return *o;
            }
        }
        ADD_FAILURE() << "no machine " << name;
        // A reference must be returned even on failure. The test is already marked as failed, so
        // the first object serves.
        return *e->AllObjects(true).front();
    }
    attachVehicleBase& HitchOf(engine::GameObject& machine) {
        // Looked up by the base class, so one call finds the hitch whatever its machine-specific
        // type.
        attachVehicleBase* h = machine.GetComponent<attachVehicleBase>();
        EXPECT_NE(h, nullptr);
        return *h;
    }
    // The hitch point of a machine (tagged "hak").
    engine::Collider& HakOf(engine::GameObject& machine) {
        for (engine::Collider* c : machine.GetComponentsInChildren<engine::Collider>(true)) {
            if (c->gameObject().CompareTag("hak")) {
                return *c;
            }
        }
        ADD_FAILURE() << "no hitch point on " << machine.name();
        return *machine.GetComponentInChildren<engine::Collider>();
    }
    VehicleControl& Tractor(const char* name) {
        engine::GameObject* o = e->Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<VehicleControl>();
    }
    // Reverses the driven vehicle until the machine is hitched (at most 4 s).
    bool BackInto(attachVehicleBase& hitch) {
        VehicleCamera::Instance->CarAccelBack(-1);
        for (int i = 0; i < 200 && !hitch.isConnected; ++i) {
            e->Frame(0.02f);
        }
        // The pedal is released whether or not the hitch was reached, so the tractor does not go
        // on reversing into the machine while the test makes its checks.
        VehicleCamera::Instance->CarAccelBack(0);
        return hitch.isConnected;
    }
    // Finds the solid collider whose collisions with the other body are switched off while
    // coupled. A child named after the object, such as "PLUG_Body", wins over a plain "Body", and
    // triggers are skipped in both passes.
    engine::Collider& BodyCollider(engine::GameObject& o) {
        // The body's own box (wheels are colliders too, untagged).
        for (engine::Collider* c : o.GetComponentsInChildren<engine::Collider>(true)) {
            if (!c->isTrigger() && c->gameObject().name() == o.name() + "_Body") {
                return *c;
            }
        }
        for (engine::Collider* c : o.GetComponentsInChildren<engine::Collider>(true)) {
            if (!c->isTrigger() && c->gameObject().name() == "Body") {
                return *c;
            }
        }
        ADD_FAILURE() << "no solid collider on " << o.name();
        return *o.GetComponentInChildren<engine::Collider>();
    }

    DetachButtonRecorder* buttons = nullptr;
};

class HitchEachMachine : public FarmHitching, public testing::WithParamInterface<MachineCase> {};

// Takes one machine through a whole cycle in order: parked, hitched, pulled, detached and pushed
// clear. Each stage starts from the state the one before it left, so the steps cannot be
// rearranged.
TEST_P(HitchEachMachine, BacksOnPullsAlongAndDetachesClear) {
    const MachineCase& c = GetParam();
    Load(c.selectedCar);
    engine::GameObject& machine = Machine(c.machine);
    attachVehicleBase& hitch = HitchOf(machine);
    VehicleControl& tractor = Tractor(c.tractor);
    engine::Rigidbody& tractorRb = *tractor.GetComponent<engine::Rigidbody>();
    engine::Rigidbody& machineRb = *machine.GetComponent<engine::Rigidbody>();
    engine::HitchJoint& joint = *machine.GetComponent<engine::HitchJoint>();
    // BackInto drives whatever vehicle the camera holds, so the rest makes sense just if that is
    // the tractor of this case.
    ASSERT_EQ(VehicleCamera::Instance->carScript.get(), &tractor);

    // Parked: kinematic, free, nothing recorded.
    EXPECT_TRUE(machineRb.isKinematic());
    EXPECT_FALSE(hitch.isConnected);
    EXPECT_FALSE(hitch.isConnectedBody());
    const engine::Vec3 parkedAt = machine.transform().position();
    // One second, or 50 frames, in which a kinematic body must not sink or drift.
    Run(1.0f);
    EXPECT_LT((machine.transform().position() - parkedAt).magnitude(), 1e-4f) << "parked moved";

    ASSERT_TRUE(BackInto(hitch)) << "reversing did not reach the hitch point";
    EXPECT_FALSE(machineRb.isKinematic());
    // The joint must hold this tractor's body, not merely report that something is coupled.
    EXPECT_EQ(joint.connectedBody(), &tractorRb);
    EXPECT_TRUE(hitch.isConnectedBody());
    EXPECT_EQ(hitch.touchedObject.get(), &tractor.gameObject());
    EXPECT_EQ(hitch.carNumber, c.selectedCar);
    EXPECT_TRUE(VehicleCamera::Instance->machine(c.kind, c.slot));
    EXPECT_TRUE(buttons->shown);
    EXPECT_EQ(Events(c.event), 1);
    // The two bodies stand close together while coupled, so their collisions are ignored until the
    // machine has been pushed clear.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(BodyCollider(tractor.gameObject()),
                                                    BodyCollider(machine)));
    EXPECT_TRUE(joint.connected());

    // A second contact of the hitch point while coupled hitches nothing more.
    hakScript& hak = *tractor.gameObject().GetComponentInChildren<hakScript>();
    // Hitching has already changed the button, so the count is compared with this value and not
    // with zero.
    const int changes = buttons->changes;
    hak.OnTriggerEnter(HakOf(machine));
    EXPECT_EQ(buttons->changes, changes);
    EXPECT_EQ(Events(c.event), 1);

    // Pulled along: the machine keeps its distance to the tractor.
    const float gap = (machine.transform().position() - tractor.transform().position()).magnitude();
    const engine::Vec3 hitchedAt = machine.transform().position();
    VehicleCamera::Instance->CarAccelForward(1);
    Run(3.0f);
    VehicleCamera::Instance->CarAccelForward(0);
    // The tractor brakes for two seconds before the distance is measured, so that little swing or
    // stretch from driving is left in it.
    VehicleCamera::Instance->CarHandBrake(true);
    Run(2.0f);
    VehicleCamera::Instance->CarHandBrake(false);
    EXPECT_GT((machine.transform().position() - hitchedAt).magnitude(), 3.0f);
    EXPECT_NEAR((machine.transform().position() - tractor.transform().position()).magnitude(), gap,
                0.5f);

    // The detach button: at once kinematic, free, tractor let go; coupled
    // for 0.1 s more, then pushed one unit along its own axis.
    VehicleCamera::Instance->CheckAndDetachMachine();
    EXPECT_FALSE(hitch.isConnected);
    EXPECT_TRUE(machineRb.isKinematic());
    EXPECT_TRUE(hitch.isConnectedBody());
    EXPECT_EQ(joint.connectedBody(), nullptr) << "the tractor is let go at once";
    EXPECT_FALSE(buttons->shown);
    EXPECT_FALSE(VehicleCamera::Instance->machine(c.kind, c.slot));
    // Position and direction are taken before the delayed push, which is measured against them.
    const engine::Vec3 detachedAt = machine.transform().position();
    const engine::Vec3 axis = machine.transform().rotation() * engine::Vec3(0, 0, 1);
    // Touching the hitch point during the delay must not couple again, although the tractor still
    // stands right at it.
    hak.OnTriggerEnter(HakOf(machine));
    EXPECT_FALSE(hitch.isConnected) << "no re-hitch before the machine is clear";
    // 0.05 s is inside the 0.1 s delay and 0.05 + 0.06 = 0.11 s is past it, so the two frames lie
    // on either side of the release.
    e->Frame(0.05f);
    EXPECT_TRUE(hitch.isConnectedBody());
    e->Frame(0.06f);
    EXPECT_FALSE(hitch.isConnectedBody());
    const engine::Vec3 moved = machine.transform().position() - detachedAt;
    // The dot product gives the signed distance along the machine's z axis, and the next check
    // leaves no room for sideways movement. For the trailer the push is -1: the machine moves by
    // minus the axis, the product is -1 and the remainder is zero.
    EXPECT_NEAR(engine::Dot(moved, axis), c.push, 1e-3f);
    EXPECT_NEAR((moved - axis * c.push).magnitude(), 0, 1e-3f);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(BodyCollider(tractor.gameObject()),
                                                     BodyCollider(machine)));
    EXPECT_FALSE(joint.connected());
    // A second press has nothing to detach.
    VehicleCamera::Instance->CheckAndDetachMachine();
    // The same spot as after the first push, so a second press does not move the machine by
    // another unit.
    EXPECT_EQ(machine.transform().position(), detachedAt + moved);
}

// The sign of the push follows the machine's own z axis, not the tractor's: trailer and tank go by
// -1, baler and plough by +1.
INSTANTIATE_TEST_SUITE_P(
    Machines, HitchEachMachine,
    testing::Values(
        MachineCase{"TrailerOnUrsus", "Trailer_3", "TRACTOR_CLASSIC", 0,
                    VehicleCamera::Machine::Przyczepa, VehicleCamera::Tractor::Classic, -1,
                    "gamemode_farm_att_przyczepa"},
        MachineCase{"TankOnBackhoe", "CYSTERNA", "TRACTOR_BACKHOE", 4,
                    VehicleCamera::Machine::Cysterna, VehicleCamera::Tractor::Backhoe, -1,
                    "gamemode_farm_att_cysterna"},
        MachineCase{"BalerOnJD", "PRASA", "TRACTOR_NEW", 5, VehicleCamera::Machine::Prasa,
                    VehicleCamera::Tractor::JD, 1, "gamemode_farm_att_prasa"},
        MachineCase{"PloughOnModern", "PLUG", "TRACTOR_FL", 6, VehicleCamera::Machine::Plug,
                    VehicleCamera::Tractor::Modern, 1, "gamemode_farm_att_plug"}),
    [](const testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

// Covers contacts that must be refused, one reason at a time: a tractor that is not driven, an
// object without the tag, and a tagged object with the wrong name.
TEST_F(FarmHitching, OnlyTheDrivenTractorHitchesAndOnlyItsOwnHitchPointsCount) {
    Load(0); // the Ursus drives
    engine::GameObject& baler = Machine("PRASA");
    attachVehicleBase& hitch = HitchOf(baler);
    // The JD stands parked by the baler: its hitch touching the baler hitches nothing.
    hakScript& jdHak = *e->Find("TRACTOR_NEW")->GetComponentInChildren<hakScript>();
    jdHak.OnTriggerEnter(HakOf(baler));
    EXPECT_FALSE(hitch.isConnected);
    EXPECT_FALSE(hitch.isConnectedBody());
    EXPECT_TRUE(baler.GetComponent<engine::Rigidbody>()->isKinematic());
    // Zero is meaningful because Load cleared the changes made while the map started.
    EXPECT_EQ(buttons->changes, 0);
    EXPECT_FALSE(VehicleCamera::Instance->machine(VehicleCamera::Machine::Prasa,
                                                  VehicleCamera::Tractor::JD));
    // Other tags and names are no hitch points.
    hakScript& ursusHak = *e->Find("TRACTOR_CLASSIC")->GetComponentInChildren<hakScript>();
    // This post has a machine's name but no hitch tag at first. Then it gets the tag and loses the
    // name, so each attempt fails on a different condition.
    engine::GameObject& post = Object("PRASA");
    engine::BoxCollider& postCollider = post.AddComponent<engine::BoxCollider>();
    ursusHak.OnTriggerEnter(postCollider);
    post.SetTag("hak");
    post.SetName("FENCE");
    ursusHak.OnTriggerEnter(postCollider);
    EXPECT_FALSE(hitch.isConnected);
    EXPECT_EQ(buttons->changes, 0);
}

TEST_F(FarmHitching, AHarvesterDrivenIntoAHitchPointHitchesNothing) {
    Load(1); // the Bizon
    engine::GameObject& trailer = Machine("Trailer_3");
    // A hitch trigger on a vehicle that takes no machines.
    engine::GameObject& bizon = *e->Find("HARVESTER");
    // The hook hangs under the Bizon, which is the driven vehicle here. The refusal is therefore
    // due to the kind of vehicle and not to someone else driving.
    engine::GameObject& hook = Object("Hak", &bizon);
    hook.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    hook.AddComponent<hakScript>().OnTriggerEnter(HakOf(trailer));
    EXPECT_FALSE(HitchOf(trailer).isConnected);
    EXPECT_TRUE(trailer.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(buttons->changes, 0);
}

// The expected state applies while the trailer is hitched. After the detach the lights must be off
// in all the cases.
struct LightsCase {
    const char* name;
    const char* weatherKey; // nullptr: day
    bool lit;
};
class TrailerLights : public FarmHitching, public testing::WithParamInterface<LightsCase> {};

TEST_P(TrailerLights, RearLightsFollowTheHitchAtNightOrInRain) {
    // The weather has to be stored before the map loads, and without a key the map starts as by
    // day.
    if (GetParam().weatherKey != nullptr) {
        settings().SetInt(GetParam().weatherKey, 1);
    }
    Load(0);
    // The cast is unchecked and relies on this machine carrying the trailer's own hitch type. The
    // same holds for the tank and baler below.
    auto& trailer = static_cast<attachVehicle_przyczepa&>(HitchOf(Machine("Trailer_3")));
    ASSERT_NE(trailer.rearLights.get(), nullptr);
    ASSERT_TRUE(BackInto(trailer));
    EXPECT_EQ(trailer.rearLights->activeSelf(), GetParam().lit);
    // Called on the machine itself instead of through the camera's button, and the lights are
    // expected off at once, without a frame in between.
    trailer.Detach_Vehicle_Przyczepa();
    EXPECT_FALSE(trailer.rearLights->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Weather, TrailerLights,
                         testing::Values(LightsCase{"Day", nullptr, false},
                                         LightsCase{"Sunset", "Weather_Sunset", false},
                                         LightsCase{"Night", "Weather_Night", true},
                                         LightsCase{"Rain", "Weather_Rain", true}),
                         [](const testing::TestParamInfo<LightsCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FarmHitching, TheTankFlagAndSprayFollowTheHitch) {
    Load(4);
    auto& tank = static_cast<attachVehicle_cysterna&>(HitchOf(Machine("CYSTERNA")));
    // The flag is static, so a value left over from an earlier test would show here, before
    // anything is hitched.
    EXPECT_FALSE(attachVehicle_cysterna::cysternaConnected);
    ASSERT_TRUE(BackInto(tank));
    EXPECT_TRUE(attachVehicle_cysterna::cysternaConnected);
    EXPECT_TRUE(tank.waterParticle->activeSelf());
    tank.Detach_Vehicle_Cysterna();
    EXPECT_FALSE(attachVehicle_cysterna::cysternaConnected);
    EXPECT_FALSE(tank.waterParticle->activeSelf());
}

TEST_F(FarmHitching, TheBalerBalesOnlyWhileHitched) {
    Load(5);
    engine::GameObject& machine = Machine("PRASA");
    auto& hitch = static_cast<attachVehicle&>(HitchOf(machine));
    prasaController& baler = *machine.GetComponentInChildren<prasaController>();
    ASSERT_NE(hitch.asor.get(), nullptr);
    EXPECT_FALSE(hitch.asor->enabled());
    // Makes a fresh piece at each call, so no piece is offered to the baler twice.
    auto straw = [&]() -> engine::Collider& {
        engine::GameObject& s = Object("Straw");
        s.SetTag("sloma");
        return s.AddComponent<engine::BoxCollider>();
    };
    baler.OnTriggerEnter(straw());
    EXPECT_EQ(baler.snopekAmount, 0) << "a parked baler takes no straw";
    ASSERT_TRUE(BackInto(hitch));
    EXPECT_TRUE(hitch.asor->enabled());
    // Exactly enough straw for one bale, so the hay score must equal the yield of one bale. This
    // also requires the static score to have been zero before.
    for (int i = 0; i < prasaController::kStrawPerBale; ++i) {
        baler.OnTriggerEnter(straw());
    }
    EXPECT_EQ(prasaController::ziarno_hay_score, prasaController::kHayPerBale);
    hitch.Detach_Vehicle_Prasa();
    EXPECT_FALSE(hitch.asor->enabled());
    // With the hitch gone the baler is back to its parked behaviour, and the count stays at zero
    // as it did before hitching.
    baler.OnTriggerEnter(straw());
    EXPECT_EQ(baler.snopekAmount, 0);
}

TEST_F(FarmHitching, ThePloughCutsOnlyWhileHitched) {
    Load(6);
    engine::GameObject& machine = Machine("PLUG");
    attachVehicleBase& hitch = HitchOf(machine);
    plugTriger& blade = *machine.GetComponentInChildren<plugTriger>();
    auto wheat = [&]() -> engine::GameObject& {
        engine::GameObject& w = Object("koszenie");
        w.SetTag("koszenie");
        w.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        return w;
    };
    engine::GameObject& parkedWheat = wheat();
    // Turns null when the stalk is destroyed, so it can be tested after the object itself is gone.
    const engine::ObjectRef stalk(&parkedWheat);
    blade.OnTriggerEnter(*parkedWheat.GetComponent<engine::Collider>());
    e->Frame(0.02f);
    EXPECT_NE(stalk.get(), nullptr) << "a parked plough cuts nothing";
    ASSERT_TRUE(BackInto(hitch));
    // The same stalk is offered again, so the hitch is what makes the difference. The check
    // follows one frame later, as it did for the parked plough.
    blade.OnTriggerEnter(*parkedWheat.GetComponent<engine::Collider>());
    e->Frame(0.02f);
    EXPECT_EQ(stalk.get(), nullptr);
}

} // namespace
