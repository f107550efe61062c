// The driving step's formulas on a real vehicle prefab, with the wheels'
// readings and the body's speed pinned (no tyre forces).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VehicleRig.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/ParticleSystem.h"
#include "vehicles/Vehicles.h"

using namespace engine;
using vehicle_test::Rig;

namespace {

// Touch control with the given pedals (the buttons' fields).
void Touch(Rig& r, float accelFwd, float accelBack = 0, bool brake = false, bool shift = false) {
    // Writes each of these fields on every call, defaults included. Calling it again with fewer
    // arguments therefore releases the brake and the nitro button. Steering is not touched and has
    // to be set separately.
    r.vc->controlMode = ControlMode::touch;
    r.vc->accelFwd = accelFwd;
    r.vc->accelBack = accelBack;
    r.vc->brake = brake;
    r.vc->shift = shift;
}

// The step saw the pinned speed: exactly at a whole number (the boundaries).
void ExpectSpeed(const Rig& r, float speed) {
    // Limits such as 15, 50 or 200 are tested exactly on the boundary, where a tiny rounding error
    // would choose the other branch, so whole speeds must match exactly. Fractional speeds get a
    // tolerance. A failed ASSERT leaves only this helper, and the calling test goes on.
    if (speed == std::floor(speed)) {
        ASSERT_EQ(r.vc->speed, speed);
    } else {
        ASSERT_NEAR(r.vc->speed, speed, 1e-4f);
    }
}

} // namespace

// ---------------------------------------------------------------- gearbox

TEST(VehicleGearbox, ShiftsAndTheirDelays) {
    // The controller is disabled so that only the calls below change gears;
    // frames still advance the time since the scene was loaded.
    Rig r;
    VehicleControl& v = *r.vc;
    v.SetEnabled(false);
    // Time has to advance once before the first shift. After that, each step adds 0.02 s to the
    // clock the shift delays are measured against.
    r.Steps(1);
    ASSERT_TRUE(v.carSetting.automaticGear);
    EXPECT_FALSE(v.NeutralGear);
    EXPECT_EQ(v.currentGear, 0);

    v.ShiftUp();
    EXPECT_EQ(v.currentGear, 1);
    // An up-shift sets this value to 1.5 and a down-shift, checked further down, sets it to 2.0.
    EXPECT_FLOAT_EQ(v.shiftTimeValue(), 1.5f);
    v.ShiftUp(); // within 1 s of the up-shift
    v.ShiftDown();
    EXPECT_EQ(v.currentGear, 1);
    // 49 x 0.02 = 0.98 s, just short of the 1 s delay after an up-shift. One more step reaches it,
    // and the next request is accepted.
    r.Steps(49); // 0.98 s later
    v.ShiftUp();
    EXPECT_EQ(v.currentGear, 1);
    r.Steps(1); // 1.0 s
    v.ShiftUp();
    EXPECT_EQ(v.currentGear, 2);
    r.Steps(50);
    v.ShiftDown();
    EXPECT_EQ(v.currentGear, 1);
    EXPECT_FLOAT_EQ(v.shiftTimeValue(), 2.0f);
    // The delay after a down-shift is much shorter: 4 steps give 0.08 s and are refused, the fifth
    // gives 0.1 s and is accepted.
    r.Steps(4); // 0.08 s after a down-shift
    v.ShiftDown();
    EXPECT_EQ(v.currentGear, 1);
    r.Steps(1); // 0.1 s
    v.ShiftDown();
    EXPECT_EQ(v.currentGear, 0);
    r.Steps(10);
    // Kept to show that a refused down-shift in the bottom gear does not start a new delay, which
    // would hold back the next real shift.
    const float delay = v.shiftDelayValue();
    v.ShiftDown(); // reverse is the bottom
    EXPECT_EQ(v.currentGear, 0);
    EXPECT_EQ(v.shiftDelayValue(), delay);

    // Up to the last gear, and no further.
    for (int i = 0; i < 8; ++i) {
        // Starting from gear 0, five of the eight requests succeed and the last three find no
        // higher gear. The 50 steps after each request cover the 1 s delay, so a refusal can only
        // come from the end of the list.
        v.ShiftUp();
        r.Steps(50);
    }
    EXPECT_EQ(v.currentGear, 5);
    // The current gear is an index into the gear list, so the highest gear is the size minus one:
    // six entries give 5.
    EXPECT_EQ(static_cast<int>(v.carSetting.gears.size()) - 1, 5);
}

// With a manual gearbox, neutral lies between reverse and first and is a flag, not a gear of its
// own. In neutral the gear reads 0 with the flag set, in reverse it reads 0 with the flag clear,
// so code that tests only the gear number cannot tell the two apart.
TEST(VehicleGearbox, ManualGearboxPassesThroughNeutral) {
    Rig r;
    VehicleControl& v = *r.vc;
    v.SetEnabled(false);
    v.carSetting.automaticGear = false;
    v.NeutralGear = true; // as created with a manual gearbox
    r.Steps(1);
    struct Row {
        bool up;
        int gear;
        bool neutral;
    };
    // The rows form one sequence on the same vehicle, each starting from the state the row before
    // left behind, so they cannot be reordered or removed singly.
    const std::vector<Row> rows = {
        {false, 0, false},                                      // neutral to reverse
        {false, 0, false},                                      // below reverse: nothing
        {true, 0, true},                                        // reverse to neutral
        {true, 1, false},                                       // neutral to first
        {true, 2, false},  {false, 1, false}, {false, 0, true}, // first to neutral
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].up) {
            v.ShiftUp();
        } else {
            v.ShiftDown();
        }
        EXPECT_EQ(v.currentGear, rows[i].gear) << "row " << i;
        EXPECT_EQ(v.NeutralGear, rows[i].neutral) << "row " << i;
        // 51 steps are 1.02 s, longer than either shift delay, so no row is refused only because
        // the previous shift was too recent.
        r.Steps(51);
    }
}

