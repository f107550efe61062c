// Wheel colliders on the flat test plane (assets/tests/physics/flat_drive.json):
// a box car on four wheels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

// Drives a four-wheeled box car over flat ground and compares its motion with figures worked out
// by hand. Car loads the vehicle from a scene file, while CodeCar builds a similar one in code so
// that wheel order and mass can vary; both settle for 50 steps before a test begins. A test then
// sets torque, brake and steering through Drive, steps the world and reads back body pose, wheel
// speed and ground hits. One step is 0.02 s, which the expected speeds rely on. Wheel indices 0
// and 1 are the front pair throughout.
struct Car {
    World w;
    GameObject* car = nullptr;
    Rigidbody* rb = nullptr;
    // Front right, front left, back right, back left.
    std::vector<WheelCollider*> wheels;

    Car() {
        RegisterPhysicsComponents();
        const bool loaded = w.engine->LoadSceneNow(
            (testing_support::AssetDir() / "tests/physics/flat_drive.json").string());
        EXPECT_TRUE(loaded);
        w.engine->Frame(0);
        car = w.engine->Find("Car");
        rb = car->GetComponent<Rigidbody>();
        // The order of these names fixes the indices that Drive and the tests use. Changing it
        // would make Drive steer the wrong wheels.
        for (const char* n : {"FrontRight", "FrontLeft", "BackRight", "BackLeft"}) {
            wheels.push_back(car->Find(n)->GetComponent<WheelCollider>());
        }
        w.Steps(50); // settle on the springs
    }
    // Writes all three inputs to all the wheels, so a call fully replaces the one before: Drive(0,
    // 3000) also takes away the torque and straightens the front wheels. The back wheels are held
    // at a steer angle of 0.
    void Drive(float torque, float brake = 0, float steer = 0) {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->SetMotorTorque(torque);
            wheels[i]->SetBrakeTorque(brake);
            wheels[i]->SetSteerAngle(i < 2 ? steer : 0);
        }
    }
    void SetSideStiffness(float s) {
        for (WheelCollider* wc : wheels) {
            // The curve is read, changed and written back, so the slip and force values from the
            // scene stay and only the stiffness differs.
            WheelFrictionCurve c = wc->sidewaysFriction();
            c.stiffness = s;
            wc->SetSidewaysFriction(c);
        }
    }
    void SetForwardStiffness(float s) {
        for (WheelCollider* wc : wheels) {
            WheelFrictionCurve c = wc->forwardFriction();
            c.stiffness = s;
            wc->SetForwardFriction(c);
        }
    }
    // The part of the velocity along the car's nose: negative when it rolls backwards, and not
    // raised by sliding sideways.
    float forwardSpeed() const { return Dot(rb->velocity(), car->transform().forward()); }
    // Wrapped so that a slight left turn reads as -20 and not as 340, which lets tests compare
    // turns by size and sign.
    float yaw() const { return Mathf::WrapAngle180(car->transform().eulerAngles().y); }
};

} // namespace

TEST(WheelCollider, RestsOnItsSpringsAtTheTargetPosition) {
    // The spring carries the sprung mass at the target: light car and heavy harvester alike.
    // The heavy one needs its centre of mass low (as the vehicles set it), or
    // soft springs let it roll over.
    struct Case {
        float mass;
        Vec3 com;
        int steps;
    };
    // The heavy car gets 600 steps, twelve seconds, to settle after its mass is changed, the light
    // one two seconds. Both must come to the same height although their masses differ tenfold.
    for (const Case& k : {Case{1200, {0, 0.5f, 0}, 100}, Case{12000, {0, -0.3f, 0}, 600}}) {
        const float mass = k.mass;
        SCOPED_TRACE(mass);
        Car c;
        c.rb->SetMass(mass);
        c.rb->SetCenterOfMass(k.com);
        c.w.Steps(k.steps);
        // Wheel tops at the pivot (y 0.5): travel 0.2, target 0.5, radius 0.4.
        EXPECT_NEAR(c.car->transform().position().y, 0.5f, 0.01f);
        for (WheelCollider* w : c.wheels) {
            EXPECT_TRUE(w->isGrounded());
            // Four wheels placed evenly share the mass equally: 300 each for the light car, 3000
            // for the heavy one.
            EXPECT_NEAR(w->sprungMass(), mass / 4, 1e-3f);
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            // For the light car this is 300 * 9.81 = 2943 N, give or take 60 N. The tolerance
            // grows with the mass, so both cars are held to the same relative error.
            EXPECT_NEAR(hit.force, mass / 4 * 9.81f, mass * 0.05f);
            EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
            EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
            Vec3 pos;
            Quat rot;
            w->GetWorldPose(pos, rot);
            EXPECT_NEAR(pos.y, 0.4f, 0.01f) << "wheel centre one radius above the ground";
        }
        EXPECT_LT(c.rb->velocity().magnitude(), 0.02f);
        EXPECT_FALSE(c.rb->IsSleeping()) << "bodies with wheels never sleep";
    }
}

