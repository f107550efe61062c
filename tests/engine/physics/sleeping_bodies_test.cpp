// Bodies that fall asleep leave the simulation until something reaches them:
// their contacts and trigger overlaps stay as they were, queries still hit
// them, and every way of reaching them brings them back awake.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/HitchJoint.h"

using namespace engine;
using namespace physics_test;

namespace {

// Puts boxes to sleep in small worlds and checks what a sleeping body keeps and what wakes it.
// Stack builds the common starting point, two boxes at rest on each other, and records their
// contact calls as text such as "high.Enter(low)", which Count then tallies by exact match. The
// parameterised test takes one WayBack at a time, applies it to a sleeping stack and looks for a
// wake-up without a false Enter or Exit. The tests clear the log once the bodies are asleep, so
// that later counts cover only what happened since.
int Count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const std::string& l : log) {
        n += l == entry ? 1 : 0;
    }
    return n;
}

// A box asleep on a box asleep on the ground.
struct Stack {
    World w;
    std::vector<std::string> log;
    Rigidbody* low = nullptr;
    Rigidbody* high = nullptr;

    // The boxes are one unit high, so centres at 0.5 and 1.5 place them exactly face to face and
    // there is no fall to wait out. The logs are attached before the first step, otherwise the
    // first Enter calls would be missed.
    Stack() {
        w.Log(w.Ground(), log);
        low = &w.BoxBody("low", {0, 0.5f, 0});
        high = &w.BoxBody("high", {0, 1.5f, 0});
        w.Log(low->gameObject(), log);
        w.Log(high->gameObject(), log);
        SleepAll();
    }
    // Steps until both boxes sleep, for at most 600 steps or twelve seconds. It gives up silently
    // at that limit, so callers check IsSleeping themselves. A null low counts as asleep, which
    // lets the case that destroys the lower box use this too; high must still exist.
    void SleepAll() {
        for (int i = 0; i < 600 && !((low == nullptr || low->IsSleeping()) && high->IsSleeping());
             ++i) {
            w.Steps(1);
        }
        // One more step after both report sleep, so that the simulated count is read after a step
        // that began with both asleep.
        w.Steps(1);
    }
    int Simulated() { return w.engine->GetOrAddSystem<PhysicsWorld>().simulatedBodyCount(); }
};

} // namespace

TEST(SleepingBodies, AStackAsleepLeavesTheSimulationAndKeepsItsContactsWithoutCalls) {
    Stack s;
    ASSERT_TRUE(s.low->IsSleeping());
    ASSERT_TRUE(s.high->IsSleeping());
    EXPECT_EQ(s.Simulated(), 0);
    EXPECT_EQ(Count(s.log, "low.Enter(ground)"), 1);
    EXPECT_EQ(Count(s.log, "high.Enter(low)"), 1);
    s.log.clear();
    s.w.Steps(200);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(s.log.empty()) << s.log.front();
    EXPECT_NEAR(s.high->position().y, 1.5f, 0.05f);
}

TEST(SleepingBodies, ARayStillHitsABodyOutOfTheSimulation) {
    Stack s;
    ASSERT_EQ(s.Simulated(), 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.rigidbody, s.high);
    // The top of the upper box is its centre at 1.5 plus half its height, 0.5.
    EXPECT_NEAR(hit.point.y, 2.0f, 0.05f);
}

namespace {

// One way of reaching the sleeping upper box, with what should follow. The flags choose which
// checks run: topLeaves expects one Exit between the boxes where the others expect unbroken
// contact, and sleepsAgain asks for a second sleep.
struct WayBack {
    const char* name;
    std::function<void(Stack&)> reach;
    // The top box leaves the bottom one (moved away or falling off).
    bool topLeaves = false;
    // (A kinematic body touching it keeps it awake.)
    bool sleepsAgain = true;
};

std::vector<WayBack> WaysBack() {
    return {
        {"WakeUp", [](Stack& s) { s.high->WakeUp(); }},
        {"AForce", [](Stack& s) { s.high->AddForce({0.5f, 0, 0}, ForceMode::Impulse); }},
        {"AVelocity", [](Stack& s) { s.high->SetVelocity({0.3f, 0, 0}); }},
        {"ATorque", [](Stack& s) { s.high->AddTorque({0, 0.2f, 0}, ForceMode::Impulse); }},
        {"ItsMass", [](Stack& s) { s.high->SetMass(2); }},
        {"ItsPoseWritten",
         [](Stack& s) {
             // On the ground five metres to the side, so the contact with the lower box has to
             // end.
             s.high->SetPosition({5, 0.5f, 0});
         },
         true},
        {"ItsObjectMoved",
         [](Stack& s) { s.high->transform().SetPosition({5, 0.5f, 0}); },
         true},
        {"ItsShapeChanged",
         [](Stack& s) { s.high->GetComponent<BoxCollider>()->SetSize({1, 1.2f, 1}); }},
        {"AnAwakeBodyDroppedOnIt",
         [](Stack& s) {
             // The new box's underside is at 2.5 and the stack's top at 2.0. Falling half a metre
             // takes about 0.32 s or 16 steps, well within the 60 the test waits.
             s.w.BoxBody("dropped", {0, 3.0f, 0});
         }},
        {"AKinematicBodyMovedIntoIt",
         [](Stack& s) {
             // Both boxes reach 0.5 from their centres, so they touch at a distance of 1. The
             // target of 0.9 makes them overlap by 0.1.
             s.w.BoxBody("pusher", {3, 1.5f, 0}, {1, 1, 1}, 1, true).MovePosition({0.9f, 1.5f, 0});
         },
         false, false},
        {"TheBodyUnderItGone",
         [](Stack& s) {
             s.w.engine->Destroy(&s.low->gameObject());
             // Cleared so that SleepAll does not ask a destroyed body whether it sleeps.
             s.low = nullptr;
         },
         true},
        {"AJointToIt",
         [](Stack& s) {
             Rigidbody& other = s.w.BoxBody("hitched", {3, 0.5f, 0});
             other.gameObject().AddComponent<HitchJoint>().SetConnectedBody(s.high);
         }},
    };
}

class SleepingBodyReached : public ::testing::TestWithParam<WayBack> {};

} // namespace

