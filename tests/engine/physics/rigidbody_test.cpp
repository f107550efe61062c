// Rigid bodies: drag, forces, kinematic switching, teleports, centre of mass,
// freezing and sleep.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {
// A unit box that neither falls nor loses spin to angular drag, so a test sees just the motion it
// applies itself. The body belongs to the world passed in, and the reference must not outlive it.
Rigidbody& Floating(World& w, const std::string& name, Vec3 pos, float mass = 1) {
    Rigidbody& rb = w.BoxBody(name, pos, {1, 1, 1}, mass);
    rb.SetUseGravity(false);
    rb.SetAngularDrag(0);
    return rb;
}
} // namespace

TEST(Rigidbody, DragTable) {
    // v <- v * max(0, 1 - drag * dt) before each step, for large values too.
    struct Case {
        float drag;
        float expectAfterOneStep;
    };
    // The rows assume a step of 0.02: drag 1 leaves 10 * 0.98 = 9.8, and drag 50 gives a factor of
    // exactly 0. At 10000 the factor would be 1 - 200 without the clamp, throwing the body
    // backwards.
    const Case cases[] = {{0, 10}, {1, 9.8f}, {5, 9.0f}, {50, 0}, {10000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        // A fresh world for each row, so no velocity or drag carries over.
        World w;
        Rigidbody& rb = Floating(w, "b", {0, 5, 0});
        rb.SetDrag(c.drag);
        rb.SetAngularDrag(c.drag);
        rb.SetVelocity({10, 0, 0});
        rb.SetAngularVelocity({0, 10, 0});
        w.Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectAfterOneStep, 1e-4f);
        EXPECT_NEAR(rb.angularVelocity().y, c.expectAfterOneStep, 1e-3f);
        EXPECT_GE(rb.velocity().x, 0) << "never reverses";
    }
}

TEST(Rigidbody, ForceModesTable) {
    struct Case {
        const char* what;
        ForceMode mode;
        float mass;
        float expectFirst;  // x velocity after the step in which it was added
        float expectSecond; // one step later, nothing added
    };
    // Force is divided by the mass and multiplied by the step, acceleration is just multiplied by
    // the step, impulse is just divided by the mass, and velocity change is taken as it is. With
    // 10 and mass 2, the impulse gives 5.
    const Case cases[] = {
        {"force acts in its step only", ForceMode::Force, 2, 10 * kStep / 2, 10 * kStep / 2},
        {"acceleration ignores the mass", ForceMode::Acceleration, 2, 10 * kStep, 10 * kStep},
        {"impulse", ForceMode::Impulse, 2, 5, 5},
        {"velocity change ignores the mass", ForceMode::VelocityChange, 2, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Rigidbody& rb = Floating(w, "b", {0, 5, 0}, c.mass);
        w.Steps(1);
        rb.AddForce({10, 0, 0}, c.mode);
        w.Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectFirst, 1e-5f);
        // Nothing is added before this step. A force that was not cleared after its own step would
        // raise the velocity again here.
        w.Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectSecond, 1e-5f);
    }
}

TEST(Rigidbody, TorqueExplosionAndPointForces) {
    World w;
    Rigidbody& spun = Floating(w, "spun", {0, 5, 0});
    Rigidbody& pushed = Floating(w, "pushed", {10, 5, 0});
    Rigidbody& far = Floating(w, "far", {30, 5, 0});
    Rigidbody& lever = Floating(w, "lever", {-10, 5, 0});
    w.Steps(1);
    spun.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    // The distance is measured to the body's centre: from x 7 to 10 is 3 of the radius 10, leaving
    // 70 of the 100. The body at x 30 is 23 away, beyond the radius.
    pushed.AddExplosionForce(100, {7, 5, 0}, 10, 0, ForceMode::Impulse);
    far.AddExplosionForce(100, {7, 5, 0}, 10, 0, ForceMode::Impulse);
    // The push along z acts 0.5 to the +x side of the centre. The arm (0.5, 0, 0) crossed with (0,
    // 0, 1) gives a torque of -0.5 about y, hence the negative spin expected below.
    lever.AddForceAtPosition({0, 0, 1}, {-9.5f, 5, 0}, ForceMode::Impulse);
    w.Steps(1);
    EXPECT_NEAR(spun.angularVelocity().y, 1, 1e-5f);
    EXPECT_NEAR(pushed.velocity().x, 100 * (1 - 3.0f / 10), 1e-3f) << "linear falloff";
    EXPECT_EQ(far.velocity(), Vec3{}) << "out of reach";
    EXPECT_NEAR(lever.velocity().z, 1, 1e-5f);
    EXPECT_LT(lever.angularVelocity().y, -0.1f) << "off-centre push turns it";
}