TEST(WheelCollider, WheelsMadeAtRunTimeJoinTheBodyAbove) {
    // As the vehicle set-up does: a child object per wheel, made after the body.
    World w;
    w.Ground();
    Rigidbody& rb = w.BoxBody("cart", {0, 0.45f, 0}, {1.5f, 0.3f, 2.5f}, 500);
    // The body has already been stepped without wheels, so the ones added below have to be picked
    // up by a body that is already simulated.
    w.Steps(1);
    std::vector<WheelCollider*> wheels;
    for (Vec3 spot : {Vec3{0.7f, 0, 1}, Vec3{-0.7f, 0, 1}, Vec3{0.7f, 0, -1}, Vec3{-0.7f, 0, -1}}) {
        GameObject& o = w.Object("wheel", {}, &rb.gameObject());
        // The spot is relative to the cart. The position given when the object was made is only a
        // placeholder.
        o.transform().SetLocalPosition(spot);
        auto& wc = o.AddComponent<WheelCollider>();
        wc.SetRadius(0.35f);
        wc.SetSuspensionDistance(0.2f);
        wheels.push_back(&wc);
    }
    w.Steps(60);
    for (WheelCollider* wc : wheels) {
        EXPECT_EQ(wc->attachedRigidbody(), &rb);
        EXPECT_TRUE(wc->isGrounded());
    }
    // Top of the travel at 0.45 + rest travel 0.1 + radius 0.35: resting on the springs.
    EXPECT_NEAR(rb.position().y, 0.45f, 0.02f);
    // With one wheel switched off, the remaining three must share the 500 kg, about 166.7 each.
    // The check is made after one step, so the load has to be shared out anew at once.
    wheels[0]->SetEnabled(false);
    w.Steps(1);
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_NEAR(wheels[1]->sprungMass(), 500.0f / 3, 1e-2f);
}

TEST(WheelCollider, AcceleratesBrakesToAStopAndTurnsTowardPlusX) {
    Car c;
    // Accelerate: torque / radius pushes; the wheels roll with the ground.
    c.Drive(400);
    c.w.Steps(100);
    const float v = c.forwardSpeed();
    // Four wheels push with 400 / 0.4 = 1000 N each. 4000 N on 1200 kg gives 3.33 m/s^2, so about
    // 6.7 m/s after two seconds.
    EXPECT_NEAR(v, 4 * 400 / 0.4f / 1200 * 2.0f, 0.6f); // about 3.3 m/s^2 for 2 s
    EXPECT_NEAR(c.car->transform().position().x, 0, 0.01f) << "straight";
    // Turns ground speed into wheel speed: 6.7 m/s over a radius of 0.4 is about 16.7 rad/s, or
    // 159 turns a minute. Staying within 5 percent of it means that the wheels roll and hardly
    // slip.
    const float rolling = v / 0.4f * 60 / (2 * kPi);
    for (WheelCollider* w : c.wheels) {
        EXPECT_NEAR(w->rpm(), rolling, rolling * 0.05f);
        EXPECT_EQ(w->motorTorque(), 400) << "read back as written";
    }
    // Brake to a stop; the wheels never turn backwards.
    c.Drive(0, 3000);
    // Keeps the lowest speed seen on any wheel at any step. A brake that overshot zero for one
    // step would show here, though not in a reading taken at the end.
    float lowestRpm = 0;
    for (int i = 0; i < 150; ++i) {
        c.w.Steps(1);
        for (WheelCollider* w : c.wheels) {
            lowestRpm = std::min(lowestRpm, w->rpm());
        }
    }
    EXPECT_LT(std::fabs(c.forwardSpeed()), 0.05f);
    EXPECT_GE(lowestRpm, -0.01f);
    // The position is taken after the stop, so the next second shows creeping under the brakes
    // apart from the braking distance.
    const float stopZ = c.car->transform().position().z;
    c.w.Steps(50);
    EXPECT_NEAR(c.car->transform().position().z, stopZ, 0.05f) << "held by the brakes";
    // A positive steer angle turns toward +x.
    c.Drive(300, 0, 20);
    c.w.Steps(150);
    EXPECT_GT(c.car->transform().position().x, 1.0f);
    // More than the 20 degrees of steering, so it is the car itself that has turned and not just
    // its wheels.
    EXPECT_GT(c.yaw(), 20.0f);
    for (int i : {0, 1}) {
        EXPECT_EQ(c.wheels[i]->steerAngle(), 20);
        Vec3 pos;
        Quat rot;
        c.wheels[i]->GetWorldPose(pos, rot);
        // The wheel's axle turns with it: its right leans back.
        EXPECT_NEAR(Dot(rot * Vec3::right(), c.car->transform().forward()),
                    -std::sin(20 * kDeg2Rad), 0.01f);
    }
}

