// Contacts at rest: a body asleep on the ground keeps its contact without
// stay calls, and the contact still ends when the body is moved away or
// destroyed; a body that is woken gets its stay calls again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

int Count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const std::string& l : log) {
        n += l == entry ? 1 : 0;
    }
    return n;
}

struct Resting {
    World w;
    std::vector<std::string> log;
    Rigidbody* box = nullptr;

    Resting() {
        w.Log(w.Ground(), log);
        box = &w.BoxBody("box", {0, 0.5f, 0});
        w.Log(box->gameObject(), log);
        for (int i = 0; i < 400 && !box->IsSleeping(); ++i) {
            w.Steps(1);
        }
    }
};

} // namespace

TEST(RestingContacts, ABodyAsleepOnTheGroundGetsNoStayCallsAndKeepsItsContact) {
    Resting r;
    ASSERT_TRUE(r.box->IsSleeping());
    EXPECT_EQ(Count(r.log, "box.Enter(ground)"), 1);
    r.log.clear();
    r.w.Steps(50);
    EXPECT_TRUE(r.box->IsSleeping());
    EXPECT_TRUE(r.log.empty()) << r.log.front();
}

TEST(RestingContacts, AWokenBodyStaysAgainAndMovedAwayEnds) {
    Resting r;
    ASSERT_TRUE(r.box->IsSleeping());
    r.log.clear();
    r.box->WakeUp();
    r.w.Steps(1);
    EXPECT_EQ(Count(r.log, "box.Stay(ground)"), 1) << "touching as before, no new enter";
    EXPECT_EQ(Count(r.log, "box.Enter(ground)"), 0);
    for (int i = 0; i < 400 && !r.box->IsSleeping(); ++i) {
        r.w.Steps(1);
    }
    ASSERT_TRUE(r.box->IsSleeping());
    r.log.clear();
    r.box->SetUseGravity(false);
    r.box->SetPosition({0, 5, 0});
    r.w.Steps(2);
    EXPECT_EQ(Count(r.log, "box.Exit(ground)"), 1);
    EXPECT_EQ(Count(r.log, "ground.Exit(box)"), 1);
}

TEST(RestingContacts, ASleepingBodyDestroyedEndsTheGroundsContact) {
    Resting r;
    ASSERT_TRUE(r.box->IsSleeping());
    r.log.clear();
    r.w.engine->Destroy(&r.box->gameObject());
    r.w.Steps(2);
    EXPECT_EQ(Count(r.log, "ground.Exit(box)"), 1);
}
