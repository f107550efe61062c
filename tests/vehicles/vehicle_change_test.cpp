// Driving inputs across a change of vehicle and before the driving hub's
// first frame, on the vehicle test ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HubScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"

using vehicle_test::HubScene;

namespace {

constexpr int kUrsus = 0;
constexpr int kPickup = 2;

double Travelled(const HubScene& s, int index) {
    const engine::Vec3 now = s.Control(index).transform().position();
    const engine::Vec3 start = s.Control(index).myPositionBike;
    return std::hypot(now.x - start.x, now.z - start.z);
}

bool Released(const VehicleControl& v) {
    return v.accelFwd == 0 && v.accelBack == 0 && v.steerAmount == 0 && !v.shift && !v.brake;
}

// Taps a button by its object name (the vehicles carry the same names, so
// the scene's own lookup would find them first).
bool Tap(const HubScene& s, const char* name) {
    engine::ui::Button* b = engine::ui::FindButton(*s.e, name);
    return b != nullptr && b->Click();
}

} // namespace

// Gas held on the Ursus, the pickup picked, the gas let go (on the pickup),
// the Ursus picked again: it must stand where it was left, not drive off.
TEST(VehicleChange, APedalHeldWhileChangingStaysWithNeitherVehicle) {
    HubScene s;
    s.Seconds(1);
    ASSERT_EQ(s.cam->carScript.get(), &s.Control(kUrsus));
    ASSERT_TRUE(s.Button("GAS").PointerDown());
    ASSERT_TRUE(s.Button("LEFT").PointerDown());
    s.Seconds(1);
    ASSERT_GT(s.Control(kUrsus).speed, 3) << "the Ursus drives while the gas is held";

    ASSERT_TRUE(Tap(s, "PICKUP"));
    EXPECT_TRUE(Released(s.Control(kUrsus))) << "the vehicle left lets go at once";
    s.Seconds(1);
    ASSERT_EQ(s.cam->carScript.get(), &s.Control(kPickup));
    EXPECT_TRUE(Released(s.Control(kPickup))) << "the held pedal does not pass to the new one";
    ASSERT_TRUE(s.Button("GAS").PointerUp());
    ASSERT_TRUE(s.Button("LEFT").PointerUp());

    ASSERT_TRUE(Tap(s, "URSUS"));
    s.Seconds(1);
    const double parkedAt = Travelled(s, kUrsus);
    s.Seconds(3);
    EXPECT_LT(std::fabs(Travelled(s, kUrsus) - parkedAt), 0.5)
        << "the Ursus picked again stands until the gas is pressed";
    EXPECT_LT(s.Control(kUrsus).speed, 1);

    ASSERT_TRUE(s.Button("GAS").PointerDown());
    s.Seconds(2);
    EXPECT_GT(s.Control(kUrsus).speed, 5) << "and drives when it is";
}

// A pedal pressed before the hub has chosen its vehicle (the scene loaded,
// no frame run yet) drives the vehicle it then chooses.
TEST(VehicleChange, APressBeforeTheFirstFrameIsKeptForTheChosenVehicle) {
    HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", kPickup); });
    ASSERT_EQ(s.cam->carScript.get(), nullptr) << "no vehicle chosen before the first frame";
    ASSERT_TRUE(s.Button("GAS").PointerDown());
    s.Seconds(3);
    EXPECT_EQ(s.Control(kPickup).accelFwd, 1);
    EXPECT_GT(s.Control(kPickup).speed, 10);
    EXPECT_GT(Travelled(s, kPickup), 5);
    ASSERT_TRUE(s.Button("GAS").PointerUp());
    EXPECT_EQ(s.Control(kPickup).accelFwd, 0);
}