// Covers the automatic rules one at a time, each with a neighbour that must not shift. The pedal
// swaps reverse and first only below speed 5. High engine speed shifts up, but not with the brake
// held and not at speed 10. Low engine speed shifts down, but never from first into reverse.
TEST(VehicleGearbox, AutomaticRules) {
    struct Row {
        const char* what;
        int gear;
        float accel;
        float speed;
        float motorRPM;
        bool brake;
        int expected;
    };
    const std::vector<Row> rows = {
        {"pedal in reverse gear, nearly stopped", 0, 1, 4.9f, 0, false, 1},
        {"pedal in reverse gear at 5", 0, 1, 5, 0, false, 0},
        {"reverse pedal in first, nearly stopped", 1, -1, 4.9f, 0, false, 0},
        {"reverse pedal in first at 5", 1, -1, 5, 0, false, 1},
        {"high engine speed", 2, 1, 30, 2600, false, 3},
        {"high engine speed, brake held", 2, 1, 30, 2600, true, 2},
        {"high engine speed, at 10", 2, 1, 10, 2600, false, 2},
        {"low engine speed", 3, 0, 30, 1400, false, 2},
        {"low engine speed in first", 1, 0, 30, 1400, false, 1},
    };
    for (const Row& row : rows) {
        Rig r;
        // The signed pedal of the row is split over the two touch fields: a positive value goes to
        // the forward pedal, a negative one goes to the reverse pedal with its sign kept.
        Touch(r, row.accel > 0 ? row.accel : 0, row.accel < 0 ? row.accel : 0, row.brake);
        r.vc->activeControl = true;
        r.vc->currentGear = row.gear;
        r.vc->motorRPM = row.motorRPM;
        r.speed = row.speed;
        // A single step, so the result is the effect of one decision and a second shift cannot
        // hide it.
        r.Steps(1);
        EXPECT_EQ(r.vc->currentGear, row.expected) << row.what;
    }
}

// ---------------------------------------------------------------- limits

TEST(VehicleLimits, HeaderDownStopsTheDriveAtFifteen) {
    struct Row {
        bool header;
        float speed;
        bool torque; // the drive wheels get motor torque
        float brake; // their brake torque
    };
    // The limit counts as reached at exactly 15: at 14.99 the wheels still drive, while at 15 they
    // get no torque and a brake torque of 2000. Without the header the Bizon's limit is 100, so
    // speeds 15 and 40 drive normally.
    const std::vector<Row> rows = {
        {true, 14.99f, true, 0}, {true, 15, false, 2000}, {true, 40, false, 2000},
        {false, 15, true, 0},    {false, 40, true, 0},
    };
    for (const Row& row : rows) {
        Rig r("vehicles/Bizon");
        Touch(r, 1);
        r.vc->currentGear = 1;
        if (row.header) {
            r.vc->HeaderDown_SpeedLimit();
        }
        r.speed = row.speed;
        r.Steps(3);
        ExpectSpeed(r, row.speed);
        EXPECT_FLOAT_EQ(r.vc->carSetting.LimitForwardSpeed, row.header ? 15.0f : 100.0f);
        for (int i = 0; i < 4; ++i) {
            // Only the driven wheels are checked, which on the Bizon are the two front ones.
            if (!r.vc->wheel(i).drive) {
                continue;
            }
            EXPECT_EQ(r.wheel(i).motorTorque() > 0, row.torque)
                << "speed " << row.speed << " header " << row.header << " wheel " << i;
            EXPECT_FLOAT_EQ(r.wheel(i).brakeTorque(), row.brake) << "speed " << row.speed;
        }
    }
    // Raising the header restores the limit of the set-up.
    Rig r("vehicles/Bizon");
    // A step runs after each call, so the restored limit is checked as the step leaves it and not
    // just as the call set it.
    r.vc->HeaderDown_SpeedLimit();
    r.Steps(1);
    r.vc->HeaderDown_SpeedLimit_Off();
    r.Steps(1);
    EXPECT_FLOAT_EQ(r.vc->carSetting.LimitForwardSpeed, r.vc->limitForwardSpeedOnStart());
}

// Each gear direction has its own limit, and torque stops when the speed is equal to it. In gear 1
// the pickup still drives at 199.9 and not at 200. In gear 0 it drives at 59.9 and not at 60.
TEST(VehicleLimits, ForwardAndBackwardLimitsGateTheTorque) {
    struct Row {
        int gear;
        float accel;
        float speed;
        bool torque;
    };
    // The pickup: forward 200, backward 60.
    const std::vector<Row> rows = {
        {1, 1, 199.9f, true}, {1, 1, 200, false}, {0, 1, 59.9f, true},
        {0, 1, 60, false},    {1, 0, 20, false}, // no pedal: no torque
    };
    for (const Row& row : rows) {
        Rig r;
        Touch(r, row.accel);
        r.vc->currentGear = row.gear;
        r.speed = row.speed;
        r.Steps(2);
        ExpectSpeed(r, row.speed);
        // Compared with zero and not for being positive, because the reverse ratio is negative and
        // the sign of the torque may differ between the gears.
        EXPECT_EQ(r.wheel(2).motorTorque() != 0, row.torque)
            << "gear " << row.gear << " speed " << row.speed;
    }
}

