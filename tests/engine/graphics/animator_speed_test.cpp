// The animator's playback speed and rebinding, on a state machine built in code.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/graphics/Animator.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// The object stays inactive while the tables are filled, so the animator becomes active only with
// its states, parameters and transitions complete. The reference returned lives as long as the
// engine.
Animator& MakeAnimator(Engine& e) {
    GameObject& o = e.CreateObject("Walker");
    o.SetActive(false);
    Animator& a = o.AddComponent<Animator>();
    a.states = {{"Idle", 1.0f, true}, {"Move", 1.0f, true}};
    AnimatorParameterData walking;
    walking.name = "IsWalking";
    walking.type = AnimatorParameterType::Bool;
    a.parameters = {walking};
    AnimatorTransitionData go;
    go.from = "Idle";
    go.to = "Move";
    go.conditions = {{"IsWalking", AnimatorConditionMode::If, 0}};
    go.duration = 0.5f;
    a.transitions = {go};
    o.SetActive(true);
    return a;
}

} // namespace

TEST(AnimatorSpeed, ScalesTheStatesTimeButNotTheFades) {
    auto e = testing_support::MakeEngine();
    Animator& a = MakeAnimator(*e);
    a.speed = 2;
    // Calling Advance directly gives exact steps without engine frames: 0.25 s at speed 2 is half
    // of the 1 s state.
    a.Advance(0.25f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    a.speed = 0;
    a.Advance(0.25f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f) << "speed 0 holds the pose";
    a.speed = 4;
    a.SetBool("IsWalking", true);
    // A step of 0 tests the transitions without using up any of the fade, so the two steps of 0.25
    // s below add up to its 0.5 s exactly.
    a.Advance(0); // the transition starts its fade
    ASSERT_TRUE(a.IsInTransition());
    a.Advance(0.25f);
    EXPECT_TRUE(a.IsInTransition()) << "a 0.5 s fade takes 0.5 s at any speed";
    a.Advance(0.25f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.currentState(), "Move");
    // "Move" ran during the fade: 0.5 s at speed 4 is two rounds of its 1 s loop.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.0f) << "its time ran four times as fast";
}

TEST(AnimatorSpeed, RebindReturnsToTheDefaults) {
    auto e = testing_support::MakeEngine();
    Animator& a = MakeAnimator(*e);
    a.SetBool("IsWalking", true);
    // Moves state, time and parameter away from their defaults, so Rebind has each of them to
    // restore.
    a.Play("Move", 0.5f);
    a.Rebind();
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FALSE(a.GetBool("IsWalking"));
    EXPECT_FALSE(a.IsInTransition());
}