TEST(WheelCollider, GripFallsWithStiffness) {
    // The same turn at speed, with sideways stiffness falling: the car slides
    // more and turns less.
    float lastYaw = 1e9f, lastSlip = -1;
    for (float stiffness : {1.0f, 0.2f, 0.02f}) {
        SCOPED_TRACE(stiffness);
        Car c;
        c.Drive(600);
        c.w.Steps(150);
        // Lowered only after the run-up, so the cars enter the turn at the same speed and only the
        // grip differs.
        c.SetSideStiffness(stiffness);
        c.Drive(0, 0, 25);
        float slip = 0;
        for (int i = 0; i < 50; ++i) {
            c.w.Steps(1);
            WheelHit hit;
            if (c.wheels[0]->GetGroundHit(hit)) {
                // Adds up to the mean slip of the front right wheel over the 50 steps. A step
                // without ground contact counts as zero.
                slip += std::fabs(hit.sidewaysSlip) / 50;
            }
        }
        EXPECT_LT(c.yaw(), lastYaw);
        EXPECT_GT(slip, lastSlip);
        lastYaw = c.yaw();
        lastSlip = slip;
    }
    // Forward stiffness: spinning wheels push less.
    float lastSpeed = 1e9f;
    for (float stiffness : {1.0f, 0.05f, 0.005f}) {
        SCOPED_TRACE(stiffness);
        Car c;
        // Here the stiffness is set before driving, as the push from standstill is what is
        // measured. The same 800 N*m for one second must give less speed with each lower
        // stiffness.
        c.SetForwardStiffness(stiffness);
        c.Drive(800);
        c.w.Steps(50);
        EXPECT_LT(c.forwardSpeed(), lastSpeed);
        lastSpeed = c.forwardSpeed();
    }
}

// Runs the same script in two separately built worlds and demands identical results. Anything that
// depends on leftover state, addresses or time would show up as a difference.
TEST(WheelCollider, ADriveReplaysBitForBit) {
    auto run = [] {
        Car c;
        std::vector<float> trace;
        // Rows are torque, brake and steer, covering a straight pull, a turn, braking in a turn
        // and a turn the other way. With 40 steps for each of 4 rows and 8 numbers a step, the
        // trace has 1280 entries.
        const float script[][3] = {{500, 0, 0}, {500, 0, 15}, {0, 2000, -10}, {300, 0, -25}};
        for (const auto& s : script) {
            c.Drive(s[0], s[1], s[2]);
            for (int i = 0; i < 40; ++i) {
                c.w.Steps(1);
                const Vec3 p = c.rb->position();
                const Quat q = c.rb->rotation();
                trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, c.wheels[0]->rpm()});
            }
        }
        return trace;
    };
    const std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares the bytes, which is stricter than comparing the numbers: 0 and -0 are equal as
    // floats but differ here.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(WheelCollider, SpinsUpAndLocksInTheAir) {
    Car c;
    c.rb->SetIsKinematic(true);
    // The body is kinematic while it is lifted and dynamic again afterwards. With gravity off it
    // then hovers, so the wheels stay out of reach of the ground for the whole test.
    c.rb->SetPosition({0, 5, 0});
    c.rb->SetIsKinematic(false);
    c.rb->SetUseGravity(false);
    c.Drive(50);
    c.w.Steps(10);
    WheelHit hit;
    EXPECT_FALSE(c.wheels[2]->isGrounded());
    EXPECT_FALSE(c.wheels[2]->GetGroundHit(hit));
    // 50 N*m on 0.5 * 20 kg * (0.4 m)^2 for 0.2 s.
    EXPECT_NEAR(c.wheels[2]->rpm(), 50 / 1.6f * 0.2f * 60 / (2 * kPi), 2.0f);
    c.Drive(0, 500);
    c.w.Steps(10);
    // The brake can take off 500 / 1.6 * 0.02 = 6.25 rad/s in one step, about all the speed the
    // wheel had gained. It must stop at exactly zero and not be driven backwards in the steps that
    // follow.
    EXPECT_EQ(c.wheels[2]->rpm(), 0) << "locked, not reversed";
    Vec3 pos;
    Quat rot;
    c.wheels[2]->GetWorldPose(pos, rot);
    // With nothing pushing up, the suspension hangs out by its whole travel of 0.2 below the pivot
    // at 5.
    EXPECT_NEAR(pos.y, 5 - 0.2f, 0.01f) << "hangs at full travel";
}