// ---------------------------------------------------------------- nitro

TEST(VehicleNitro, AFullReserveLastsTwoAndAHalfSecondsThenLocksUntilAboveNinety) {
    Rig r;
    VehicleControl& v = *r.vc;
    auto* sound = v.carSounds.nitro.get();
    auto* flame = v.carParticles.shiftParticle1.get();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(flame, nullptr);
    // Throttle and nitro button are both held for the whole drain and refill. The lock therefore
    // has to come from the empty reserve and not from letting go of the button.
    Touch(r, 1, 0, false, true);
    v.currentGear = 1;
    r.speed = 60;

    // Steps from the first that drains the reserve to the one that finds it
    // empty and locks the nitro.
    int steps = 0;
    bool sawLimit = false;
    r.Steps(1);
    ASSERT_LT(v.powerShift, 100.0f);
    // Runs until the nitro locks itself. The bound of 400 steps, over three times the expected
    // number, turns a reserve that never empties into a failed check instead of an endless loop.
    while (v.nitroUsable() && steps < 400) {
        r.Steps(1);
        ++steps;
        // The raised limit of 300 exists only while the nitro fires, so it is noted during the
        // loop. After the loop the limit is already back at its start value.
        sawLimit = sawLimit || v.carSetting.LimitForwardSpeed == 300;
        if (steps == 20) {
            EXPECT_TRUE(sound->isPlaying());
            EXPECT_GT(sound->volume, 0.9f);
            EXPECT_GT(flame->emission.rateOverTime, 40.0f);
            EXPECT_FLOAT_EQ(v.curTorque, v.carSetting.shiftPower);
        }
    }
    // 125 steps x 0.02 s = 2.5 s, with one step of tolerance. A full reserve of 100 therefore
    // loses about 0.8 a step.
    EXPECT_NEAR(steps, 125, 1);
    EXPECT_TRUE(sawLimit);
    EXPECT_LT(v.powerShift, 1.0f);

    // Empty: locked while the button stays held, the reserve refills.
    EXPECT_FLOAT_EQ(v.curTorque, v.carSetting.carPower);
    EXPECT_FLOAT_EQ(v.carSetting.LimitForwardSpeed, v.limitForwardSpeedOnStart());
    int refill = 0;
    while (!v.nitroUsable() && refill < 1000) {
        r.Steps(1);
        ++refill;
    }
    // 4.5 s is about 225 steps. From nearly 0 to 90 that is roughly 0.4 a step, so refilling is
    // about half as fast as draining.
    EXPECT_NEAR(refill * 0.02f, 4.5f, 0.05f);
    // Unlocked above 90 (and, with the button still held, firing again).
    EXPECT_GT(v.powerShift, 89.0f);
    v.shift = false;
    // Two seconds after the button is released, because the sound and the flame fade out gradually
    // and do not stop in the same step.
    r.Steps(100);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_LT(flame->emission.rateOverTime, 1.0f);
}

// Pins the conditions for firing. The speed must be above 50, so exactly 50 does not drain. The
// gear must be a forward one. The steering must be small: 0.13 still fires and 0.2 does not.
TEST(VehicleNitro, FiresOnlyAboveFiftyInAForwardGearAndNearlyStraight) {
    struct Row {
        const char* what;
        float speed;
        int gear;
        float steer;
        bool drains;
    };
    const std::vector<Row> rows = {
        {"at 50", 50, 1, 0, false},
        {"just above 50", 50.01f, 1, 0, true},
        {"reverse gear", 60, 0, 0, false},
        {"steering 0.2", 60, 1, 0.2f, false},
        {"steering 0.13", 60, 1, 0.13f, true},
    };
    for (const Row& row : rows) {
        Rig r;
        Touch(r, 0, 0, false, true);
        r.vc->steerAmount = row.steer;
        r.vc->currentGear = row.gear;
        r.speed = row.speed;
        r.Steps(5); // steering reaches its target; the reserve unlocks
        const float before = r.vc->powerShift;
        r.Steps(1);
        ExpectSpeed(r, row.speed);
        // Two checks for each row: the reserve falls in this very step, and it is below full. A
        // row that must not fire therefore has to end with an untouched reserve of 100.
        EXPECT_EQ(r.vc->powerShift < before, row.drains) << row.what;
        EXPECT_EQ(r.vc->powerShift < 100, row.drains) << row.what;
    }
}

// A notice goes to one hub only: the road hub when it is set, otherwise the farm hub, otherwise
// nowhere. It is sent when availability changes and not on every step.
TEST(VehicleNitro, NoticesGoToTheRoadHubElseTheFarmHub) {
    struct Row {
        bool road;
        bool farm;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {true, true, {"road off", "road on", "road off"}},
        {false, true, {"farm off", "farm on", "farm off"}},
        {false, false, {}},
    };
    for (const Row& row : rows) {
        Rig r;
        // One component plays both hubs and keeps a single list of calls, so the list shows the
        // order of the notices and which hub received each.
        auto& hubs = r.e->CreateObject("Hubs").AddComponent<vehicle_test::NitroHubs>();
        if (row.road) {
            VehicleHubs::road = &hubs;
        }
        if (row.farm) {
            VehicleHubs::farm = &hubs;
        }
        Touch(r, 0);
        r.vc->currentGear = 1;
        r.speed = 49.99f;
        // Three steps below 50 produce one "off" entry. The steps at 50 add one "on" and those at
        // 30 another "off", which gives the three entries expected.
        r.Steps(3); // unavailable below 50 (sent once)
        EXPECT_TRUE(r.vc->nitroUnavailableNotified());
        r.speed = 50; // available at exactly 50
        r.Steps(3);
        ExpectSpeed(r, 50);
        // Available at exactly 50 is not the same as firing: the test above shows that the reserve
        // drains only above 50.
        EXPECT_TRUE(r.vc->nitroUsable());
        EXPECT_FALSE(r.vc->nitroUnavailableNotified());
        r.speed = 30;
        r.Steps(3);
        EXPECT_TRUE(r.vc->nitroUnavailableNotified());
        EXPECT_EQ(hubs.calls, row.expected);
    }
}