TEST(Rigidbody, KinematicSwitchKeepsTheMassAndFollowsTheTransform) {
    World w;
    w.Ground();
    Rigidbody& rb = w.BoxBody("machine", {0, 3, 0}, {1, 1, 1}, 4);
    w.Steps(10);
    // The height is recorded after some real falling, so the next check can tell a body that
    // stopped from one that had not started to move.
    const float fallingY = rb.position().y;
    ASSERT_LT(fallingY, 3.0f);
    rb.SetIsKinematic(true);
    w.Steps(10);
    EXPECT_NEAR(rb.position().y, fallingY, 1e-5f) << "no gravity while kinematic";
    rb.AddForce({1000, 0, 0}, ForceMode::Impulse);
    rb.SetVelocity({5, 0, 0});
    w.Steps(5);
    EXPECT_NEAR(rb.position().x, 0, 1e-5f) << "forces and velocity writes do nothing";
    // It follows its transform, also through a parent.
    GameObject& carrier = w.Object("carrier", {0, 0, 0});
    rb.gameObject().SetParent(&carrier);
    // Moving just the parent must carry the body along: its local place is unchanged, but its
    // world x becomes 2.
    carrier.transform().SetPosition({2, 0, 0});
    w.Steps(1);
    EXPECT_NEAR(rb.position().x, 2, 1e-5f);
    // It pushes a dynamic body out of its way and is not moved by it.
    Rigidbody& crate = w.BoxBody("crate", {3.6f, fallingY, 0}, {1, 1, 1}, 1);
    // With gravity off the crate stays level with the machine, so the sideways push below meets it
    // squarely.
    crate.SetUseGravity(false);
    w.Steps(1);
    // Twenty moves of 0.05 take the machine from x 2 to 3 in small steps. Its right side ends at
    // 3.5, so a unit crate that started at 3.6 must be pushed past 4.
    for (int i = 0; i < 20; ++i) {
        carrier.transform().SetPosition(carrier.transform().position() + Vec3{0.05f, 0, 0});
        w.Steps(1);
    }
    EXPECT_GT(crate.position().x, 4.0f);
    EXPECT_NEAR(rb.position().x, 3, 1e-4f);
    // Back to dynamic: the old mass is back.
    rb.gameObject().SetParent(nullptr);
    rb.SetIsKinematic(false);
    EXPECT_EQ(rb.mass(), 4);
    // 8 divided by the restored mass of 4 gives the velocity of 2 expected below. Any other mass
    // would show up here.
    rb.AddForce({8, 0, 0}, ForceMode::Impulse);
    w.Steps(1);
    EXPECT_NEAR(rb.velocity().x, 2, 0.05f);
    w.Steps(60);
    EXPECT_NEAR(rb.position().y, 0.5f, 0.05f) << "falls again";
}

TEST(Rigidbody, KinematicMovePositionPushesOverTheStep) {
    World w;
    Rigidbody& rb = w.BoxBody("lift", {0, 0, 0}, {1, 1, 1}, 1, true);
    w.Steps(1);
    // The move is carried out by the next step, which ends with both the body and its transform at
    // the target. Covering 0.1 in one step gives a velocity of 0.1 / kStep.
    rb.MovePosition({0, 0.1f, 0});
    w.Steps(1);
    EXPECT_NEAR(rb.position().y, 0.1f, 1e-6f);
    EXPECT_NEAR(rb.transform().position().y, 0.1f, 1e-6f);
    EXPECT_NEAR(rb.velocity().y, 0.1f / kStep, 1e-3f) << "its motion is a velocity for contacts";
}