TEST_P(SleepingBodyReached, ComesBackAwakeWithItsContactsGoingOn) {
    Stack s;
    ASSERT_EQ(s.Simulated(), 0);
    s.log.clear();
    GetParam().reach(s);
    // One step is run in any case, then up to 60 more while the box still sleeps, because some
    // ways act at once and others have to travel first.
    s.w.Steps(1);
    for (int i = 0; i < 60 && s.high->IsSleeping(); ++i) {
        s.w.Steps(1); // (a dropped box takes a while to arrive)
    }
    s.w.Steps(1);
    EXPECT_GT(s.Simulated(), 0);
    EXPECT_FALSE(s.high->IsSleeping());
    if (GetParam().topLeaves) {
        s.w.Steps(60);
        EXPECT_EQ(Count(s.log, "high.Exit(low)"), 1);
    } else {
        // The log was cleared while the boxes slept in contact. A new Enter would mean that the
        // contact was forgotten during sleep, and an Exit that it was broken by waking; Stay shows
        // that it is reported again.
        EXPECT_EQ(Count(s.log, "high.Enter(low)"), 0) << "touching as before";
        EXPECT_EQ(Count(s.log, "high.Exit(low)"), 0);
        EXPECT_GE(Count(s.log, "high.Stay(low)"), 1);
    }
    // And it goes back to sleep once at rest.
    if (GetParam().sleepsAgain) {
        s.SleepAll();
        EXPECT_TRUE(s.high->IsSleeping());
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, SleepingBodyReached, ::testing::ValuesIn(WaysBack()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SleepingBodies, AStaticColliderMovedFromUnderAParkedBodyLetsItFall) {
    World w;
    w.Ground();
    GameObject& shelf = w.StaticBox("shelf", {0, 2, 0}, {2, 0.2f, 2});
    // The shelf's top is at 2 + 0.1 = 2.1, so a centre at 2.6 starts the box resting on it. After
    // the shelf is gone it falls 2.1 m, which takes about 33 of the 100 steps.
    Rigidbody& box = w.BoxBody("box", {0, 2.6f, 0});
    for (int i = 0; i < 600 && !box.IsSleeping(); ++i) {
        w.Steps(1);
    }
    w.Steps(1);
    ASSERT_TRUE(box.IsSleeping());
    shelf.transform().SetPosition({10, 2, 0});
    w.Steps(100);
    EXPECT_NEAR(box.position().y, 0.5f, 0.05f) << "fell to the ground";
}

TEST(SleepingBodies, TriggersKeepAParkedBodyInsideAndMeetItWhenTheyMove) {
    World w;
    std::vector<std::string> log;
    w.Ground();
    GameObject& zone = w.StaticBox("zone", {0, 0.5f, 0}, {4, 2, 4}, true);
    w.Log(zone, log);
    Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
    for (int i = 0; i < 600 && !box.IsSleeping(); ++i) {
        w.Steps(1);
    }
    w.Steps(1);
    ASSERT_TRUE(box.IsSleeping());
    ASSERT_EQ(Count(log, "zone.TriggerEnter(box)"), 1);
    log.clear();
    w.Steps(100);
    EXPECT_EQ(Count(log, "zone.TriggerExit(box)"), 0) << "still inside";

    // A trigger carried by a kinematic body passes over the parked box.
    GameObject& carrierObject = w.Object("carrier", {6, 0.5f, 0});
    Rigidbody& carrier = carrierObject.AddComponent<Rigidbody>();
    carrier.SetIsKinematic(true);
    GameObject& sensor = w.Object("sensor", {6, 0.5f, 0}, &carrier.gameObject());
    sensor.AddComponent<BoxCollider>().SetIsTrigger(true);
    w.Log(sensor, log);
    w.Steps(1);
    // First to z = 3, beside the box and clear of it, then across it in the next move. The overlap
    // therefore begins through the trigger's own motion while the box lies still.
    carrier.MovePosition({0, 0.5f, 3});
    w.Steps(1);
    carrier.MovePosition({0, 0.5f, 0});
    w.Steps(2);
    EXPECT_EQ(Count(log, "sensor.TriggerEnter(box)"), 1);
    // The box moved away from the zone: it leaves it.
    box.SetPosition({20, 0.5f, 0});
    w.Steps(2);
    // The zone reaches only 2 m from the origin, so x = 20 is well outside. The count was 0 while
    // the box slept, so this single exit comes from the move.
    EXPECT_EQ(Count(log, "zone.TriggerExit(box)"), 1);
}
