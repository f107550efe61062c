// A body's friction factor: 1 grips as usual, 0 slides without friction.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::World;

TEST(BodyFriction, ZeroSlidesOnAndOneSlowsDown) {
    struct Row {
        const char* what;
        float friction;
        bool setLate; // set after the body joined the world
        // Bounds for the speed left after starting at 5 and sliding for 25 steps, half a second.
        // Without friction nearly all of it must remain.
        float minSpeed, maxSpeed;
    };
    const Row rows[] = {
        {"usual grip", 1, false, 0, 4.0f},
        {"frictionless", 0, false, 4.95f, 5.01f},
        {"frictionless, set while in the world", 0, true, 4.95f, 5.01f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40});
        Rigidbody& crate = w.BoxBody("crate", {0, 0.5f, 0});
        if (!r.setLate) {
            crate.SetFriction(r.friction);
        }
        // The crate starts with its bottom face exactly on the ground. These steps let it settle
        // and make it part of the world before the late rows change its friction.
        w.Steps(10);
        if (r.setLate) {
            crate.SetFriction(r.friction);
        }
        EXPECT_FLOAT_EQ(crate.friction(), r.friction);
        // Pushed only now, so that both ways of setting the friction face the same slide.
        crate.SetVelocity({5, 0, 0});
        w.Steps(25);
        const float speed = crate.velocity().x;
        EXPECT_GE(speed, r.minSpeed);
        EXPECT_LE(speed, r.maxSpeed);
    }
    World w;
    Rigidbody& b = w.BoxBody("b", {0, 5, 0});
    b.SetFriction(-2);
    EXPECT_FLOAT_EQ(b.friction(), 0) << "kept at 0 or more";
}