TEST(Rigidbody, FloatingOriginShiftOf3600KeepsVelocities) {
    // Two copies of a little scene; one is shifted by 3600 on x half way.
    auto run = [](bool shift, std::vector<Vec3>& positions, std::vector<Vec3>& velocities) {
        World w;
        GameObject& ground = w.Ground();
        Rigidbody& slider = w.BoxBody("slider", {0, 0.5f, 0}, {1, 1, 1}, 2);
        slider.SetVelocity({-12, 0, 0});
        Rigidbody& spinner = Floating(w, "spinner", {0, 4, 3});
        spinner.SetAngularVelocity({0, 2, 0});
        spinner.SetVelocity({-3, 0, 0});
        Rigidbody& faller = w.BoxBody("faller", {2, 6, -3}, {1, 1, 1}, 1);
        w.Steps(20);
        if (shift) {
            const Vec3 d{3600, 0, 0};
            const Vec3 v = slider.velocity();
            slider.SetPosition(slider.position() + d);
            // Compared exactly, because a position write must leave the velocity untouched and not
            // derive one from the jump.
            EXPECT_EQ(slider.velocity(), v);
            spinner.SetPosition(spinner.position() + d);
            // Through the transform, as the road rebasing does for objects.
            faller.transform().SetPosition(faller.transform().position() + d);
            // The ground moves too, since the slider rests on it. The whole shift happens between
            // two steps, so no step sees a scene that is only half moved.
            ground.transform().SetPosition(ground.transform().position() + d);
        }
        w.Steps(20);
        positions.clear();
        velocities.clear();
        // This order fixes the layout of the results: one position per body, but linear then
        // angular velocity for each, so entry 0 of the velocities is the slider's linear one.
        for (Rigidbody* rb : {&slider, &spinner, &faller}) {
            positions.push_back(rb->position() - (shift ? Vec3{3600, 0, 0} : Vec3{}));
            velocities.push_back(rb->velocity());
            velocities.push_back(rb->angularVelocity());
        }
    };
    std::vector<Vec3> p0, v0, p1, v1;
    run(false, p0, v0);
    run(true, p1, v1);
    for (std::size_t i = 0; i < p0.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Distance(p0[i], p1[i]), 0, 2e-3f); // float spacing at 3600 is 2.4e-4
    }
    for (std::size_t i = 0; i < v0.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Distance(v0[i], v1[i]), 0, 2e-3f);
    }
    // Had friction already stopped the slider, equal velocities would say little about a shift in
    // the middle of sliding.
    EXPECT_LT(v1[0].x, -1.0f) << "the slider was still sliding";
}

