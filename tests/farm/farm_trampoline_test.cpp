// The farm's trampolines: the driven vehicle (by "selectedCar") is thrown up
// by the impulse in the next physics step, with its stunt event by the
// trampoline's name; a throw due before the lookup waits for it.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "farm/triggerBounce.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Throws vehicles from trampolines in a small built scene and measures the speed they gain. A
// trampoline looks up the driven vehicle's body by the "selectedCar" setting some time after it
// starts, so the tests set the setting and create the vehicles first, then let frames run.
// Touching it only raises the bounce flag; a later physics step applies the impulse, logs the
// event and lowers the flag again. The manager repeats the lookup for its whole group when the
// vehicle changes.
class Trampolines : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    void TearDown() override {
        firebase_init_kvt::SetAnalyticsReady(false);
        FarmFixture::TearDown();
    }
    // The object's name is what the lookup goes by; the tag marks it as a player's vehicle. The
    // body is returned because the tests compare speeds.
    engine::Rigidbody& Vehicle(const std::string& name, float mass) {
        engine::GameObject& o = Object(name);
        o.SetTag("bike");
        engine::Rigidbody& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetMass(mass);
        o.AddComponent<engine::BoxCollider>();
        return rb;
    }
    triggerBounce& Trampoline(const std::string& name) {
        engine::GameObject& o = Object(name);
        o.AddComponent<engine::BoxCollider>();
        return o.AddComponent<triggerBounce>();
    }
    // Adding 0.5 rounds to the nearest whole frame: 3.1 s is 155 frames, but a quotient a hair
    // under 155 would be cut to 154 without it.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            e->Frame(0.02f);
        }
    }
};

// Pairs a value of the setting with the name of the object it must select.
struct VehicleCase {
    const char* name;
    int selectedCar;
    const char* object;
};

class TrampolinePerVehicle : public Trampolines, public testing::WithParamInterface<VehicleCase> {};

TEST_P(TrampolinePerVehicle, ThrowsTheSelectedVehicleUpByTheImpulse) {
    MakeHub().sound_trampoline = engine::AudioClip::Find("farm_trampoline");
    settings().SetInt("selectedCar", GetParam().selectedCar);
    // A second vehicle that is not selected. It falls under the same gravity, so subtracting its
    // speed leaves only the throw.
    engine::Rigidbody& other = Vehicle("OTHER_VEHICLE", 1000);
    // At mass 3000 the impulse of 90000 adds 30 units per second.
    engine::Rigidbody& driven = Vehicle(GetParam().object, 3000);
    triggerBounce& t = Trampoline("Trampoline3");
    // Long enough for the lookup to have happened; the next test shows that 1.5 s is not.
    Run(3.1f);
    ASSERT_EQ(t.rb_car.get(), &driven);
    t.OnTriggerEnter(*driven.gameObject().GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(t.bounce);
    EXPECT_EQ(Plays("farm_trampoline"), 1u);
    // One frame is enough to carry out the waiting throw and clear the flag.
    e->Frame(0.02f);
    EXPECT_FALSE(t.bounce);
    // Both fall alike; only the driven one got the 90000 N*s.
    EXPECT_NEAR(driven.velocity().y - other.velocity().y, 90000 / 3000.0f, 0.5f);
    EXPECT_EQ(Events("city_trampoline3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, TrampolinePerVehicle,
                         testing::Values(VehicleCase{"ursus", 0, "TRACTOR_CLASSIC"},
                                         VehicleCase{"bizon", 1, "HARVESTER"},
                                         VehicleCase{"cabrio", 7, "CABRIO"},
                                         VehicleCase{"classHarvester", 8, "HARVESTER_SF"}),
                         [](const testing::TestParamInfo<VehicleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Trampolines, AThrowDueBeforeTheLookupWaitsForItAndTheGroupFollowsAChangeOfVehicle) {
    MakeHub();
    settings().SetInt("selectedCar", 2);
    engine::Rigidbody& pickup = Vehicle("PICKUP", 2000);
    engine::Rigidbody& ursus = Vehicle("TRACTOR_CLASSIC", 3000);
    triggerBounce& t = Trampoline("Trampoline");
    engine::GameObject& group = Object("Trampolines");
    trampolineManager& manager = group.AddComponent<trampolineManager>();
    // The second entry is empty on purpose: the group's check has to step over it.
    manager.trampolines = {engine::ObjectRef(&t.gameObject()), engine::ObjectRef()};
    Run(0.5f);
    // Touched at 0.5 s, still waiting at 1.5 s, thrown by 3.1 s. The event count stays 0 while it
    // waits, so the event belongs to the throw and not to the touch.
    t.OnTriggerEnter(*pickup.gameObject().GetComponent<engine::BoxCollider>());
    Run(1);
    EXPECT_TRUE(t.bounce) << "no vehicle looked up yet";
    EXPECT_EQ(Events("city_trampoline1"), 0);
    Run(1.6f);
    EXPECT_FALSE(t.bounce);
    EXPECT_EQ(Events("city_trampoline1"), 1);

    settings().SetInt("selectedCar", 0);
    ASSERT_EQ(trampolineManager::Instance.get(), &manager);
    // The new body is there right after the call, with no frame in between.
    manager.Check_Car_Trampolines();
    EXPECT_EQ(t.rb_car.get(), &ursus);
    // No vehicle has this number, so the body found before is kept rather than cleared.
    settings().SetInt("selectedCar", 42);
    t.Check_Car_Bounce();
    EXPECT_EQ(t.rb_car.get(), &ursus) << "an unknown vehicle changes nothing";
}

// The bare name counts as 1, so "Trampoline1" gives 0. Numbers run from 2 to 8, and case matters.
// The function is static and needs no engine, hence the plain TEST.
TEST(TrampolineNames, StuntNumbersByName) {
    EXPECT_EQ(triggerBounce::StuntNumber("Trampoline"), 1);
    EXPECT_EQ(triggerBounce::StuntNumber("Trampoline2"), 2);
    EXPECT_EQ(triggerBounce::StuntNumber("Trampoline8"), 8);
    EXPECT_EQ(triggerBounce::StuntNumber("Trampoline9"), 0);
    EXPECT_EQ(triggerBounce::StuntNumber("Trampoline1"), 0);
    EXPECT_EQ(triggerBounce::StuntNumber("trampoline"), 0);
}

} // namespace
