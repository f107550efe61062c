/*
 * Checks how objects, components, handles, transforms and events behave in a running engine.
 * Fixture tests build a small scene through the engine, act on it, and call Frame or RunFor where
 * the outcome is due only at the end of a frame or after a delay. Objects are freed there, so
 * handles or ids taken beforehand are what tests use to ask about them afterwards. Recorder
 * components write their lifecycle calls to one log shared outside the fixture, so a test clears
 * it just before the stretch it compares. The event and angle tests need no engine.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/TestEngine.h"

using namespace engine;
using testing_support::Recorder;

// Owns one engine per test, made in SetUp and freed with the fixture. References to objects and
// components point into that engine and are dead once it is replaced or reset.
class ObjectTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
    }
    std::unique_ptr<Engine> e;
};

TEST_F(ObjectTest, HandlesReadAsAbsentOnceDestroyedAndNeverResurrect) {
    GameObject& a = e->CreateObject("A");
    Recorder& r = a.AddComponent<Recorder>();
    const ObjectRef objRef(a);
    const Ref<Recorder> compRef(r);
    e->Destroy(&a);
    EXPECT_TRUE(objRef.alive()); // deferred to the end of the frame
    EXPECT_TRUE(a.destroying());
    e->Frame();
    EXPECT_FALSE(objRef.alive());
    EXPECT_FALSE(compRef.alive());
    // The freed slot is reused; the old handles still read as absent.
    GameObject& b = e->CreateObject("B");
    b.AddComponent<Recorder>();
    // The new object has the index of the dead one, so a handle that compared the index alone
    // would now resolve to B.
    EXPECT_EQ(b.id().index, objRef.id().index);
    EXPECT_FALSE(objRef.alive());
    EXPECT_FALSE(compRef.alive());
    // A new engine does not resolve handles of an old one.
    const ObjectRef bRef(b);
    // Dropped before the next one is made: a plain assignment would build the new engine while the
    // old one still exists.
    e.reset();
    e = testing_support::MakeEngine();
    e->CreateObject("C");
    EXPECT_FALSE(bRef.alive());
}

TEST_F(ObjectTest, DestroyingAComponentKeepsItsObject) {
    GameObject& a = e->CreateObject("A");
    Recorder& r = a.AddComponent<Recorder>();
    const Ref<Recorder> ref(r);
    e->Destroy(&r);
    // The component is hidden from lookups as soon as its destruction is requested, before the
    // frame that frees it.
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    e->Frame();
    EXPECT_FALSE(ref.alive());
    EXPECT_NE(e->Find("A"), nullptr);
}

TEST_F(ObjectTest, FindTable) {
    GameObject& first = e->CreateObject("Twin");
    GameObject& second = e->CreateObject("Twin");
    GameObject& hidden = e->CreateObject("Hidden");
    GameObject& panel = e->CreateObject("Panel");
    GameObject& inner = e->CreateObject("Inner");
    GameObject& leaf = e->CreateObject("Leaf");
    inner.SetParent(&panel);
    leaf.SetParent(&inner);
    hidden.SetActive(false);
    // Leaf keeps its own active flag but sits under an inactive parent, which is enough to hide it
    // from the engine-wide search.
    inner.SetActive(false);

    EXPECT_EQ(e->Find("Twin"), &first) << "scene order, first match";
    EXPECT_EQ(e->Find("Hidden"), nullptr) << "active objects only";
    EXPECT_EQ(e->Find("Leaf"), nullptr) << "inactive in hierarchy";
    // The search from an object follows child names step by step and ignores the active state,
    // unlike the engine's search by name.
    EXPECT_EQ(panel.Find("Inner/Leaf"), &leaf) << "a path finds inactive children";
    EXPECT_EQ(panel.Find("Inner"), &inner);
    EXPECT_EQ(panel.Find("Leaf"), nullptr) << "direct children only, by path";
    EXPECT_EQ(panel.Find("Inner/Nope"), nullptr);
    // No frame runs after this, so the object still exists and can take a component below, yet
    // searches already skip it.
    e->Destroy(&first);
    EXPECT_EQ(e->Find("Twin"), &second) << "a destroyed object is not found";

    first.AddComponent<Recorder>();
    hidden.AddComponent<Recorder>();
    second.AddComponent<Recorder>();
    // Only second counts: first is being destroyed and hidden is inactive. Asking for inactive
    // ones as well adds hidden, but still not first.
    EXPECT_EQ(e->FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(e->FindObjectsOfType<Recorder>(true).size(), 2u);
}

// The references cover three cases: an object inside the template, a component inside it, and an
// object outside. The first two must point into the copy, while the last must stay as it is, or
// copies would share the template's parts or lose their links to the scene.
TEST_F(ObjectTest, InstantiateCopiesTheHierarchyAndRemapsInnerReferences) {
    GameObject& tmpl = e->CreateObject("Coin");
    GameObject& shine = e->CreateObject("Shine");
    GameObject& outside = e->CreateObject("Outside");
    shine.SetParent(&tmpl);
    Recorder& r = tmpl.AddComponent<Recorder>();
    r.label = "coin";
    r.other = ObjectRef(shine);
    Recorder& sr = shine.AddComponent<Recorder>();
    r.peer = Ref<Recorder>(sr);
    sr.other = ObjectRef(outside);
    tmpl.transform().SetPosition({1, 2, 3});
    // Makes the copy start inactive too, so its Awake and OnEnable wait until it is switched on
    // below and can be logged separately.
    tmpl.SetActive(false);

    GameObject& copy = e->Instantiate(tmpl);
    EXPECT_EQ(copy.name(), "Coin(Clone)");
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
    GameObject* copyShine = copy.Find("Shine");
    ASSERT_NE(copyShine, nullptr);
    auto* cr = copy.GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->label, "coin");
    EXPECT_EQ(cr->other.get(), copyShine);
    EXPECT_EQ(cr->peer.get(), copyShine->GetComponent<Recorder>());
    EXPECT_EQ(copyShine->GetComponent<Recorder>()->other.get(), &outside);

    testing_support::Calls().clear();
    copy.SetActive(true);
    // Each object gets Awake and then OnEnable before its child gets either. The child has no
    // label set and is logged under its object's name.
    EXPECT_EQ(
        testing_support::Calls(),
        (std::vector<std::string>{"coin.Awake", "coin.OnEnable", "Shine.Awake", "Shine.OnEnable"}));
    testing_support::Calls().clear();
}

TEST_F(ObjectTest, LayersTagsAndKeptFlag) {
    GameObject& o = e->CreateObject("Farmer");
    o.SetLayer(24);
    o.SetTag("bike");
    EXPECT_EQ(o.layer(), 24);
    EXPECT_TRUE(o.CompareTag("bike"));
    o.SetLayer(99);
    // Out of range is clamped to the top layer, 31. Ignoring the call would have left 24, and
    // wrapping at 32 would have given 3.
    EXPECT_EQ(o.layer(), 31);
    GameObject& child = e->CreateObject("Child");
    child.SetParent(&o);
    e->DontDestroyOnLoad(child); // keeps the root, with its children
    EXPECT_TRUE(o.keptAcrossScenes());
    EXPECT_TRUE(child.keptAcrossScenes());
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    EXPECT_EQ(e->Find("Farmer"), &o);
}

TEST(Events, SnapshotGuardsAndThreads) {
    LogCapture log;
    Event<int> ev("TestEvent");
    std::vector<std::string> seen;
    // Handlers are keyed by address, so the equal values do not matter; two separate variables
    // make two separate keys.
    const int keyA = 0, keyB = 0;
    ev.Add([&](int v) { seen.push_back("a" + std::to_string(v)); }, &keyA);
    // Sits between the two recording handlers, so b1 shows up only if the raise goes on after an
    // exception.
    ev.Add([&](int) { throw std::runtime_error("handler failed"); });
    HandlerId late = 0;
    ev.Add(
        [&](int v) {
            seen.push_back("b" + std::to_string(v));
            // Added during a raise: not called until the next raise.
            late = ev.Add([&](int w) { seen.push_back("late" + std::to_string(w)); });
        },
        &keyB);
    ev.Raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TestEvent: std::runtime_error: handler failed"));
    seen.clear();
    // The late handler was added without a key, so removing keyB's handler leaves it listed and it
    // has to go by its own id. A second removal of that id finds nothing and says so.
    EXPECT_TRUE(ev.RemoveKey(&keyB));
    EXPECT_TRUE(ev.Remove(late));
    EXPECT_FALSE(ev.Remove(late));
    ev.Raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a2"}));

    // Adds and removes from other threads while the main thread raises.
    Event<> busy("busy");
    // The total depends on how the threads interleave, so it is not checked; what counts is that
    // the event survives and ends up empty.
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const HandlerId id = busy.Add([&] { ++calls; });
                busy.Remove(id);
            }
        });
    }
    for (int i = 0; i < 500; ++i) {
        busy.Raise();
    }
    // Joined before counting, since a thread still running could have a handler listed. The
    // threads also use locals by reference, which must outlive them.
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(busy.Count(), 0u);
}

TEST(MathTest, EulerConventionTable) {
    struct Case {
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
    };
    // The rows with two angles pin down the order. With pitch first, up turns to forward and yaw
    // then takes it to right; with yaw first, up would stay put and pitch would leave it at
    // forward.
    const Case cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()}, // yaw right
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},  // pitch down
        {{0, 0, 90}, Vec3::right(), Vec3::up()},      // roll
        {{90, 90, 0}, Vec3::up(), Vec3::right()},     // pitch first, then yaw
        {{0, 90, 90}, Vec3::right(), Vec3::up()},     // roll first, then yaw
        {{30, -45, 10}, Vec3::zero(), Vec3::zero()},
    };
    for (const Case& c : cases) {
        const Vec3 got = Quat::Euler(c.euler) * c.input;
        EXPECT_NEAR(got.x, c.expected.x, 1e-5);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5);
    }
    // Read back in 0..360.
    const Vec3 back[] = {{10, 20, 30}, {350, 340, 330}, {-10, -20, -30}, {80, 200, 5}, {0, 0, 0}};
    for (const Vec3& v : back) {
        const Vec3 e = Quat::Euler(v).eulerAngles();
        const Vec3 want{Mathf::WrapAngle360(v.x), Mathf::WrapAngle360(v.y),
                        Mathf::WrapAngle360(v.z)};
        for (int i = 0; i < 3; ++i) {
            const float g = i == 0 ? e.x : (i == 1 ? e.y : e.z);
            const float w = i == 0 ? want.x : (i == 1 ? want.y : want.z);
            EXPECT_GE(g, 0.0f);
            EXPECT_LT(g, 360.0f);
            // Compared as a difference of angles, so 359.9999 against 0 counts as close.
            EXPECT_NEAR(Mathf::DeltaAngle(g, w), 0.0f, 1e-3) << v.x << "," << v.y << "," << v.z;
        }
    }
    EXPECT_FLOAT_EQ(Mathf::WrapAngle180(290), -70);
    // A full step would reach 1.02, so it stops at the target. The next line shows that a positive
    // step also moves downward when the target is lower.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.95f, 1.0f, 0.07f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.5f, 0.0f, 0.1f), 0.4f);
}

TEST_F(ObjectTest, TransformWorldAndLocal) {
    GameObject& parent = e->CreateObject("P");
    GameObject& child = e->CreateObject("C");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetPosition({10, 0, 4});
    child.SetParent(&parent); // keeps its world pose
    EXPECT_NEAR(child.transform().position().z, 4, 1e-5);
    EXPECT_NEAR(child.transform().localPosition().x, -2, 1e-5); // 4 / scale 2, turned
    // Without keeping the world pose, the local values stay and become the world ones, so x goes
    // from 10 to -2.
    child.SetParent(nullptr, false);
    EXPECT_NEAR(child.transform().position().x, -2, 1e-5);
    // The point is scaled to (2, 4, 6), turned to (6, 4, -2) and moved to (16, 4, -2); the inverse
    // has to undo these in the opposite order.
    const Vec3 p =
        parent.transform().InverseTransformPoint(parent.transform().TransformPoint({1, 2, 3}));
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
}

TEST_F(ObjectTest, DestroyAfterADelayInGameTimeTable) {
    struct Case {
        const char* what;
        float delay;
        float timeScale;
        int framesAlive; // frames at 1/60 s that still end with the object alive
    };
    // Half a second is 30 frames. The object is gone when the 30th ends, so 29 frames end with it
    // alive; at half speed the 60th frame ends it, which leaves 59.
    const Case cases[] = {
        {"half a second: goes at the end of the frame that reaches it", 0.5f, 1, 29},
        {"at half speed it takes twice as long", 0.5f, 0.5f, 59},
        {"no delay is the plain destroy", 0, 1, 0},
        {"a negative delay too", -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.reset();
        e = testing_support::MakeEngine();
        Time::SetTimeScale(c.timeScale);
        GameObject& crop = e->CreateObject("Crop");
        GameObject& ear = e->CreateObject("Ear");
        ear.SetParent(&crop);
        crop.AddComponent<Recorder>();
        // The references to crop and ear dangle once the objects are freed, so the loop asks the
        // handles instead.
        const ObjectRef cropRef(crop), earRef(ear);
        engine::Destroy(&crop, c.delay);
        EXPECT_TRUE(cropRef.alive());
        EXPECT_EQ(crop.destroying(), c.delay <= 0) << "still part of the game until then";
        int alive = 0;
        // The count goes up only after a frame the object survives. The limit lets a destroy that
        // never comes fail the comparison below instead of hanging.
        for (; alive < 200; ++alive) {
            e->Frame(1.0f / 60);
            if (!cropRef.alive()) {
                break;
            }
        }
        EXPECT_EQ(alive, c.framesAlive);
        EXPECT_FALSE(earRef.alive()) << "its children go with it";
    }
}

TEST_F(ObjectTest, DelayedDestroyWaitsAtTimeScaleZeroAndMayBeOvertaken) {
    GameObject& straw = e->CreateObject("Straw");
    Recorder& r = straw.AddComponent<Recorder>();
    const ObjectRef strawRef(straw);
    const Ref<Recorder> recRef(r);
    // The component and its object fall due together, which must not end the component twice. The
    // later request of 10 seconds must not put off the earlier one.
    e->Destroy(&r, 0.3f);
    engine::Destroy(&straw, 0.3f);
    engine::Destroy(&straw, 10);
    // Delays run in game time, so two seconds of frames at scale zero use up none of the 0.3.
    Time::SetTimeScale(0);
    e->RunFor(2);
    EXPECT_TRUE(strawRef.alive());
    EXPECT_TRUE(recRef.alive());
    Time::SetTimeScale(1);
    testing_support::Calls().clear();
    e->RunFor(0.5);
    EXPECT_FALSE(strawRef.alive()) << "the earliest delay wins";
    std::vector<std::string> ends;
    for (const std::string& call : testing_support::Calls()) {
        // The number of updates depends on how many frames fit in the run, so only the other calls
        // are compared.
        if (call.find("Update") == std::string::npos) {
            ends.push_back(call);
        }
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"Straw.OnDisable", "Straw.OnDestroy"}))
        << "destroyed once";
    testing_support::Calls().clear();

    // Destroyed at once meanwhile (or with its scene): nothing is left to do.
    GameObject& bale = e->CreateObject("Bale");
    const ObjectRef baleRef(bale);
    engine::Destroy(&bale, 1);
    e->Destroy(&bale);
    e->Frame();
    EXPECT_FALSE(baleRef.alive());
    GameObject& reused = e->CreateObject("Reused"); // may take the freed slot
    // Runs past the one second asked for Bale. A leftover request that went by slot alone could
    // take Reused with it.
    e->RunFor(2);
    EXPECT_EQ(e->Find("Reused"), &reused);
}

TEST_F(ObjectTest, InstantiateAtAPoseBeforeTheCreatedCalls) {
    // Notes the pose during Awake, which tells a copy placed beforehand from one moved afterwards;
    // by the time Instantiate returns, both would look the same.
    struct PoseSeen : Component {
        Vec3 awakePosition;
        Quat awakeRotation;
        void Awake() override {
            awakePosition = transform().position();
            awakeRotation = transform().rotation();
        }
    };
    GameObject& grain = e->CreateObject("Grain");
    grain.transform().SetPosition({5, 5, 5});
    GameObject& husk = e->CreateObject("Husk");
    husk.SetParent(&grain);
    // Set after parenting, because SetParent keeps the world pose and would have worked out a
    // local position of its own.
    husk.transform().SetLocalPosition({0, 1, 0});
    grain.AddComponent<PoseSeen>();
    GameObject& pile = e->CreateObject("Pile");
    // Far from the origin on purpose: if the spawn point were taken as local to the parent, the
    // copy would end up at (101, 2, 3).
    pile.transform().SetPosition({100, 0, 0});

    const Vec3 spawn{1, 2, 3};
    const Quat turned = Quat::Euler(0, 90, 0);
    GameObject& copy = e->Instantiate(grain, spawn, turned, &pile);
    EXPECT_EQ(copy.name(), "Grain(Clone)");
    EXPECT_EQ(copy.parent(), &pile);
    EXPECT_NEAR(Distance(copy.transform().position(), spawn), 0, 1e-4f) << "world position";
    EXPECT_NEAR(Angle(copy.transform().rotation(), turned), 0, 1e-3f);
    auto* seen = copy.GetComponent<PoseSeen>();
    ASSERT_NE(seen, nullptr);
    EXPECT_NEAR(Distance(seen->awakePosition, spawn), 0, 1e-4f) << "placed before Awake";
    EXPECT_NEAR(Angle(seen->awakeRotation, turned), 0, 1e-3f);
    GameObject* copyHusk = copy.Find("Husk");
    ASSERT_NE(copyHusk, nullptr);
    // Yaw leaves the upward offset alone, so the child belongs at (1, 3, 3). It is found by its
    // plain name, as only the root gets the clone suffix.
    EXPECT_NEAR(Distance(copyHusk->transform().position(), spawn + turned * Vec3{0, 1, 0}), 0,
                1e-4f)
        << "children keep their local pose";
    EXPECT_EQ(grain.transform().position(), Vec3(5, 5, 5)) << "the template stays where it was";

    // A prefab the same way.
    GameObject* crate = e->LoadPrefab("tests/crate", spawn, turned);
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(Distance(crate->transform().position(), spawn), 0, 1e-4f);
    EXPECT_NEAR(Angle(crate->transform().rotation(), turned), 0, 1e-3f);
}

TEST_F(ObjectTest, TransformChangesAreNotedOncePerObjectWhileTracked) {
    GameObject& a = e->CreateObject("A");
    GameObject& b = e->CreateObject("B");
    GameObject& c = e->CreateObject("C");
    std::vector<ObjectId> changed;
    a.transform().SetPosition({1, 0, 0});
    e->TakeChangedObjects(changed);
    EXPECT_TRUE(changed.empty()) << "nothing is noted while nobody tracks";

    e->TrackTransformChanges(true);
    a.transform().SetPosition({2, 0, 0});
    a.transform().SetLocalRotation(Quat::Euler({0, 90, 0}));
    b.transform().SetLocalScale({2, 2, 2});
    c.SetLayer(8);
    e->TakeChangedObjects(changed);
    // Two changes to a give one entry, and a new layer is noted just like a moved transform.
    EXPECT_EQ(changed, (std::vector<ObjectId>{a.id(), b.id(), c.id()}));
    // The same vector is passed again, so an empty result also shows that old contents are
    // replaced rather than added to.
    e->TakeChangedObjects(changed);
    EXPECT_TRUE(changed.empty()) << "taken means forgotten";

    // Each way of changing a transform, and a new parent, counts.
    a.transform().Translate({1, 0, 0});
    b.transform().Rotate({0, 10, 0});
    c.SetParent(&a);
    e->TakeChangedObjects(changed);
    EXPECT_EQ(changed, (std::vector<ObjectId>{a.id(), b.id(), c.id()}));

    // A destroyed object is not handed out as someone else later.
    const ObjectId gone = b.id();
    b.transform().SetLocalEulerAngles({0, 5, 0});
    e->Destroy(&b);
    e->Frame(0);
    // This object may take b's freed slot. If b's id is still handed out, it must resolve to
    // nothing and not to D.
    e->CreateObject("D").transform().SetPosition({1, 1, 1});
    e->TakeChangedObjects(changed);
    for (const ObjectId id : changed) {
        EXPECT_EQ(e->Get(id) == nullptr, id == gone);
    }

    // Switching tracking off stops the noting again, so the move after it leaves no entry.
    e->TrackTransformChanges(false);
    a.transform().SetPosition({5, 0, 0});
    e->TakeChangedObjects(changed);
    EXPECT_TRUE(changed.empty());
}