TEST(WheelCollider, InertOnAKinematicBody) {
    Car c;
    c.rb->SetIsKinematic(true);
    const Vec3 parked = c.car->transform().position();
    c.Drive(1000);
    c.w.Steps(20);
    // An exact comparison is right here: a torque of 1000 must not shift a kinematic body by even
    // a rounding error.
    EXPECT_EQ(c.car->transform().position(), parked);
    for (WheelCollider* w : c.wheels) {
        EXPECT_FALSE(w->isGrounded());
        EXPECT_EQ(w->rpm(), 0);
    }
}

TEST(WheelCollider, RaysSkipTriggersAndLayersThatDoNotCollide) {
    {
        Car c;
        // A trigger volume around the wheels changes nothing.
        c.w.StaticBox("crop", {0, 0.3f, 0}, {10, 0.6f, 10}, true);
        c.w.Steps(20);
        WheelHit hit;
        // The trigger volume spans heights 0 to 0.6 and encloses the wheels. Had the wheel rays
        // counted it, the ground hit would name "crop" or the car would stand higher.
        ASSERT_TRUE(c.wheels[0]->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
        EXPECT_NEAR(c.car->transform().position().y, 0.5f, 0.01f);
    }
    {
        Car c;
        c.w.engine->Find("Ground")->SetLayer(9);
        for (WheelCollider* w : c.wheels) {
            // Only the wheels change layer. The hull keeps its own and still collides with the
            // ground, which is why the car comes to rest on it and does not fall through.
            w->gameObject().SetLayer(8);
        }
        Physics::IgnoreLayerCollision(8, 9);
        c.w.Steps(20);
        EXPECT_FALSE(c.wheels[0]->isGrounded());
        EXPECT_LT(c.car->transform().position().y, 0.2f) << "sits down on its hull";
    }
}

TEST(WheelCollider, ReadingsCanBeForcedForFormulaTests) {
    Car c;
    WheelReadings r;
    r.rpm = 1234;
    r.grounded = true;
    r.hit.collider = c.w.engine->Find("Ground")->GetComponent<Collider>();
    r.hit.sidewaysSlip = 0.7f;
    // From here the wheel reports the given values in place of simulated ones, until the override
    // is cleared. Speed, contact and slip are all taken from it.
    c.wheels[3]->OverrideReadings(r);
    c.wheels[3]->SetMotorTorque(5000);
    c.w.Steps(5);
    EXPECT_EQ(c.wheels[3]->rpm(), 1234);
    WheelHit hit;
    ASSERT_TRUE(c.wheels[3]->GetGroundHit(hit));
    EXPECT_EQ(hit.sidewaysSlip, 0.7f);
    EXPECT_EQ(hit.collider, r.hit.collider);
    // The 5000 N*m on this wheel would move the car clearly within five steps if it reached the
    // ground, and the other wheels have no torque.
    EXPECT_LT(std::fabs(c.forwardSpeed()), 0.05f) << "a forced wheel pushes nothing";
    c.wheels[3]->ClearReadingsOverride();
    // The simulated speed is checked after a step, which lets the wheel work out its own value
    // again.
    c.w.Steps(1);
    EXPECT_NE(c.wheels[3]->rpm(), 1234);
}

TEST(WheelCollider, FrictionCurveTable) {
    // In order: the slip at the peak, the force there, the slip where the curve levels off, the
    // force there, and the stiffness, which is 1 and so leaves the forces as they are.
    WheelFrictionCurve c{2, 20000, 20, 5000, 1};
    struct Case {
        float slip;
        float expected;
    };
    // Half the peak slip gives 15000 and not 10000, so the rise is curved. Slip 11 lies midway
    // between 2 and 20 and gives 12500, midway between 20000 and 5000. Beyond 20 the force stays
    // level, and the sign of the slip does not matter.
    const Case cases[] = {{0, 0},      {1, 15000}, {-1, 15000}, {2, 20000},
                          {11, 12500}, {20, 5000}, {100, 5000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slip);
        EXPECT_NEAR(c.Evaluate(k.slip), k.expected, 1e-2f);
    }
    float last = 0;
    for (float s = 0; s <= 2; s += 0.1f) {
        EXPECT_GE(c.Evaluate(s), last) << "rises to the extremum";
        last = c.Evaluate(s);
    }
}

namespace {

// A box car made in code, its wheels joined in the order given (indices into
// front right, front left, back right, back left).
struct CodeCar {
    World w;
    Rigidbody* rb = nullptr;
    WheelCollider* wheels[4] = {};

    // The order says which spot is filled first and must name each index from 0 to 3 once; one
    // left out would leave a null wheel for Drive to use.
    CodeCar(const std::array<int, 4>& order, float mass = 1200) {
        w.Ground();
        rb = &w.BoxBody("car", {0, 0.5f, 0}, {1.8f, 0.6f, 4}, mass);
        rb->SetAngularDrag(0.05f);
        const Vec3 spots[4] = {{0.9f, 0, 1.4f}, {-0.9f, 0, 1.4f}, {0.9f, 0, -1.4f}, {-0.9f, 0, -1.4f}};
        // Spring and damper grow with the mass, so cars of different weight ride alike. At 6000 kg
        // the factor is 5, giving a spring of 125000 and a damper of 7500.
        const float scale = mass / 1200;
        for (int i : order) {
            GameObject& o = w.Object("wheel", {}, &rb->gameObject());
            o.transform().SetLocalPosition(spots[i]);
            auto& wc = o.AddComponent<WheelCollider>();
            wc.SetRadius(0.4f);
            wc.SetSuspensionDistance(0.2f);
            wc.SetSuspensionSpring({25000 * scale, 1500 * scale, 0.5f});
            // Stored by spot and not by order of creation, so wheels 0 and 1 are the front pair
            // whatever order was given.
            wheels[i] = &wc;
        }
        w.Steps(50);
    }
    void Drive(float torque, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->SetMotorTorque(torque);
            wheels[i]->SetBrakeTorque(brake);
            wheels[i]->SetSteerAngle(i < 2 ? steer : 0);
        }
    }
    Vec3 position() const { return rb->transform().position(); }
    float yaw() const { return Mathf::WrapAngle180(rb->transform().eulerAngles().y); }
};

} // namespace

