/*
 * Checks calls scheduled by method name: when they fire, how repeats catch up, and what ends them.
 * A test schedules a method on a small component, advances game time frame by frame, and looks at
 * what the method recorded. The fixture has already spent 0.1 s of game time, so due times in its
 * tests count from 0.1.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

using namespace engine;

namespace {
struct Ticker : Component {
    static constexpr const char* kTypeName = "Ticker";
    // Makes the methods callable by name. The strings given to Invoke have to match the ones
    // registered here.
    static void Describe(Fields<Ticker>& f) {
        f.Method("Tick", &Ticker::Tick).Method("Boom", &Ticker::Boom);
    }
    // Game time read inside each call of Tick.
    std::vector<double> at;
    void Tick() { at.push_back(engine().time().time); }
    void Boom() { throw std::runtime_error("tick failed"); }
};
} // namespace

class InvokeTest : public ::testing::Test {
public:
    void SetUp() override {
        e = testing_support::MakeEngine();
        t = &e->CreateObject("T").AddComponent<Ticker>();
        e->Frame(0.1f);
    }
    std::unique_ptr<Engine> e;
    // The engine owns the component; this pointer dangles once its object is destroyed.
    Ticker* t = nullptr;
};

TEST_F(InvokeTest, DelayedCallFiresOnceAfterItsDelay) {
    // Due at 0.1 + 0.25 = 0.35. Frames end at 0.2, 0.3 and 0.4, so the third one fires it and Tick
    // reads 0.4.
    t->Invoke("Tick", 0.25f);
    EXPECT_TRUE(t->IsInvoking("Tick"));
    e->Frame(0.1f);
    e->Frame(0.1f);
    EXPECT_TRUE(t->at.empty());
    e->Frame(0.1f);
    ASSERT_EQ(t->at.size(), 1u);
    EXPECT_NEAR(t->at[0], 0.4, 1e-5);
    EXPECT_FALSE(t->IsInvoking("Tick"));
    e->RunFor(1);
    EXPECT_EQ(t->at.size(), 1u);
}

TEST_F(InvokeTest, ZeroDelayFiresOnTheNextFrame) {
    t->Invoke("Tick", 0);
    EXPECT_TRUE(t->at.empty());
    // No game time passes, yet the call is due: a frame is needed, not elapsed time.
    e->Frame(0);
    EXPECT_EQ(t->at.size(), 1u);
}

// A long frame fires every elapsed period of a repeating call, in order.
TEST_F(InvokeTest, RepeatingCallCatchesUpInALongFrame) {
    t->InvokeRepeating("Tick", 0.1f, 0.05f);
    e->Frame(0.3f); // game time 0.4: due at 0.2, 0.25, 0.3, 0.35, 0.4
    EXPECT_EQ(t->at.size(), 5u);
    e->Frame(0.05f);
    EXPECT_EQ(t->at.size(), 6u);
}

TEST_F(InvokeTest, FrozenAtTimeScaleZeroAndCancelled) {
    t->InvokeRepeating("Tick", 0.1f, 0.1f);
    Time::SetTimeScale(0);
    e->RunFor(2);
    EXPECT_TRUE(t->at.empty());
    Time::SetTimeScale(1);
    // Time stood still at 0.1, so the first call is due at 0.2. Running to about 0.45 gives the
    // calls at 0.2, 0.3 and 0.4.
    e->RunFor(0.35);
    EXPECT_EQ(t->at.size(), 3u);
    t->CancelInvoke("Tick");
    EXPECT_FALSE(t->IsInvoking());
    e->RunFor(1);
    EXPECT_EQ(t->at.size(), 3u);
}

TEST_F(InvokeTest, EndsWithItsOwnerAndSurvivesAFailure) {
    LogCapture log;
    // Boom throws when called, and Tick has to keep its own schedule regardless.
    t->InvokeRepeating("Boom", 0, 0.1f);
    t->InvokeRepeating("Tick", 0, 0.1f);
    e->RunFor(0.3);
    EXPECT_GE(t->at.size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "tick failed"));
    // Taken before the destruction, because t and its object can't be touched afterwards.
    const ObjectRef ref(t->gameObject());
    e->Destroy(&t->gameObject());
    e->RunFor(1);
    EXPECT_FALSE(ref.alive());
}

TEST_F(InvokeTest, UnknownMethodIsAnError) {
    LogCapture log;
    t->Invoke("Nope", 0.1f);
    EXPECT_FALSE(t->IsInvoking());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ticker has no method 'Nope'"));
}

namespace {
// Starts a repeating call with no first delay from one of its calls.
struct Clock : Component {
    static constexpr const char* kTypeName = "Clock";
    static void Describe(Fields<Clock>& f) { f.Method("ClockUpdate", &Clock::ClockUpdate); }
    enum class From { Start, Update, Task, LateUpdate, OnEnableOfALaterObject } from = From::Start;
    // Limits scheduling to one time, since Update and LateUpdate come back every frame.
    bool scheduled = false;
    std::vector<std::uint64_t> frames; // frames of the calls
    std::uint64_t scheduledIn = 0;

    void Schedule() {
        if (!scheduled) {
            scheduled = true;
            scheduledIn = engine().time().frameCount;
            InvokeRepeating("ClockUpdate", 0, 1);
        }
    }
    Task Soon() {
        // Moves the scheduling out of Start and into the resumed task of the next frame.
        co_await NextFrame();
        Schedule();
    }
    void Start() override {
        if (from == From::Start) {
            Schedule();
        } else if (from == From::Task) {
            StartCoroutine(Soon());
        }
    }
    void Update() override {
        if (from == From::Update) {
            Schedule();
        }
    }
    void LateUpdate() override {
        if (from == From::LateUpdate) {
            Schedule();
        }
    }
    void ClockUpdate() { frames.push_back(engine().time().frameCount); }
};
} // namespace

// InvokeRepeating(m, 0, p) fires its first call at once: in the delayed-call
// pass of the same frame when scheduled before it, else in the next frame's.
TEST(InvokeFirstCall, NoFirstDelayFiresInTheSameFrameTable) {
    struct Case {
        const char* what;
        Clock::From from;
        std::uint64_t framesLater; // the first call's frame after the scheduling one
    };
    const Case cases[] = {
        {"from Start", Clock::From::Start, 0},
        {"from Update", Clock::From::Update, 0},
        {"from a timed task", Clock::From::Task, 0},
        {"from LateUpdate, after the pass", Clock::From::LateUpdate, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = testing_support::MakeEngine();
        Clock& clock = e->CreateObject("Clock").AddComponent<Clock>();
        // Still in time for Start, which waits for the first frame.
        clock.from = c.from;
        e->RunFrames(3);
        ASSERT_TRUE(clock.scheduled);
        ASSERT_FALSE(clock.frames.empty());
        EXPECT_EQ(clock.frames.front(), clock.scheduledIn + c.framesLater);
        // Then once a second (60 frames at 1/60 s) after it was scheduled.
        e->RunFor(2.0);
        ASSERT_GE(clock.frames.size(), 3u);
        // Counted from the scheduling frame, not from the first call. After LateUpdate the first
        // call comes at +1, but the second is still at +60.
        EXPECT_EQ(clock.frames[1], clock.scheduledIn + 60);
        EXPECT_EQ(clock.frames[2], clock.scheduledIn + 120);
    }
}
