/*
 * Runs an engine frame by frame with chosen deltas and checks what components and the clocks see,
 * then checks the ranges of the random generator. Where callbacks are watched, a first Frame(0)
 * lets components start without moving time. The later frames feed real time in full, and game
 * time after scaling and capping, from which the physics steps are cut.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

using namespace engine;

namespace {
struct StepCounter : Component {
    int fixed = 0;
    int frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};
} // namespace

TEST(Time, ClocksAndPhysicsStepsTable) {
    struct Case {
        const char* what;
        float timeScale;
        float frameDelta;
        int frames;
        int expectFixedSteps;
        double expectGameTime;
        double expectRealTime;
    };
    // A physics step is 0.02 s of game time. One second gives 50 and half a second 25. The 2 s
    // frame counts as 1/3 s, which holds 16 whole steps (16.67), while real time takes the full 2
    // s.
    const Case cases[] = {
        {"60 fps for one second", 1, 1.0f / 60, 60, 50, 1.0, 1.0},
        {"time scale 0 freezes game time and physics", 0, 1.0f / 60, 60, 0, 0.0, 1.0},
        {"half speed", 0.5f, 1.0f / 60, 60, 25, 0.5, 1.0},
        {"a long frame is capped at a third of a second", 1, 2.0f, 1, 16, 1.0 / 3, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = testing_support::MakeEngine();
        StepCounter& s = e->CreateObject("s").AddComponent<StepCounter>();
        e->Frame(0); // Start
        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) {
            e->Frame(c.frameDelta);
        }
        EXPECT_EQ(s.fixed, c.expectFixedSteps);
        EXPECT_NEAR(e->time().time, c.expectGameTime, 1e-4);
        EXPECT_NEAR(e->time().realTime, c.expectRealTime, 1e-4);
    }
}

TEST(Time, DeltaInsidePhysicsStepIsTheFixedStep) {
    auto e = testing_support::MakeEngine();
    struct Probe : Component {
        // A value still at -1 afterwards would mean that the callback never ran.
        float fixedDelta = -1, frameDelta = -1;
        void FixedUpdate() override { fixedDelta = Time::deltaTime(); }
        void Update() override { frameDelta = Time::deltaTime(); }
    };
    Probe& p = e->CreateObject("p").AddComponent<Probe>();
    e->Frame(0);
    e->Frame(0.05f);
    EXPECT_FLOAT_EQ(p.fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(p.frameDelta, 0.05f);
}

TEST(Time, TimeSinceLevelLoadResetsOnLoad) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    e->RunFor(2.0);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 2.0f, 1e-3);
    ASSERT_TRUE(e->LoadScene("tests/other"));
    // LoadScene only asks for the load; this frame carries it out and ends at 0, so its 0.5 s
    // isn't counted for the new scene.
    e->Frame(0.5f);
    // The load happens at the start of the frame, before this frame's delta
    // counts... the delta of the loading frame is already in game time.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6);
    e->Frame(0.25f);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.25f, 1e-6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "other");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), -1);
}

TEST(Random, SeededRangesAndDeterminism) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // Once a difference is found c is no longer drawn from, as || stops early; a and b keep
        // drawing in step.
        differs = differs || x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);

    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    // With three possible values, 2000 draws all but surely hit both ends, and the fixed seed
    // repeats the same draws on each run.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6); // exclusive maximum
        sawMin = sawMin || v == 3;
        sawMaxMinusOne = sawMaxMinusOne || v == 5;
        const float f = r.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f); // inclusive maximum
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // A range with equal ends gives that value, even though the integer maximum is otherwise
    // exclusive.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(r.Range(-3, -2), -3);
}