TEST(Rigidbody, WritingTheTransformOfADynamicBodyTeleportsIt) {
    World w;
    Rigidbody& rb = Floating(w, "b", {0, 5, 0});
    rb.SetVelocity({1, 0, 0});
    w.Steps(1);
    rb.transform().SetPosition({50, 5, 0});
    rb.transform().SetRotation(Quat::Euler(0, 90, 0));
    w.Steps(1);
    // The step first takes over the written position and then moves on from it at the kept
    // velocity, giving 50 + 1 * kStep. That velocity is in world space, so the 90 degree turn does
    // not redirect it.
    EXPECT_NEAR(rb.position().x, 50 + kStep, 1e-4f);
    EXPECT_NEAR(Angle(rb.rotation(), Quat::Euler(0, 90, 0)), 0, 0.05f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST(Rigidbody, CentreOfMassIsAnOffsetFromThePivot) {
    World w;
    Rigidbody& rb = Floating(w, "car", {0, 5, 0});
    GameObject& hull = w.Object("hull", {0, 0, 0}, &rb.gameObject());
    // The body's own box is at z 0 and this equal one at z 2, so the automatic centre of mass lies
    // halfway, at z 1.
    hull.transform().SetLocalPosition({0, 0, 2});
    hull.AddComponent<BoxCollider>();
    w.Steps(1);
    // Automatic: the volume-weighted centre of the two boxes.
    EXPECT_NEAR(Distance(rb.centerOfMass(), {0, 0, 1}), 0, 1e-5f);
    rb.SetCenterOfMass({0, -0.8f, 0});
    EXPECT_NEAR(Distance(rb.worldCenterOfMass(), {0, 4.2f, 0}), 0, 1e-5f);
    EXPECT_NEAR(Distance(rb.position(), {0, 5, 0}), 0, 1e-5f) << "the pivot stays";
    // Rotating turns about the pivot, not about the centre.
    rb.SetRotation(Quat::Euler(0, 0, 90));
    EXPECT_NEAR(Distance(rb.position(), {0, 5, 0}), 0, 1e-5f);
    EXPECT_NEAR(Distance(rb.worldCenterOfMass(), {0.8f, 5, 0}), 0, 1e-4f);
    // Setting the same value again every step changes nothing.
    rb.SetAngularVelocity({0, 0, 1});
    for (int i = 0; i < 10; ++i) {
        rb.SetCenterOfMass({0, -0.8f, 0});
        w.Steps(1);
    }
    // A free body spins about its centre of mass: the centre stays put.
    EXPECT_NEAR(Distance(rb.worldCenterOfMass(), {0.8f, 5, 0}), 0, 1e-3f);
    // The pivot circles the centre at radius 0.8. Ten steps at 1 radian per second turn it by
    // about 0.2, moving it roughly 0.16.
    EXPECT_GT(Distance(rb.position(), {0, 5, 0}), 0.1f);
    rb.ResetCenterOfMass();
    EXPECT_NEAR(Distance(rb.centerOfMass(), {0, 0, 1}), 0, 1e-5f);
}

TEST(Rigidbody, LowCentreOfMassRightsATiltedBody) {
    // Drops a box tilted by 40 degrees and returns how many degrees it is from upright after 200
    // steps.
    auto settle = [](Vec3 com) {
        World w;
        w.Ground();
        Rigidbody& rb = w.BoxBody("cart", {0, 1.2f, 0}, {2, 2, 2}, 100);
        rb.SetCenterOfMass(com);
        rb.SetRotation(Quat::Euler(0, 0, 40));
        w.Steps(200);
        return Angle(rb.rotation(), Quat::identity());
    };
    // At 40 degrees the lowest corner lies about 0.12 to the left of the pivot. A centre 0.9 low
    // swings about 0.58 to the right, so the weight turns the box back upright. A centre 0.9 high
    // swings as far to the left, past the corner, and tips it over.
    const float righted = settle({0, -0.9f, 0});
    EXPECT_LT(righted, 5.0f);
    const float toppled = settle({0, 0.9f, 0});
    EXPECT_GT(toppled, 80.0f);
}

TEST(Rigidbody, FreezeFlags) {
    World w;
    Rigidbody& rb = w.BoxBody("b", {0, 5, 0});
    // The flags are bits and can be combined. The frozen y must hold against gravity and the
    // frozen rotation against the torque below, while x stays free and covers 20 * kStep.
    rb.SetConstraints(kFreezePositionY | kFreezeRotation);
    rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
    w.Steps(20);
    EXPECT_NEAR(rb.position().y, 5, 1e-5f);
    EXPECT_NEAR(rb.position().x, 20 * kStep, 1e-4f);
    EXPECT_EQ(rb.angularVelocity(), Vec3{});
    EXPECT_EQ(rb.constraints(), kFreezePositionY | kFreezeRotation);
}

TEST(Rigidbody, SleepsAtRestAndEveryWriteWakesIt) {
    World w;
    w.Ground();
    // Half a unit above the ground is exactly the resting height, so the box can settle and fall
    // asleep within the 200 steps.
    Rigidbody& rb = w.BoxBody("b", {0, 0.5f, 0});
    w.Steps(200);
    EXPECT_TRUE(rb.IsSleeping());
    rb.SetVelocity({0, 1, 0});
    EXPECT_FALSE(rb.IsSleeping());
    // Sleep() puts the body back to rest before each further write, so each check shows that this
    // one write woke it, at once and without a step.
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    rb.AddForce({0, 1, 0});
    EXPECT_FALSE(rb.IsSleeping());
    rb.Sleep();
    rb.SetPosition({0, 0.6f, 0});
    EXPECT_FALSE(rb.IsSleeping());
    rb.Sleep();
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
}

TEST(Rigidbody, TimeScaleZeroRunsNoStep) {
    World w;
    Rigidbody& rb = w.BoxBody("b", {0, 5, 0});
    w.Steps(1);
    PhysicsWorld& pw = *w.engine->GetSystem<PhysicsWorld>();
    const auto steps = pw.stepCount();
    const Vec3 p = rb.position();
    Time::SetTimeScale(0);
    // Frames still pass here, but with no scaled time they must not run a physics step, so the
    // step count and the position are compared exactly.
    w.Steps(10);
    EXPECT_EQ(pw.stepCount(), steps);
    EXPECT_EQ(rb.position(), p);
    Time::SetTimeScale(1);
    w.Steps(1);
    // Exactly one more step: the time spent at scale zero is not made up for afterwards.
    EXPECT_EQ(pw.stepCount(), steps + 1);
}

TEST(Rigidbody, DisabledBodyLeavesItsCollidersStatic) {
    World w;
    w.Ground();
    Rigidbody& rb = w.BoxBody("b", {0, 3, 0});
    w.Steps(5);
    rb.SetEnabled(false);
    // The collider lets go of the body as soon as it is disabled, before any step, and takes it
    // back just as directly when it is enabled again below.
    EXPECT_EQ(rb.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    const float y = rb.transform().position().y;
    w.Steps(10);
    // Compared exactly: without its body the object is not simulated, so ten steps must not change
    // its height at all.
    EXPECT_EQ(rb.transform().position().y, y);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
    rb.SetEnabled(true);
    EXPECT_EQ(rb.GetComponent<Collider>()->attachedRigidbody(), &rb);
    w.Steps(10);
    EXPECT_LT(rb.transform().position().y, y);
}
