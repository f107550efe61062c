// Contact and trigger calls: which pairs report, in which order, and when
// contacts end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// The log without the stay calls, and how many stay calls there were.
std::vector<std::string> WithoutStays(const std::vector<std::string>& log, int* stays = nullptr) {
    std::vector<std::string> out;
    int n = 0;
    for (const auto& l : log) {
        // The dot and the bracket are part of the pattern, so an object whose name contains "Stay"
        // is not mistaken for a stay call.
        if (l.find(".Stay(") != std::string::npos || l.find(".TriggerStay(") != std::string::npos) {
            ++n;
        } else {
            out.push_back(l);
        }
    }
    if (stays != nullptr) {
        *stays = n;
    }
    return out;
}

} // namespace

TEST(ContactEvents, CasesTable) {
    using Strings = std::vector<std::string>;
    // The expected calls must match exactly and in order. Stay calls depend on how many steps a
    // contact lasts, so only whether there were any is compared.
    struct Case {
        const char* what;
        // Builds the scene and runs it; returns the log.
        std::function<void(World&, Strings&)> run;
        Strings expected; // without stay calls
        bool expectStays;
    };
    const Case cases[] = {
        {"a box lands: begin once on both sides (lower object id first), stays, ends when lifted",
         [](World& w, Strings& log) {
             // The ground is created before the box and so has the lower id, which is why its call
             // comes first in the expected list.
             w.Log(w.Ground(), log);
             // The bottom starts 0.5 above the ground. The fall takes about a third of a second,
             // so the 60 steps (1.2 s) leave plenty of time for stay calls.
             Rigidbody& box = w.BoxBody("box", {0, 1.0f, 0});
             w.Log(box.gameObject(), log);
             w.Steps(60);
             // Without gravity and with its velocity cleared, the lifted box hangs at y = 5 and
             // cannot land again, which would add a second pair of Enter calls.
             box.SetUseGravity(false);
             box.SetPosition({0, 5, 0});
             box.SetVelocity({});
             w.Steps(3);
         },
         {"ground.Enter(box)", "box.Enter(ground)", "ground.Exit(box)", "box.Exit(ground)"},
         true},
        {"eight parked kinematic vehicles on the static ground are silent",
         [](World& w, Strings& log) {
             w.Log(w.Ground(), log);
             // The boxes are 2 wide but 1.9 apart, so neighbours overlap by 0.1, and their bottoms
             // lie at 0.4 - 0.5 = -0.1. Neither kinematic against static nor kinematic against
             // kinematic may report.
             for (int i = 0; i < 8; ++i) {
                 // Sunk a little into the ground and touching each other.
                 Rigidbody& car = w.BoxBody("car", {i * 1.9f, 0.4f, 0}, {2, 1, 4}, 1500, true);
                 w.Log(car.gameObject(), log);
             }
             w.Steps(20);
         },
         {},
         false},
        {"a kinematic body moved through a static trigger enters, stays and exits",
         [](World& w, Strings& log) {
             // The gate covers x from -1 to 1 and the mover is 0.5 to each side, so they overlap
             // while the mover's centre is between -1.5 and 1.5. It travels from -5 to 7 in steps
             // of 0.2 and crosses the whole range.
             w.Log(w.StaticBox("gate", {0, 1, 0}, {2, 2, 2}, true), log);
             Rigidbody& mover = w.BoxBody("mover", {-5, 1, 0}, {1, 1, 1}, 1, true);
             w.Log(mover.gameObject(), log);
             for (int i = 0; i < 60; ++i) {
                 // The target is built from the current position, so one step has to run before
                 // the next target is computed.
                 mover.MovePosition(mover.position() + Vec3{0.2f, 0, 0});
                 w.Steps(1);
             }
         },
         {"gate.TriggerEnter(mover)", "mover.TriggerEnter(gate)", "gate.TriggerExit(mover)",
          "mover.TriggerExit(gate)"},
         true},
        {"a static trigger follows its transform onto a resting body",
         [](World& w, Strings& log) {
             // The ground has no log here, so its contact with the box shows up only from the
             // box's side.
             w.Ground();
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             w.Log(box.gameObject(), log);
             GameObject& zone = w.StaticBox("zone", {10, 1, 0}, {2, 2, 2}, true);
             w.Log(zone, log);
             // Four seconds, long enough for the box to fall asleep. The point of the case is that
             // a moved trigger is noticed by a body that is no longer simulated actively.
             w.Steps(200);
             EXPECT_TRUE(box.IsSleeping());
             // Only the transform is changed, with no body to move it. The zone now covers x from
             // -1 to 1 and y from 0 to 2, right around the box.
             zone.transform().SetPosition({0, 1, 0});
             w.Steps(2);
             zone.transform().SetPosition({-10, 1, 0});
             w.Steps(2);
         },
         {"box.Enter(ground)", "box.TriggerEnter(zone)", "zone.TriggerEnter(box)",
          "box.TriggerExit(zone)", "zone.TriggerExit(box)"},
         true},
        {"a static trigger over a static collider is silent",
         [](World& w, Strings& log) {
             w.Log(w.Ground(), log);
             // The zone reaches from y = -1 to 1 and so overlaps the upper part of the ground, yet
             // with no body on either side nothing is reported.
             w.Log(w.StaticBox("zone", {0, 0, 0}, {2, 2, 2}, true), log);
             w.Steps(5);
         },
         {},
         false},
        {"disabling a collider ends its contact at once, before the next step",
         [](World& w, Strings& log) {
             w.Log(w.Ground(), log);
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             w.Log(box.gameObject(), log);
             w.Steps(10);
             box.GetComponent<BoxCollider>()->SetEnabled(false);
             // The marker proves the timing: both Exit calls stand before it in the expected list,
             // so they were made inside SetEnabled and did not wait for a step.
             log.push_back("-- disabled");
             w.Steps(2);
         },
         {"ground.Enter(box)", "box.Enter(ground)", "ground.Exit(box)", "box.Exit(ground)",
          "-- disabled"},
         true},
        {"destroying the body's object ends the contact for the other side",
         [](World& w, Strings& log) {
             w.Log(w.Ground(), log);
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             w.Log(box.gameObject(), log);
             w.Steps(10);
             // The expected list has no box.Exit: the object that goes away does not hear the end,
             // only the ground does.
             engine::Destroy(&box.gameObject());
             w.Steps(2);
         },
         {"ground.Enter(box)", "box.Enter(ground)", "ground.Exit(box)"},
         true},
        {"a body turning kinematic ends its contact with the static ground",
         [](World& w, Strings& log) {
             w.Log(w.Ground(), log);
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             w.Log(box.gameObject(), log);
             w.Steps(10);
             // The box does not move, but the pair is now kinematic against static, a kind that
             // does not report. The contact therefore has to end although the shapes still touch.
             box.SetIsKinematic(true);
             w.Steps(3);
         },
         {"ground.Enter(box)", "box.Enter(ground)", "ground.Exit(box)", "box.Exit(ground)"},
         true},
        {"an ignored pair passes through without calls",
         [](World& w, Strings& log) {
             GameObject& ground = w.Ground();
             w.Log(ground, log);
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             w.Log(box.gameObject(), log);
             // Set before the first step, so the contact never begins and there is no Enter to be
             // matched by an Exit.
             Physics::IgnoreCollision(*box.GetComponent<BoxCollider>(),
                                      *ground.GetComponent<BoxCollider>());
             // In 0.6 s of free fall the box drops about 1.8, from 0.5 to roughly -1.3. Had the
             // ground held it, it would still be at 0.5.
             w.Steps(30);
             EXPECT_LT(box.position().y, -1.0f) << "fell through";
         },
         {},
         false},
        {"layers that do not collide pass through without calls",
         [](World& w, Strings& log) {
             GameObject& ground = w.Ground();
             // Both layers and the rule between them are in place before the first step, so the
             // pair is filtered from the start.
             ground.SetLayer(9);
             w.Log(ground, log);
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             box.gameObject().SetLayer(8);
             w.Log(box.gameObject(), log);
             Physics::IgnoreLayerCollision(8, 9);
             w.Steps(30);
             EXPECT_LT(box.position().y, -1.0f) << "fell through";
         },
         {},
         false},
        {"ignoring a pair while it touches ends the contact",
         [](World& w, Strings& log) {
             GameObject& ground = w.Ground();
             w.Log(ground, log);
             Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
             w.Log(box.gameObject(), log);
             w.Steps(10);
             // Unlike the earlier ignored pair, this one has been touching for 10 steps. Both
             // sides heard Enter, so both must hear Exit.
             Physics::IgnoreCollision(*box.GetComponent<BoxCollider>(),
                                      *ground.GetComponent<BoxCollider>());
             w.Steps(10);
         },
         {"ground.Enter(box)", "box.Enter(ground)", "ground.Exit(box)", "box.Exit(ground)"},
         true},
        {"a collider on a child object reports to its own object and to the body's object",
         [](World& w, Strings& log) {
             w.Ground();
             GameObject& car = w.Object("car", {0, 2, 0});
             car.AddComponent<Rigidbody>();
             GameObject& bumper = w.Object("bumper", {0, 0, 0}, &car);
             bumper.transform().SetLocalPosition({0, -0.5f, 0});
             // The body sits on the car and the only collider on its child. In the expected list
             // the bumper comes before the car, although the car was created first: the collider's
             // own object is called before the body's object.
             bumper.AddComponent<BoxCollider>();
             w.Log(car, log);
             w.Log(bumper, log);
             w.Steps(60);
         },
         {"bumper.Enter(ground)", "car.Enter(ground)"},
         true},
        {"a trigger on a dynamic body overlapping a static collider reports",
         [](World& w, Strings& log) {
             w.Log(w.StaticBox("post", {0, 0.5f, 0}, {1, 1, 1}), log);
             Rigidbody& rb = w.BoxBody("sensor", {0, 0.5f, 0}, {2, 2, 2});
             // A trigger is not held up by anything, so without this the sensor would fall away
             // from the post.
             rb.SetUseGravity(false);
             // The sensor is 2 wide and encloses the post of size 1. It reports, unlike the static
             // trigger over the ground, because it belongs to a dynamic body.
             rb.GetComponent<BoxCollider>()->SetIsTrigger(true);
             w.Log(rb.gameObject(), log);
             w.Steps(2);
         },
         {"post.TriggerEnter(sensor)", "sensor.TriggerEnter(post)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world and log for each case, so ignored pairs, layers and object ids set up by one
        // scene do not mix with the next.
        World w;
        Strings log;
        c.run(w, log);
        int stays = 0;
        // This call also fills the stay count that the next check reads, so the two must stay in
        // this order.
        EXPECT_EQ(WithoutStays(log, &stays), c.expected);
        EXPECT_EQ(stays > 0, c.expectStays) << stays << " stay calls";
    }
}

TEST(ContactEvents, ImpactCarriesTheVelocityBeforeTheStepAndTheOtherSide) {
    World w;
    w.Ground();
    // The bottom is 0.05 above the ground and the box moves about 0.12 per step (6 * 0.02), so the
    // first step is sure to carry it to the surface.
    Rigidbody& box = w.BoxBody("box", {0, 0.55f, 0}, {1, 1, 1}, 2);
    box.SetVelocity({0, -6, 0});
    std::vector<std::string> log;
    ContactLog& l = w.Log(box.gameObject(), log);
    // Contacts are found at the start of a step: the box reaches the ground in
    // the first step, the second one reports it.
    w.Steps(2);
    // The exact match also shows that there was one Enter and no Stay yet, so the last collision
    // kept by the log is the impact itself.
    ASSERT_EQ(log, std::vector<std::string>{"box.Enter(ground)"});
    const Collision& c = l.last;
    // Other (static ground) minus this body, as the body moved into the
    // contact (after one step of gravity).
    EXPECT_NEAR(c.relativeVelocity.y, 6.0f + 9.81f * kStep, 0.01f);
    // The ground has neither a body nor a parent: the body pointer is null and the root is the
    // object itself.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.gameObject->name(), "ground");
    EXPECT_EQ(c.root, c.gameObject);
    EXPECT_EQ(c.transform, &c.gameObject->transform());
    ASSERT_GT(c.contactCount(), 0);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "the ground's normal points at the box";
        EXPECT_NEAR(p.point.y, 0.0f, 0.06f);
        EXPECT_EQ(p.otherCollider, c.collider);
        EXPECT_EQ(p.thisCollider, box.GetComponent<Collider>());
    }
}

TEST(ContactEvents, CallsComeAfterThePosesOfTheSameStep) {
    // FixedUpdate, then the simulation step, then the calls with the new poses.
    World w;
    w.Ground();
    // The gap of 0.1 is closed in one step at speed 5 (5 * 0.02 = 0.1, plus a little gravity). The
    // Enter call then belongs to the following step.
    Rigidbody& box = w.BoxBody("box", {0, 0.6f, 0});
    box.SetVelocity({0, -5, 0});
    struct Probe : Component {
        std::vector<std::string> seen;
        Rigidbody* rb = nullptr;
        void FixedUpdate() override { seen.push_back("FixedUpdate"); }
        void OnCollisionEnter(const Collision&) override {
            seen.push_back("Enter");
            // Compared for exact equality: the transform must already hold the body's pose of this
            // step, not that of the step before.
            EXPECT_EQ(transform().position(), rb->position()) << "pose copied back first";
        }
    };
    Probe& p = box.gameObject().AddComponent<Probe>();
    // Must be set before the first step, since the contact callback reads through it.
    p.rb = &box;
    w.Steps(1); // the probe starts
    // Only the order within the step that reports the contact matters, so what the first frame
    // recorded is dropped.
    p.seen.clear();
    w.Steps(2);
    ASSERT_GE(p.seen.size(), 2u);
    EXPECT_EQ(p.seen[0], "FixedUpdate");
    EXPECT_EQ(p.seen[1], "Enter");
}

TEST(ContactEvents, ACallThatDisablesAColliderEndsItsPairsOnce) {
    World w;
    w.Ground();
    struct Disabler : Component {
        std::vector<std::string> seen;
        void OnCollisionEnter(const Collision& c) override {
            seen.push_back("Enter");
            // This ends the pair while its Enter call is still running. Exit has to follow once,
            // neither lost nor repeated in the later steps.
            c.collider->SetEnabled(false); // the ground goes away at once
        }
        void OnCollisionExit(const Collision&) override { seen.push_back("Exit"); }
    };
    Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
    Disabler& d = box.gameObject().AddComponent<Disabler>();
    w.Steps(3);
    EXPECT_EQ(d.seen, (std::vector<std::string>{"Enter", "Exit"}));
}

TEST(ContactEvents, DisabledComponentsHearContactsToo) {
    // They may enable themselves in answer (a parked vehicle's controller).
    World w;
    w.Ground();
    Rigidbody& box = w.BoxBody("box", {0, 0.5f, 0});
    std::vector<std::string> log;
    ContactLog& l = w.Log(box.gameObject(), log);
    // Switched off before the first step, so the log can only fill if calls reach disabled
    // components.
    l.SetEnabled(false);
    w.Steps(5);
    // Stops the test here if nothing was heard, as reading the front of an empty vector is not
    // allowed.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "box.Enter(ground)");
}

namespace {
// A trigger that switches its own object off the first time something
// enters it (a pickup), and may be switched on again.
struct Vanisher : Component {
    // Stays true when the object is switched off and on, so the second entry leaves the pickup
    // active and both sides can hear a full pair of calls.
    bool done = false;
    void OnTriggerEnter(Collider&) override {
        if (!done) {
            done = true;
            // Runs in the middle of delivering the pair: if the pickup is called first, the mover
            // has not been told of the beginning yet.
            gameObject().SetActive(false);
        }
    }
};
} // namespace

TEST(ContactEvents, AnEndIsHeardOnlyBySidesThatHeardTheBeginning) {
    struct Case {
        const char* what;
        // Decides only which object is created first, and through that which one is called first.
        bool vanisherFirst; // the vanishing trigger is the side called first
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the side called first switches itself off: the other side hears neither",
         true,
         {"pickup.TriggerEnter(mover)", "pickup.TriggerExit(mover)", "-- on again",
          "pickup.TriggerEnter(mover)", "mover.TriggerEnter(pickup)", "pickup.TriggerExit(mover)",
          "mover.TriggerExit(pickup)"}},
        {"the side called second switches itself off: both heard both",
         false,
         {"mover.TriggerEnter(pickup)", "pickup.TriggerEnter(mover)", "mover.TriggerExit(pickup)",
          "pickup.TriggerExit(mover)", "-- on again", "mover.TriggerEnter(pickup)",
          "pickup.TriggerEnter(mover)", "mover.TriggerExit(pickup)", "pickup.TriggerExit(mover)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        std::vector<std::string> log;
        // Calls go to the object created first first.
        GameObject* pickup = nullptr;
        Rigidbody* mover = nullptr;
        if (c.vanisherFirst) {
            pickup = &w.StaticBox("pickup", {0, 1, 0}, {2, 2, 2}, true);
            mover = &w.BoxBody("mover", {-5, 1, 0}, {1, 1, 1}, 1, true);
        } else {
            mover = &w.BoxBody("mover", {-5, 1, 0}, {1, 1, 1}, 1, true);
            pickup = &w.StaticBox("pickup", {0, 1, 0}, {2, 2, 2}, true);
        }
        // The log is added before the Vanisher, so the pickup's TriggerEnter is written before the
        // object switches itself off.
        w.Log(*pickup, log);
        pickup->AddComponent<Vanisher>();
        w.Log(mover->gameObject(), log);
        // The shapes overlap while the mover's centre is between -1.5 and 1.5. Starting at -5 with
        // 0.2 per step, it enters after about 18 moves and leaves after about 33.
        for (int i = 0; i < 60; ++i) {
            // After 25 moves the mover is at -5 + 25 * 0.2 = 0, the middle of the pickup.
            // Switching on much earlier or later would miss the overlap and the second pair of
            // calls.
            if (i == 25) {
                ASSERT_FALSE(pickup->activeSelf());
                pickup->SetActive(true); // the mover is still inside
                log.push_back("-- on again");
            }
            mover->MovePosition(mover->position() + Vec3{0.2f, 0, 0});
            w.Steps(1);
        }
        EXPECT_EQ(WithoutStays(log), c.expected);
    }
}
