#include <gtest/gtest.h>

#include "support/TestEngine.h"

using namespace engine;

namespace {
struct Ticker : Component {
    static constexpr const char* kTypeName = "Ticker";
    static void Describe(Fields<Ticker>& f) {
        f.Method("Tick", &Ticker::Tick).Method("Boom", &Ticker::Boom);
    }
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
    Ticker* t = nullptr;
};

TEST_F(InvokeTest, DelayedCallFiresOnceAfterItsDelay) {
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
    e->RunFor(0.35);
    EXPECT_EQ(t->at.size(), 3u);
    t->CancelInvoke("Tick");
    EXPECT_FALSE(t->IsInvoking());
    e->RunFor(1);
    EXPECT_EQ(t->at.size(), 3u);
}

TEST_F(InvokeTest, EndsWithItsOwnerAndSurvivesAFailure) {
    LogCapture log;
    t->InvokeRepeating("Boom", 0, 0.1f);
    t->InvokeRepeating("Tick", 0, 0.1f);
    e->RunFor(0.3);
    EXPECT_GE(t->at.size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "tick failed"));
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