TEST(WheelCollider, TheOrderOfTheWheelsDoesNotMatter) {
    auto run = [](const std::array<int, 4>& order, float steer) {
        CodeCar c(order);
        c.Drive(500, 0, 0);
        c.w.Steps(100);
        c.Drive(300, 0, steer);
        c.w.Steps(150);
        return std::make_pair(c.position(), c.yaw());
    };
    const auto rightA = run({0, 1, 2, 3}, 20);
    // The same drive with the wheels joined back to front. Forces worked out wheel by wheel, each
    // seeing the effect of the last, would make the path depend on this order.
    const auto rightB = run({3, 2, 1, 0}, 20);
    const auto leftA = run({0, 1, 2, 3}, -20);
    // Stops the test if the car did not really turn. The mirror checks below use a share of this
    // angle as their tolerance, which needs it to be positive.
    ASSERT_GT(rightA.second, 20);
    EXPECT_NEAR(rightA.first.x, rightB.first.x, 1e-3f);
    EXPECT_NEAR(rightA.first.z, rightB.first.z, 1e-3f);
    EXPECT_NEAR(rightA.second, rightB.second, 1e-2f);
    // Left mirrors right.
    EXPECT_NEAR(rightA.first.x, -leftA.first.x, 0.01f * std::fabs(rightA.first.x));
    // In a mirrored turn x and yaw change sign, while the distance travelled forward stays the
    // same.
    EXPECT_NEAR(rightA.first.z, leftA.first.z, 0.01f * std::fabs(rightA.first.z));
    EXPECT_NEAR(rightA.second, -leftA.second, 0.01f * rightA.second);
}

