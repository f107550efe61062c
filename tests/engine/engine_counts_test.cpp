// What an engine holds, as long runs watch it: timed tasks, due calls and
// delayed destroys come and go with their owners.
#include <gtest/gtest.h>

#include "support/TestEngine.h"

using namespace engine;

namespace {
struct Busy : Component {
    static constexpr const char* kTypeName = "Busy";
    static void Describe(Fields<Busy>& f) { f.Method("Tick", &Busy::Tick); }
    int ticks = 0;
    void Tick() { ++ticks; }
    Task Forever() {
        for (;;) {
            co_await NextFrame();
        }
    }
    Task Short() { co_await WaitForSeconds(0.05); }
};
} // namespace

TEST(EngineCounts, TasksCallsAndDelayedDestroysGoWithTheirOwners) {
    auto e = testing_support::MakeEngine();
    e->Frame(0.02f);
    const EngineCounts empty = e->counts();
    EXPECT_EQ(empty.tasks, 0u);
    EXPECT_EQ(empty.invokes, 0u);
    EXPECT_EQ(empty.delayedDestroys, 0u);

    GameObject& owner = e->CreateObject("Owner");
    Busy& busy = owner.AddComponent<Busy>();
    GameObject& doomed = e->CreateObject("Doomed");
    e->Frame(0.02f);
    EXPECT_EQ(e->counts().objects, empty.objects + 2);

    busy.StartCoroutine(busy.Forever());
    busy.StartCoroutine(busy.Short());
    busy.InvokeRepeating("Tick", 0.1f, 0.1f);
    busy.Invoke("Tick", 0.05f);
    e->Destroy(&doomed, 1.0f);
    EngineCounts c = e->counts();
    EXPECT_EQ(c.tasks, 2u);
    EXPECT_EQ(c.invokes, 2u);
    EXPECT_EQ(c.delayedDestroys, 1u);

    // The short task and the one-off call end; the delayed destroy comes due.
    for (int i = 0; i < 10; ++i) {
        e->Frame(0.02f);
    }
    c = e->counts();
    EXPECT_EQ(c.tasks, 1u);
    EXPECT_EQ(c.invokes, 1u);
    EXPECT_EQ(c.delayedDestroys, 1u);
    for (int i = 0; i < 50; ++i) {
        e->Frame(0.02f);
    }
    c = e->counts();
    EXPECT_EQ(c.delayedDestroys, 0u);
    EXPECT_EQ(c.objects, empty.objects + 1);

    // The owner's going takes its task and its repeating call with it.
    e->Destroy(&owner);
    e->Frame(0.02f);
    c = e->counts();
    EXPECT_EQ(c.tasks, 0u);
    EXPECT_EQ(c.invokes, 0u);
    EXPECT_EQ(c.objects, empty.objects);
}