// ---------------------------------------------------------------- reversing

TEST(VehicleReverse, PedalInvertedBelowOneHundredInReverseGear) {
    struct Row {
        float speed;
        float expectedAccel;
    };
    // In reverse gear the reverse pedal of -1 is turned into an accelerator value of +1 as long as
    // the speed is below 100. From exactly 100 upwards it stays -1.
    const std::vector<Row> rows = {{0, 1}, {99.99f, 1}, {100, -1}, {120, -1}};
    for (const Row& row : rows) {
        Rig r;
        // The threshold comes from the reverse ratio: -10 x -10 = 100. If the prefab's ratio
        // changes, the speeds in the rows no longer sit on the boundary, so the test stops here
        // first.
        ASSERT_FLOAT_EQ(r.vc->carSetting.gears[0] * -10, 100.0f);
        Touch(r, 0, -1);
        r.speed = 0; // Backward is set below 1
        r.Steps(1);
        EXPECT_TRUE(r.vc->Backward);
        r.speed = row.speed;
        // The reversing state is already set by the standstill step, so this step at the row's
        // speed tests the inversion alone.
        r.Steps(1);
        ExpectSpeed(r, row.speed);
        EXPECT_EQ(r.vc->currentGear, 0);
        EXPECT_FLOAT_EQ(r.vc->accelValue(), row.expectedAccel) << "speed " << row.speed;
    }
    // Any forward gear clears the reversing state.
    Rig r;
    Touch(r, 0, -1);
    r.Steps(1);
    r.vc->currentGear = 2;
    r.speed = 20;
    r.Steps(1);
    EXPECT_FALSE(r.vc->Backward);
    EXPECT_FLOAT_EQ(r.vc->accelValue(), -1);
}

// ---------------------------------------------------------------- engine speed