TEST(WheelCollider, GripScalesWithTheLoad) {
    // Locked-wheel stops of a light and a heavy car from the same speed: the
    // same deceleration, the friction coefficient (0.92 at stiffness 1) times g.
    std::vector<float> decelerations;
    for (float mass : {600.0f, 1200.0f, 6000.0f}) {
        SCOPED_TRACE(mass);
        CodeCar c({0, 1, 2, 3}, mass);
        c.rb->SetVelocity({0, 0, 15});
        // One step lets the wheels and the body run at the new speed before the starting speed is
        // read.
        c.w.Steps(1);
        const float v0 = c.rb->velocity().z;
        // A brake torque far beyond what the tyres can pass on, so the wheels lock and the car
        // slides for all three masses.
        c.Drive(0, 1e6f, 0);
        c.w.Steps(25); // half a second
        // At about 0.92 * 9.81 = 9 m/s^2 the car loses some 4.5 of its 15 m/s in this half second.
        // It is still sliding at the end, so the average is not thinned by time spent standing.
        decelerations.push_back((v0 - c.rb->velocity().z) / 0.5f);
    }
    for (float d : decelerations) {
        EXPECT_GT(d, 0.85f * 9.81f);
        EXPECT_LT(d, 1.0f * 9.81f);
        // The lightest car is the yardstick. A grip with a fixed force limit would slow the car of
        // ten times the mass far less.
        EXPECT_NEAR(d, decelerations[0], 0.03f * decelerations[0]);
    }
}

TEST(WheelCollider, AParkedCarStaysPut) {
    CodeCar c({0, 1, 2, 3});
    c.Drive(0, 1000, 0);
    const Vec3 start = c.position();
    c.w.Steps(3000); // a minute
    // Only the ground plane counts, so slight movement on the springs is not taken for creeping. A
    // car drifting by even 0.01 mm a step would be 3 cm away after 3000 steps and fail.
    const Vec3 d = c.position() - start;
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.01f);
}

TEST(WheelCollider, SettersKeepTheirValueWhenGivenNoNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Car c;
    WheelCollider& w = *c.wheels[0];
    // Known values that differ from zero, so a setter that replaced a bad number with 0 would be
    // noticed too.
    w.SetMotorTorque(100);
    w.SetBrakeTorque(50);
    w.SetSteerAngle(10);
    for (float bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        w.SetMotorTorque(bad);
        w.SetBrakeTorque(bad);
        w.SetSteerAngle(bad);
        w.SetRadius(bad);
        w.SetMass(bad);
        w.SetSuspensionDistance(bad);
        w.SetCenter({0, bad, 0});
        // One bad member refuses the whole spring. The second call puts the bad number in the last
        // place, so a check of the first member alone would not be enough.
        w.SetSuspensionSpring({bad, 1500, 0.5f});
        w.SetSuspensionSpring({25000, 1500, bad});
        WheelFrictionCurve curve = w.forwardFriction();
        curve.stiffness = bad;
        w.SetForwardFriction(curve);
        curve = w.sidewaysFriction();
        // A different member of the curve than above, so both the stiffness and the force values
        // are covered.
        curve.asymptoteValue = bad;
        w.SetSidewaysFriction(curve);
        EXPECT_EQ(w.motorTorque(), 100);
        EXPECT_EQ(w.brakeTorque(), 50);
        EXPECT_EQ(w.steerAngle(), 10);
        EXPECT_EQ(w.radius(), 0.4f);
        EXPECT_EQ(w.mass(), 20);
        EXPECT_EQ(w.suspensionDistance(), 0.2f);
        EXPECT_EQ(w.center().y, 0);
        EXPECT_EQ(w.suspensionSpring().spring, 25000);
        EXPECT_EQ(w.suspensionSpring().targetPosition, 0.5f);
        EXPECT_EQ(w.forwardFriction().stiffness, 1);
        EXPECT_TRUE(std::isfinite(w.sidewaysFriction().asymptoteValue));
    }
    // Goes on simulating after the refused calls, since one stored NaN would spread from the
    // wheel's forces into the body's position.
    c.w.Steps(50);
    EXPECT_TRUE(std::isfinite(c.car->transform().position().y));
    EXPECT_NEAR(c.car->transform().position().y, 0.5f, 0.3f);
}
