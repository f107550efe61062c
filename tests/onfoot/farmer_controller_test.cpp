// The walking farmer on Bullet: walking, slopes, turning, jumping, landing,
// stopping and letting go of the input.
#include <cmath>

#include <gtest/gtest.h>

#include "FarmerRig.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Device.h"

using engine::Quat;
using engine::Vec3;
using onfoot_test::FarmerRig;

namespace {

struct MoveCase {
    const char* name;
    float h, v;
    Vec3 direction; // in the world, for a farmer facing +z
};

class FarmerMove : public testing::TestWithParam<MoveCase> {};

TEST_P(FarmerMove, AnyDeflectionWalksAtTheFullSpeedAlongHisFacing) {
    const MoveCase& c = GetParam();
    FarmerRig rig;
    rig.Settle();
    const Vec3 start = rig.Feet();
    rig.move->Touch({c.h, c.v});
    rig.Steps(51); // the touch lands at the next frame, then 50 steps
    const Vec3 travelled = rig.Feet() - start;
    const float speed = OnFootState::WalkSpeed();
    EXPECT_NEAR(rig.Horizontal().magnitude(), speed, 0.05f);
    EXPECT_NEAR(Vec3(travelled.x, 0, travelled.z).magnitude(), speed * 1.0f, 0.15f);
    EXPECT_NEAR(Distance(Vec3(travelled.x, 0, travelled.z).normalized(), c.direction), 0, 0.01f);
    EXPECT_NEAR(travelled.y, 0, 0.02f) << "stays on the flat ground";
    EXPECT_TRUE(rig.controller->Walking());
    EXPECT_TRUE(rig.controller->Supported());

    rig.move->Touch({0, 0});
    rig.Steps(2);
    EXPECT_NEAR(rig.Horizontal().magnitude(), 0, 1e-3f) << "a released stick stops him at once";
    EXPECT_FALSE(rig.controller->Walking());
}

const float kDiag = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(FarmerController, FarmerMove,
                         testing::Values(MoveCase{"BarelyRight", 0.01f, 0, {1, 0, 0}},
                                         MoveCase{"Diagonal", 1, 1, {kDiag, 0, kDiag}},
                                         MoveCase{"Back", 0, -1, {0, 0, -1}},
                                         MoveCase{"HalfForward", 0, 0.5f, {0, 0, 1}}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

TEST(FarmerController, WalksUpAndDownASlopeWithoutLosingTheGround) {
    FarmerRig rig;
    // A 20-degree ramp rising along +z from z = 2, with a plateau beyond.
    const float angle = 20;
    const float rad = angle * 3.14159265f / 180;
    const float length = 12;
    const Vec3 mid{0, std::sin(rad) * length / 2, 2 + std::cos(rad) * length / 2};
    rig.Box("ramp", mid - Vec3{0, std::cos(rad) * 0.25f, -std::sin(rad) * 0.25f}, {6, 0.5f, length},
            Quat::Euler(-angle, 0, 0));
    rig.Settle();
    rig.move->Touch({0, 1});
    int supportedSteps = 0, steps = 0;
    float top = 0;
    for (; steps < 100; ++steps) {
        rig.Steps(1);
        supportedSteps += rig.controller->Supported() ? 1 : 0;
        top = std::max(top, rig.Feet().y);
    }
    // The slope takes the part of his speed that runs into it, and the bump
    // damping the lift it gives; he still climbs at well over half his speed.
    const float along = (top / std::sin(rad));
    EXPECT_GT(along / (2.0f - 2.0f / 6), 3.0f) << "he climbed " << top;
    EXPECT_LT(rig.Feet().z, 2 + length) << "still on the ramp";
    EXPECT_GT(supportedSteps, 90) << "feet on the slope nearly every step";
    // Turn round and walk down: he follows the slope instead of flying off.
    rig.move->Touch({0, -1});
    float lowest = rig.Feet().y;
    supportedSteps = 0;
    for (int i = 0; i < 50; ++i) {
        rig.Steps(1);
        supportedSteps += rig.controller->Supported() ? 1 : 0;
        lowest = std::min(lowest, rig.Feet().y);
    }
    EXPECT_LT(lowest, top - 1.5f);
    EXPECT_GT(supportedSteps, 40);
}

TEST(FarmerController, TurnPadTurnsByTheDragAndOnlyOnce) {
    FarmerRig rig;
    rig.Settle();
    rig.turn->Touch({1, 0});
    rig.Steps(2);
    // A sideways drag turns him 0.6 of the way to his right (90 degrees).
    EXPECT_NEAR(rig.Heading(), 54, 0.5f);
    rig.Steps(10);
    EXPECT_NEAR(rig.Heading(), 54, 0.5f) << "a finger held still stops the turn";
    EXPECT_FALSE(rig.controller->IsTurning());

    // Straight up: the camera's pitch, no turn.
    float pitched = 0;
    rig.controller->PitchStep = [&](float v) { pitched += v; };
    rig.turn->Touch({0, 0.5f});
    rig.Steps(2);
    EXPECT_NEAR(rig.Heading(), 54, 0.5f);
    EXPECT_FLOAT_EQ(pitched, 0.5f);

    // Against a camera reference facing -x, a drag to the right turns him
    // towards +z.
    rig.controller->TurnReference = [] { return Quat::Euler(0, -90, 0); };
    rig.turn->Touch({1, 0});
    rig.Steps(2);
    const float expected = 54 + (0 - 54) * 0.6f; // slerp from 54 towards 0
    EXPECT_NEAR(rig.Heading(), expected, 1.0f);
}

TEST(FarmerController, JumpsOnceFromTheGroundAndOnceInTheAir) {
    FarmerRig rig;
    rig.Settle();
    rig.controller->Jump();
    EXPECT_NEAR(rig.body->velocity().y, 8, 0.3f);
    rig.Steps(5);
    const float before = rig.body->velocity().y;
    rig.controller->Jump();
    EXPECT_NEAR(rig.body->velocity().y - before, 8, 1e-3f) << "the air jump adds to the speed";
    const float afterSecond = rig.body->velocity().y;
    rig.controller->Jump();
    EXPECT_FLOAT_EQ(rig.body->velocity().y, afterSecond) << "no third jump";
    EXPECT_EQ(rig.controller->jumpsLeft(), -1);

    // He rises and comes down; jumps come back only on landing.
    float top = 0;
    int steps = 0;
    while (steps++ < 400 && !(rig.controller->Supported() && rig.body->velocity().y <= 0.5f &&
                              rig.Feet().y < 0.1f)) {
        rig.Steps(1);
        top = std::max(top, rig.Feet().y);
        if (rig.Feet().y > 0.5f) {
            EXPECT_EQ(rig.controller->jumpsLeft(), -1) << "still in the air";
        }
    }
    EXPECT_GT(top, 5.0f);
    rig.Steps(20); // a hard landing sinks him in a little; the contact lifts him out
    EXPECT_EQ(rig.controller->jumpsLeft(), 1) << "landed: two jumps again";
    EXPECT_FALSE(rig.controller->isJumping());
    EXPECT_NEAR(rig.Feet().y, 0, 0.05f);
}

TEST(FarmerController, ASingleJumpRisesAboutThreeMetresAndLands) {
    FarmerRig rig;
    rig.Settle();
    rig.controller->Jump();
    float top = 0;
    for (int i = 0; i < 150; ++i) {
        rig.Steps(1);
        top = std::max(top, rig.Feet().y);
    }
    // v^2 / 2g with 8 m/s: 3.26 m.
    EXPECT_NEAR(top, 8.0f * 8.0f / (2 * 9.81f), 0.2f);
    EXPECT_NEAR(rig.Feet().y, 0, 0.05f);
    EXPECT_TRUE(rig.controller->Supported());
}

TEST(FarmerController, WalkingOffALedgeKeepsBothJumps) {
    FarmerRig rig({0, 5, 0}, false);
    rig.Box("ledge", {0, 4.5f, 0}, {3, 1, 3});
    rig.Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    rig.Settle();
    rig.move->Touch({0, 1});
    rig.Steps(20);
    EXPECT_LT(rig.Feet().y, 4.5f) << "off the ledge";
    EXPECT_EQ(rig.controller->jumpsLeft(), 1);
    rig.controller->Jump();
    rig.controller->Jump();
    EXPECT_EQ(rig.controller->jumpsLeft(), -1);
}

TEST(FarmerController, RisingFasterThanTheLimitIsNotGrounded) {
    FarmerRig rig;
    rig.Settle();
    rig.body->SetVelocity({0, 1.5f, 0}); // pushed up, not a jump
    rig.Steps(1);
    EXPECT_TRUE(rig.controller->Supported()) << "the ground is still right under him";
    EXPECT_FALSE(rig.controller->isJumping());
    // Bump damping took 5 off the sudden rise, the stick force nothing more.
    EXPECT_LT(rig.body->velocity().y, 0);
}

TEST(FarmerController, ReleasedInputStopsHimAndAPauseReleasesOnce) {
    FarmerRig rig;
    rig.Settle();
    int released = 0;
    const auto id = OnFootState::inputReleased.Add([&] { ++released; });
    rig.move->Touch({0, 1});
    rig.Steps(10);
    ASSERT_GT(rig.Horizontal().magnitude(), 5);
    rig.engine->time().timeScale = 0;
    rig.Steps(10);
    EXPECT_EQ(released, 1) << "once, however long the pause";
    EXPECT_NEAR(rig.Horizontal().magnitude(), 0, 1e-3f);
    rig.engine->time().timeScale = 1;
    rig.Steps(2);
    rig.engine->time().timeScale = 0;
    rig.Steps(3);
    EXPECT_EQ(released, 2) << "a second pause releases again";
    rig.engine->time().timeScale = 1;
    rig.engine->SetApplicationPaused(true);
    EXPECT_EQ(released, 3);
    rig.engine->SetApplicationPaused(false);
    engine::Device::Of(*rig.engine).SetFocused(false);
    EXPECT_EQ(released, 4) << "losing focus releases too";
    engine::Device::Of(*rig.engine).SetFocused(true);
    EXPECT_EQ(released, 4);
    rig.controller->SetEnabled(false);
    engine::Device::Of(*rig.engine).SetFocused(false);
    EXPECT_EQ(released, 4) << "a disabled farmer no longer listens to the focus";
    engine::Device::Of(*rig.engine).SetFocused(true);
    OnFootState::inputReleased.Remove(id);
}

TEST(FarmerController, NeedsABodyAndACapsule) {
    auto e = testing_support::MakeEngine();
    e->Frame(0);
    engine::LogCapture log;
    engine::GameObject& o = e->CreateObject("FarmerShell");
    auto& c = o.AddComponent<FarmerController>();
    e->Frame(onfoot_test::kStep);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "OnFoot: the farmer needs a Rigidbody and a CapsuleCollider"));
    EXPECT_FALSE(c.enabled());
    c.Jump(); // nothing to move
}

TEST(FarmerController, GroundMaskIsTheFarmerLayersRowWithoutHimself) {
    FarmerRig rig;
    engine::Physics::IgnoreLayerCollision(OnFootState::FarmerLayer, 5);
    const int mask = FarmerController::BuildGroundMask();
    EXPECT_EQ(mask & (1 << 5), 0);
    EXPECT_EQ(mask & (1 << OnFootState::FarmerLayer), 0);
    EXPECT_NE(mask & 1, 0);
}