TEST(VehicleEngine, SpeedCapAndEfficiencyTable) {
    struct Row {
        float motorRPM; // before the step
        float wheelRpm; // every drive wheel
        float expected; // after the step
        float efficiency;
    };
    // The new engine speed is 95% of the old plus 5% of wheel rpm x 9. From 2000 with wheels at
    // 100 that is 1900 + 45 = 1945, and 1945 / 250 = 7.78 selects entry 7. From 5490 with wheels
    // at 1000 it would be 5215.5 + 450 = 5665.5, above 5500, so it is set to 5200, entry 20.
    const std::vector<Row> rows = {
        {0, 100, 0.05f * 900, 0.6f},                          // 45 rpm: first entry
        {2000, 100, 0.95f * 2000 + 45, 1.0f},                 // 1945: entry 7
        {5300, 811, 0.95f * 5300 + 0.05f * 811 * 9, 0.05f},   // 5399.95: the last entry
        {5490, 1000, 5200, 0.1f},                             // above 5500: back to 5200 (entry 20)
        {std::numeric_limits<float>::infinity(), 0, 0, 0.6f}, // not finite: 0
    };
    for (const Row& row : rows) {
        Rig r;
        Touch(r, 1);
        r.vc->currentGear = 1;
        // Below 10, the speed at which the gearbox tests expect no automatic up-shift, so the rows
        // with high engine speed stay in first gear.
        r.speed = 8;
        for (auto& w : r.readings) {
            w.rpm = row.wheelRpm;
        }
        // Let the wheel-speed target rise above the wheels' rpm first.
        for (int i = 0; i < 40; ++i) {
            // Reset before every warm-up step, so the engine speed cannot build up while the
            // wheel-speed target rises. Each row then starts its measured step from its own
            // motorRPM.
            r.vc->motorRPM = 0;
            r.Steps(1);
        }
        // The torque is smoothed over time: the step adds 0.9 of the previous torque to the new
        // share. The old value has to be read before the step to work out the expected one.
        const float before = r.wheel(2).motorTorque();
        r.vc->motorRPM = row.motorRPM;
        r.Steps(1);
        EXPECT_FLOAT_EQ(r.vc->motorRPM, row.expected) << "from " << row.motorRPM;
        const int k = vehicles::FloorToIntClamped(r.vc->motorRPM / 250, 0, 21);
        // The table is written out again here, so a changed entry in the vehicle's own table shows
        // up as a wrong torque instead of changing the expectation along with it.
        const float efficiency[22] = {0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                      1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                      0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
        EXPECT_FLOAT_EQ(efficiency[k], row.efficiency) << "from " << row.motorRPM;
        const float expectedTorque = r.vc->carSetting.carPower * 9 * efficiency[k] + 0.9f * before;
        // The tolerance is a thousandth of the expected torque, because a fixed one would be too
        // strict or too loose across rows with such different efficiencies.
        EXPECT_NEAR(r.wheel(2).motorTorque(), expectedTorque, 1e-3f * expectedTorque)
            << "from " << row.motorRPM;
    }
}

// Values outside the range go to the nearer end, so 22.5 and 1e30 both give 21 and -3 gives 0.
// Infinities and NaN are not treated as large or small: even positive infinity gives 0 here.
TEST(VehicleEngine, FloorToIntClampedReadsNonFiniteAsZero) {
    struct Row {
        float v;
        int expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Row> rows = {
        {std::nanf(""), 0}, {inf, 0}, {-inf, 0}, {21.99f, 21}, {22.5f, 21},
        {1e30f, 21},        {-3, 0},  {7.2f, 7}, {0.999f, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(vehicles::FloorToIntClamped(row.v, 0, 21), row.expected) << row.v;
    }
    // With a range that excludes 0, the zero read from a non-finite value is clamped to the lower
    // bound, 5, so the result is still a usable index.
    EXPECT_EQ(vehicles::FloorToIntClamped(inf, 5, 9), 5);
}

// ---------------------------------------------------------------- inputs

TEST(VehicleInputs, TiltSteersWithSpeedOnly) {
    Rig r;
    r.vc->controlMode = ControlMode::tilt;
    // Full sideways tilt is applied from the start, so the two halves of the test differ only in
    // speed. At speed 0 the steering target is 0 however far the device is tilted.
    r.e->input().QueueAcceleration({1, 0, -1});
    r.speed = 0;
    r.Steps(5);
    EXPECT_FLOAT_EQ(r.vc->steerAmount, 0);
    EXPECT_FLOAT_EQ(r.vc->steerValue(), 0);
    r.speed = 50; // target 1 x 50 x 0.02 = 1
    r.Steps(1);
    EXPECT_FLOAT_EQ(r.vc->steerAmount, 1.0f);
    // The target jumps to 1 at once, but the steering itself moves by only 0.07 in a step.
    EXPECT_FLOAT_EQ(r.vc->steerValue(), 0.07f);
}

TEST(VehicleInputs, KeyboardModeAndInactiveControl) {
    Rig r;
    VehicleControl& v = *r.vc;
    v.controlMode = ControlMode::simple;
    for (const char* k : {"Up", "Right", "Space", "Shift"}) {
        r.e->input().QueueKey(k, true);
    }
    r.Steps(1);
    EXPECT_FLOAT_EQ(v.accelValue(), 1);
    // With the keyboard the steering moves 0.2 a step, faster than with tilt. Five more steps
    // would bring it to 1.2, and it stops at 1.
    EXPECT_FLOAT_EQ(v.steerValue(), 0.2f);
    EXPECT_TRUE(v.brake);
    EXPECT_TRUE(v.shift);
    r.Steps(5);
    EXPECT_FLOAT_EQ(v.steerValue(), 1);

    // No key is released before this, so the zeros below come from the inactive control and not
    // from the input.
    v.activeControl = false; // inputs are cleared, whatever is held
    r.Steps(1);
    EXPECT_FLOAT_EQ(v.accelValue(), 0);
    EXPECT_FLOAT_EQ(v.steerValue(), 0);
    EXPECT_FALSE(v.brake);
    EXPECT_FALSE(v.shift);

    // Without a driving axle the keys do nothing, in any mode.
    v.activeControl = true;
    v.carWheels.wheels.frontWheelDrive = false;
    v.carWheels.wheels.backWheelDrive = false;
    r.Steps(1);
    EXPECT_FLOAT_EQ(v.accelValue(), 0);
    EXPECT_FALSE(v.brake);
    // Repeats the check with touch, because the keyboard and the touch pedals are separate ways
    // for the throttle to reach the step.
    Touch(r, 1);
    r.Steps(1);
    EXPECT_FLOAT_EQ(v.accelValue(), 0);
}

// Feeds an infinite pedal and a NaN steering target into the step. Many values are smoothed from
// their previous value, so a single NaN that got in would stay for good. Ten steps give it time to
// spread before the outputs are checked.
TEST(VehicleInputs, BrokenInputValuesStayFinite) {
    Rig r;
    const float inf = std::numeric_limits<float>::infinity();
    Touch(r, inf);
    r.vc->steerAmount = std::nanf("");
    r.vc->currentGear = 1;
    r.speed = 20;
    r.Steps(10);
    EXPECT_FLOAT_EQ(r.vc->steerValue(), 0); // a broken target steers nowhere
    EXPECT_FLOAT_EQ(r.vc->accelValue(), 0); // nor does a broken pedal drive
    EXPECT_TRUE(std::isfinite(r.vc->accelValue()));
    EXPECT_TRUE(std::isfinite(r.vc->motorRPM));
    EXPECT_TRUE(std::isfinite(r.vc->slipValue()));
    // These values are handed to the wheel colliders, where a non-finite number would go on into
    // the physics.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(r.wheel(i).motorTorque()));
        EXPECT_TRUE(std::isfinite(r.wheel(i).steerAngle()));
        EXPECT_TRUE(std::isfinite(r.wheel(i).forwardFriction().stiffness));
    }
}

// ---------------------------------------------------------------- brakes and slip

TEST(VehicleBrakes, WhichWheelsBrake) {
    struct Row {
        const char* what;
        bool brake;
        float accel;
        float front; // brake torque of the front wheels
        float back;  // of the back wheels
    };
    // The pickup's brake power is 9000.
    const std::vector<Row> rows = {
        {"brake and throttle", true, 1, 0, 9000},
        {"brake alone", true, 0, 1000, 9000},
        {"reverse pedal while rolling forward", false, -1, 9000, 9000},
        {"coasting", false, 0, 1000, 1000},
        {"throttle", false, 1, 0, 0},
    };
    for (const Row& row : rows) {
        Rig r;
        r.vc->currentGear = 1;
        r.speed = 20;
        // A step without the brake first: the front wheels keep what it set.
        Touch(r, row.accel > 0 ? row.accel : 0, row.accel < 0 ? row.accel : 0, false);
        r.Steps(1);
        r.vc->brake = row.brake;
        // The braking step leaves the front wheels' torque as it was. After a throttle step it is
        // 0, after a coasting step 1000, which is why the first two rows differ at the front.
        r.Steps(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(r.wheel(i).brakeTorque(), i < 2 ? row.front : row.back)
                << row.what << ", wheel " << i;
        }
    }
}

// Holding brake and throttle together makes the slip climb slowly toward 5, and the forward grip
// is the stiffness divided by that slip. After 300 steps, or 6 s, the front wheel should have a
// fifth of its normal stiffness.
TEST(VehicleBrakes, BrakeWithThrottleRaisesSlipTowardFive) {
    Rig r;
    Touch(r, 1, 0, true);
    r.vc->currentGear = 1;
    r.speed = 20;
    r.Steps(1);
    // The first step with the brake held divides the grip by at least 0.01.
    const float first = r.wheel(0).forwardFriction().stiffness;
    EXPECT_TRUE(std::isfinite(first));
    // With the divisor never below 0.01, the grip cannot exceed 100 times the stiffness, even when
    // the slip starts close to zero.
    EXPECT_LE(first, r.vc->carSetting.stiffness / 0.01f);
    r.Steps(300);
    EXPECT_NEAR(r.vc->slipValue(), 5, 0.05f);
    EXPECT_NEAR(r.wheel(0).forwardFriction().stiffness, r.vc->carSetting.stiffness / 5, 0.01f);
    EXPECT_FLOAT_EQ(r.wheel(0).sidewaysFriction().extremumSlip, 0.2f);
}

TEST(VehicleBrakes, SuddenSpeedDropKicksTheSlip) {
    Rig r;
    Touch(r, 0);
    r.speed = 60;
    r.Steps(2);
    // The step compares the speed with that of the step before, so the two steps at 60 are needed
    // to give it a previous value to drop from.
    r.speed = 45; // a drop of more than 10
    r.Steps(1);
    // 60 / 15 = 4, then eased toward 1.5 once by the wheels.
    EXPECT_GT(r.vc->slipValue(), 3.5f);
    // Only a range is checked: the value has to be below 4 because the easing has already begun,
    // yet still close to it after one step.
    EXPECT_LT(r.vc->slipValue(), 4.0f);
}

// ---------------------------------------------------------------- roof

TEST(VehicleRoof, FarmVehicleOnItsRoofAsksForRighting) {
    struct Row {
        float roll;
        bool grounded;
        float speed;
        bool roof;
    };
    // Being on the roof needs a strong roll to either side, no ground contact and a speed below 1.
    // A roll of 10 degrees, wheels on the ground or a speed of exactly 1 each rule it out alone,
    // while 0.5 still counts.
    const std::vector<Row> rows = {
        {75, false, 0, true},     {-75, false, 0, true}, {-10, false, 0, false},
        {180, false, 0.5f, true}, {75, true, 0, false},  {75, false, 1, false},
    };
    for (const Row& row : rows) {
        Rig r("vehicles/Pickup", [](Engine& e) { e.settings().SetString("City_Gameplay", "cg"); });
        auto& hub = r.e->CreateObject("Hub").AddComponent<vehicle_test::FakeDrivingHub>();
        VehicleHubs::driving = &hub;
        r.rb->SetRotation(Quat::Euler(0, 0, row.roll));
        for (auto& w : r.readings) {
            w.grounded = row.grounded;
        }
        r.speed = row.speed;
        r.Steps(3);
        EXPECT_EQ(r.vc->carOnTheRoof, row.roof) << "roll " << row.roll;
        // The request for righting is repeated in each step the vehicle spends on its roof, so
        // three steps make three requests. A hub has to cope with being asked more than once.
        EXPECT_EQ(hub.restarts, row.roof ? 3 : 0) << "roll " << row.roll;
    }
    // Off the farm a vehicle is never on its roof.
    Rig r;
    // The default rig does not set the city key used above. A roll of 90 degrees without ground
    // contact is then still not reported as on the roof.
    r.rb->SetRotation(Quat::Euler(0, 0, 90));
    for (auto& w : r.readings) {
        w.grounded = false;
    }
    r.Steps(2);
    EXPECT_FALSE(r.vc->carOnTheRoof);
}

// ---------------------------------------------------------------- wheels

TEST(VehicleWheels, GroundedFollowsTheBackLeftWheel) {
    // Lifts one wheel at a time. Only index 3, the back left wheel, decides whether the vehicle
    // counts as grounded; the other three can hang in the air without changing it.
    for (int airborne = 0; airborne < 4; ++airborne) {
        Rig r;
        r.readings[static_cast<std::size_t>(airborne)].grounded = false;
        r.Steps(1);
        EXPECT_EQ(r.vc->grounded, airborne != 3) << "wheel " << airborne << " in the air";
    }
}

TEST(VehicleWheels, ModelsRollSteerAndFollowTheSuspension) {
    Rig r;
    VehicleControl& v = *r.vc;
    Touch(r, 0);
    v.steerAmount = 1;
    for (auto& w : r.readings) {
        w.rpm = 60; // one turn a second: 7.2 degrees a step
    }
    r.Steps(20);
    const WheelComponent& fr = v.wheel(0);
    // 60 turns a minute are 360 degrees a second, and 360 x 0.02 = 7.2 a step. After 20 steps the
    // wheel model has turned 144 degrees, without being wrapped to a smaller angle.
    EXPECT_NEAR(fr.rotation, 20 * 7.2f, 1e-3f);
    EXPECT_FLOAT_EQ(r.wheel(0).steerAngle(), v.carSetting.maxSteerAngle); // slow: full lock
    EXPECT_FLOAT_EQ(r.wheel(2).steerAngle(), 0);
    // The model's steering angle is eased toward the collider's, so after 20 steps it is only
    // required to have passed half of the full lock.
    EXPECT_GT(fr.rotation2, 0.5f * v.carSetting.maxSteerAngle);
    // The model sits one radius above its contact point, at most at its rest height.
    GameObject* model = fr.wheel.get();
    EXPECT_NEAR(model->transform().localPosition().y, fr.pos_y, 1e-4f);
    // Moves the contact point of this one wheel. The model follows it down by the same 0.05, but
    // when the ground rises by 0.3 it stops at the rest height instead of moving up into the body.
    r.contactOffset[0] = -0.05f; // the ground falls away under the front right wheel
    r.Steps(1);
    EXPECT_NEAR(model->transform().localPosition().y, fr.pos_y - 0.05f, 1e-4f);
    r.contactOffset[0] = 0.3f; // and rises: the model stays at its rest height
    r.Steps(1);
    EXPECT_NEAR(model->transform().localPosition().y, fr.pos_y, 1e-4f);

    // In the air: hung at full travel, pulled down.
    for (auto& w : r.readings) {
        w.grounded = false;
    }
    r.Steps(1);
    // Without contact the model hangs a full suspension distance below its starting position,
    // whatever the last contact offset was.
    EXPECT_NEAR(model->transform().localPosition().y, fr.startPos.y - v.carWheels.setting.Distance,
                1e-5f);
    EXPECT_FALSE(v.grounded);

    // The steering wheel turns with the steering.
    GameObject* steering = v.carSetting.carSteer.get();
    ASSERT_NE(steering, nullptr);
    // Euler angles may be reported between 0 and 360, where -25 reads as 335. Wrapping to the
    // range around zero makes the comparison independent of that.
    EXPECT_NEAR(Mathf::WrapAngle180(steering->transform().localEulerAngles().z), -25, 0.01f);
}

TEST(VehicleWheels, SteeringNarrowsWithSpeed) {
    Rig r;
    Touch(r, 0);
    r.vc->steerAmount = 1;
    const float maxSteer = r.vc->carSetting.maxSteerAngle; // 32
    r.speed = 64;                                          // divided by 64 / 32 = 2
    r.Steps(20);
    // At speed 64 the divisor is 2, so the lock of 32 degrees narrows to 16.
    EXPECT_NEAR(r.wheel(0).steerAngle(), maxSteer / 2, 1e-4f);
    r.vc->brake = true; // eases toward full lock
    r.Steps(1);
    // Each braking step closes 2% of the gap to full lock: 16 + (32 - 16) x 0.02 = 16.32 degrees
    // after the first one.
    EXPECT_NEAR(r.wheel(0).steerAngle(), maxSteer / 2 + (maxSteer - maxSteer / 2) * 0.02f, 1e-4f);
}

// ---------------------------------------------------------------- effects

TEST(VehicleEffects, WheelEffectBySurfaceAndSkid) {
    struct Row {
        const char* what;
        const char* tag;
        bool brake;
        float speed;
        bool night;
        bool emitFront, emitBack;
        bool soundBack;
    };
    // Dirt raises dust at all four wheels once the vehicle moves, while the street gives an effect
    // only at the braking back wheels and not when nearly stopped. Night suppresses the particles
    // but not the skid sound, as the fifth row shows.
    const std::vector<Row> rows = {
        {"dirt at speed", "terrain", false, 10, false, true, true, false},
        {"dirt at speed, at night", "terrain", false, 10, true, false, false, false},
        {"street at speed", "street", false, 10, false, false, false, false},
        {"street, braking", "street", true, 10, false, false, true, true},
        {"street, braking at night", "street", true, 10, true, false, false, true},
        {"street, braking nearly stopped", "street", true, 1, false, false, false, false},
    };
    for (const Row& row : rows) {
        Rig r("vehicles/Pickup", [&](Engine& e) {
            if (row.night) {
                e.settings().SetString("Weather_Night", "wn");
            }
        });
        // The surface is recognised by the tag of the ground object under the wheels, so the tag
        // has to match one of the vehicle's surface entries.
        r.ground->gameObject().SetTag(row.tag);
        r.vc->currentGear = 1;
        Touch(r, 0, 0, row.brake);
        r.speed = row.speed;
        r.Steps(3);
        for (int i = 0; i < 4; ++i) {
            GameObject* fx = r.vc->wheelEffect(i).get();
            ASSERT_NE(fx, nullptr) << row.what;
            EXPECT_EQ(fx->name(), "WheelParticle");
            EXPECT_EQ(fx->parent(), &r.vc->gameObject());
            auto* ps = fx->GetComponent<ParticleSystem>();
            auto* audio = fx->GetComponent<AudioSource>();
            ASSERT_NE(ps, nullptr);
            ASSERT_NE(audio, nullptr);
            EXPECT_FLOAT_EQ(audio->maxDistance, 50);
            EXPECT_FLOAT_EQ(audio->spatialBlend, 1);
            EXPECT_FLOAT_EQ(audio->dopplerLevel, 5);
            EXPECT_EQ(audio->rolloffMode, AudioRolloffMode::Custom);
            // Indices 2 and 3 are the back wheels, the ones the brake acts on, which is why the
            // expectations differ between front and back.
            const bool back = i >= 2;
            EXPECT_EQ(ps->emission.enabled, back ? row.emitBack : row.emitFront)
                << row.what << ", wheel " << i;
            EXPECT_EQ(audio->isPlaying(), back && row.soundBack) << row.what << ", wheel " << i;
            if (audio->isPlaying()) {
                EXPECT_EQ(audio->clip.name(), "skid_street");
                EXPECT_LE(audio->volume, 1.0f);
            }
        }
        // The matching surface entry sets the colour.
        const Color dirt{0.45f, 0.35f, 0.2f, 0.8f};
        const Color street{0.55f, 0.55f, 0.55f, 0.6f};
        // The colour is checked in each row, including those where no particles are emitted, so
        // the surface must be applied even while the effect is off.
        EXPECT_EQ(r.vc->wheelEffect(0)->GetComponent<ParticleSystem>()->startColor,
                  std::string(row.tag) == "terrain" ? dirt : street);
    }
}

TEST(VehicleEffects, AirborneWheelEffectStops) {
    Rig r;
    r.ground->gameObject().SetTag("terrain");
    Touch(r, 0);
    r.speed = 10;
    r.Steps(2);
    auto* ps = r.vc->wheelEffect(3)->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->emission.enabled);
    // Only this wheel loses contact. Emission has to stop in the next step, although the speed and
    // the dirt surface have not changed.
    r.readings[3].grounded = false;
    r.Steps(1);
    EXPECT_FALSE(ps->emission.enabled);
    // One effect per wheel, spawned once: the prefab's five systems and four copies.
    EXPECT_EQ(r.e->FindObjectsOfType<ParticleSystem>(true).size(), 4u + 5u);
}

// The brake lights follow the brake, and the reverse lights need both reverse gear and enough
// speed. They are on at 5 and off again at 2 with the pedal still held.
TEST(VehicleEffects, LightsFollowBrakeAndReverse) {
    Rig r;
    GameObject* brakeLights = r.vc->carLights.BrakeLights.at(0).get();
    GameObject* reverseLights = r.vc->carLights.ReverseLights.at(0).get();
    Touch(r, 0, 0, true);
    r.Steps(1);
    EXPECT_TRUE(brakeLights->activeSelf());
    EXPECT_FALSE(reverseLights->activeSelf());
    Touch(r, 0, -1); // reversing at 5 in reverse gear: the pedal drives
    r.speed = 5;
    r.Steps(1);
    EXPECT_FALSE(brakeLights->activeSelf());
    EXPECT_TRUE(reverseLights->activeSelf());
    r.speed = 2;
    r.Steps(1);
    EXPECT_FALSE(reverseLights->activeSelf());
}

TEST(VehicleEffects, EngineSoundBlend) {
    Rig r;
    VehicleControl& v = *r.vc;
    auto* idle = v.carSounds.IdleEngine.get();
    auto* low = v.carSounds.LowEngine.get();
    auto* high = v.carSounds.HighEngine.get();
    Touch(r, 0);
    // Two seconds without throttle, because the volumes are eased toward their targets and reach
    // them only gradually.
    r.Steps(100); // idle: pitch 1
    EXPECT_FLOAT_EQ(v.pitchValue(), 1);
    EXPECT_NEAR(idle->volume, 1, 1e-3f);
    EXPECT_NEAR(low->volume, 0.5f, 1e-3f);
    EXPECT_NEAR(high->volume, 0, 1e-3f);

    // Pedal down at 1500 rpm: pitch (1500 - 500) / (2500 - 500) + 1.2 = 1.7.
    Touch(r, 1);
    v.currentGear = 1;
    r.speed = 8;
    for (auto& w : r.readings) {
        // 1500 / 9 wheel rpm makes the wheels' share equal to the engine speed: 0.95 x 1500 + 0.05
        // x 1500 = 1500. The step then has no reason to move it.
        w.rpm = 1500.0f / 9;
    }
    for (int i = 0; i < 60; ++i) {
        // The engine speed is pinned before and after each step, so that the pitch and the volumes
        // settle on the values for a constant 1500 rpm.
        v.motorRPM = 1500;
        r.Steps(1);
        v.motorRPM = 1500;
    }
    EXPECT_NEAR(v.pitchValue(), 1.7f, 1e-3f);
    EXPECT_NEAR(high->pitch, 1.7f, 1e-3f);
    EXPECT_NEAR(low->pitch, 1.7f, 1e-3f);
    // Under load the blend has turned over: the high engine sound is at full volume, the low one
    // is silent and the idle sound is down to a tenth.
    EXPECT_NEAR(idle->volume, 0.1f, 1e-2f);
    EXPECT_NEAR(high->volume, 1, 1e-2f);
    EXPECT_NEAR(low->volume, 0, 1e-2f);

    // The crash holds the engine at idle.
    v.crash = true;
    r.Steps(1);
    // One step is enough to drop the engine from 1500 to 0 and the gear from first to 0, although
    // the pedal is still held down.
    EXPECT_FLOAT_EQ(v.motorRPM, 0);
    EXPECT_EQ(v.currentGear, 0);
}
