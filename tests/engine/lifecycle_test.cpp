/*
 * Pins the order in which components receive their lifecycle calls, and what loading, destroying,
 * reparenting and failing do to it. Most tests use recording components that append "Object.Call"
 * to one shared list; a test empties the list, acts, and compares what was added. Objects come
 * from small test scenes or are created by hand. Some calls run inside the action itself, such as
 * Awake and OnEnable, while Start, the passes and deferred destruction need a frame, so where a
 * test runs a frame decides what it sees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/TestEngine.h"

using namespace engine;
using testing_support::Calls;
using testing_support::Recorder;

namespace {

class LifecycleTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        Calls().clear();
    }
    void TearDown() override {
        // The engine goes first because tearing it down still makes calls, such as OnDisable.
        // Clearing the list before that would leave entries for the next test.
        e.reset();
        Calls().clear();
    }
    // Returns the calls since the last Take and leaves the list empty, so each comparison covers
    // one action only.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Calls());
        return out;
    }
    // Searches inactive objects too, which is how the table finds C before it was ever active.
    // Returns the first object with that name, or null.
    GameObject* Obj(const char* name) {
        for (GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        return nullptr;
    }
    std::unique_ptr<Engine> e;
};

using Calls_ = std::vector<std::string>;

struct Step {
    const char* what;
    // Receives the fixture as an argument, so an action reaches the engine and the helpers without
    // capturing them.
    std::function<void(LifecycleTest&)> act;
    Calls_ expected;
};

} // namespace

// One table pins the order of every lifecycle call.
TEST_F(LifecycleTest, OrderOfCallsThroughAScenesLife) {
    // A longer frame would repeat the FixedUpdate entries and a shorter one could leave them out.
    const float step = 0.02f; // exactly one physics step per frame
    // The rows form one story and can't be reordered: C is first activated in row three, B is gone
    // after the destroy row, and the last row unloads what the others left.
    const std::vector<Step> steps = {
        {"load: created and enabled for active objects, in file order",
         [](LifecycleTest& t) { ASSERT_TRUE(t.e->LoadSceneNow("tests/lifecycle")); },
         {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}},
        {"first frame: Start for all, then the passes",
         [&](LifecycleTest& t) { t.e->Frame(step); },
         {"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
          "A.LateUpdate", "B.LateUpdate"}},
        {"activating a never-active object runs its created calls inside the activation",
         [](LifecycleTest& t) { t.Obj("C")->SetActive(true); },
         {"C.Awake", "C.OnEnable", "D.Awake", "D.OnEnable"}},
        {"... and its Start at the next frame",
         [&](LifecycleTest& t) { t.e->Frame(step); },
         {"C.Start", "D.Start", "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate",
          "A.Update", "B.Update", "C.Update", "D.Update", "A.LateUpdate", "B.LateUpdate",
          "C.LateUpdate", "D.LateUpdate"}},
        {"deactivation disables the whole hierarchy",
         [](LifecycleTest& t) { t.Obj("C")->SetActive(false); },
         {"C.OnDisable", "D.OnDisable"}},
        {"reactivation enables again without Awake",
         [](LifecycleTest& t) { t.Obj("C")->SetActive(true); },
         {"C.OnEnable", "D.OnEnable"}},
        {"... nor Start",
         [&](LifecycleTest& t) {
             t.Obj("C")->SetActive(false);
             t.Obj("A")->GetComponent<Recorder>()->SetEnabled(false);
             // Drops the two OnDisable calls caused by this setup, so the row compares only what
             // the frame itself calls.
             t.Take();
             t.e->Frame(step);
         },
         {"B.FixedUpdate", "B.Update", "B.LateUpdate"}},
        {"a component enabled again gets OnEnable and its passes",
         [&](LifecycleTest& t) {
             t.Obj("A")->GetComponent<Recorder>()->SetEnabled(true);
             t.e->Frame(step);
         },
         {"A.OnEnable", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
          "B.LateUpdate"}},
        {"app pause and resume reach enabled components of active objects",
         [](LifecycleTest& t) {
             t.e->SetApplicationPaused(true);
             // C and D are inactive at this point, which is why only A and B are told.
             t.e->SetApplicationPaused(false);
         },
         {"A.OnApplicationPause(true)", "B.OnApplicationPause(true)", "A.OnApplicationPause(false)",
          "B.OnApplicationPause(false)"}},
        {"destroy is deferred to the end of the frame; then OnDisable and OnDestroy",
         [&](LifecycleTest& t) {
             // B is already marked when the frame starts, so it gets none of the passes. Its
             // teardown calls come after A's LateUpdate.
             t.e->Destroy(t.Obj("B"));
             t.e->Frame(step);
         },
         {"A.FixedUpdate", "A.Update", "A.LateUpdate", "B.OnDisable", "B.OnDestroy"}},
        {"unload on the next scene load destroys every object (inactive ones too, which "
         "are disabled already)",
         [&](LifecycleTest& t) {
             // Only requests the load; the frame performs it before its passes, so E goes from
             // Awake to LateUpdate in that same frame. C and D are inactive and get OnDestroy
             // without another OnDisable.
             ASSERT_TRUE(t.e->LoadScene("tests/other"));
             t.e->Frame(step);
         },
         {"A.OnDisable", "A.OnDestroy", "C.OnDestroy", "D.OnDestroy", "E.Awake", "E.OnEnable",
          "E.Start", "E.FixedUpdate", "E.Update", "E.LateUpdate"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Take();
        s.act(*this);
        EXPECT_EQ(Take(), s.expected);
    }
}

TEST_F(LifecycleTest, ComponentsOfNeverActiveObjectsAreNeverDestroyedWithCalls) {
    ASSERT_TRUE(e->LoadSceneNow("tests/lifecycle"));
    Take();
    // Loads at once and runs no frame, so the list ends with E's OnEnable and has no Start.
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    // C and D were never active: no OnDestroy for them. The whole scene is
    // disabled before anything of it is destroyed.
    EXPECT_EQ(Take(), (Calls_{"A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy", "E.Awake",
                              "E.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAPassJoinTheNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            // Without the guard each frame would add another object named Late and the second
            // comparison would fail.
            if (!spawned) {
                spawned = true;
                GameObject& o = engine().CreateObject("Late");
                o.AddComponent<Recorder>();
            }
        }
    };
    e->CreateObject("S").AddComponent<Spawner>();
    e->Frame(0.02f);
    // Awake and OnEnable run inside AddComponent, in the middle of the Update pass. The new object
    // gets no LateUpdate in this frame; Start and its passes wait for the next.
    EXPECT_EQ(Take(), (Calls_{"Late.Awake", "Late.OnEnable"}));
    e->Frame(0.02f);
    EXPECT_EQ(Take(), (Calls_{"Late.Start", "Late.FixedUpdate", "Late.Update", "Late.LateUpdate"}));
}

namespace {
struct Singleton : Component {
    // Static, so it outlives engines and tests. The test resets it at both ends to keep one run
    // from affecting another.
    static inline Ref<Singleton> Instance;
    static inline int starts = 0;
    void Awake() override {
        // A second copy destroys its own object and returns before it can replace Instance. The
        // destruction is deferred, but the object is gone before its Start would run.
        if (Instance) {
            engine().Destroy(&gameObject());
            return;
        }
        Instance = this;
        engine().DontDestroyOnLoad(gameObject());
    }
    void Start() override { ++starts; }
};
} // namespace

TEST_F(LifecycleTest, SecondCopyOfAKeptSingletonNeverReachesItsFirstFrame) {
    Singleton::Instance.reset();
    Singleton::starts = 0;
    GameObject& first = e->CreateObject("Keeper");
    first.AddComponent<Singleton>();
    e->Frame();
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    GameObject& second = e->CreateObject("Keeper");
    // Taken before AddComponent, because Awake runs in there and already asks for the destruction.
    // After the frame the plain reference second no longer points to a live object.
    const ObjectRef secondRef(second);
    second.AddComponent<Singleton>();
    e->Frame();
    EXPECT_EQ(Singleton::starts, 1);
    EXPECT_FALSE(secondRef.alive());
    EXPECT_EQ(Singleton::Instance->gameObject().id(), first.id());
    // The kept object survives another load.
    ASSERT_TRUE(e->LoadSceneNow("tests/lifecycle"));
    EXPECT_TRUE(Singleton::Instance.alive());
    Singleton::Instance.reset();
}

TEST_F(LifecycleTest, AFailingCallIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    // Created before R, so its exception comes first in the Update pass. R.Update in the expected
    // list shows that the pass went on after it.
    e->CreateObject("T").AddComponent<Thrower>();
    e->CreateObject("R").AddComponent<Recorder>();
    Take();
    e->Frame(0.02f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update on 'T': std::runtime_error: boom"))
        << log.Dump();
    EXPECT_EQ(Take(), (Calls_{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject& hidden = e->CreateObject("Hidden");
    hidden.SetActive(false);
    GameObject& child = e->CreateObject("Child");
    child.AddComponent<Recorder>();
    Take();
    // Takes effect inside SetParent, without a frame. The child's own active flag is untouched, so
    // moving it out again enables it, with no second Awake.
    child.SetParent(&hidden);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(Take(), (Calls_{"Child.OnDisable"}));
    child.SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(Take(), (Calls_{"Child.OnEnable"}));
}

namespace {
// Listens to an event while enabled, as game components do.
struct Listener : Component {
    // Shared by the listeners of all engines, so it outlives each of them and a forgotten handler
    // would stay in it.
    static inline Event<int> ping{"ping"};
    int heard = 0;
    void OnEnable() override {
        // The handler captures a raw this, and the key passed with it is what RemoveKey uses.
        // Since only OnDisable removes it, each way of going has to call OnDisable before the
        // memory is freed.
        ping.Add([this](int) { ++heard; }, this);
    }
    void OnDisable() override { ping.RemoveKey(this); }
};
} // namespace

TEST_F(LifecycleTest, AListenerThatGoesLeavesNoHandlerBehind) {
    struct Case {
        const char* what;
        std::function<void(LifecycleTest&, GameObject& holder)> act;
    };
    const Case cases[] = {
        {"its object is destroyed", [](LifecycleTest& t, GameObject& o) { t.e->Destroy(&o); }},
        {"its parent is destroyed",
         [](LifecycleTest& t, GameObject& o) {
             GameObject& parent = t.e->CreateObject("Parent");
             o.SetParent(&parent);
             t.e->Destroy(&parent);
         }},
        {"it is destroyed alone",
         [](LifecycleTest& t, GameObject& o) { t.e->Destroy(o.GetComponent<Listener>()); }},
        {"its scene unloads",
         [](LifecycleTest& t, GameObject&) { ASSERT_TRUE(t.e->LoadScene("tests/other")); }},
        {"its engine goes", [](LifecycleTest& t, GameObject&) { t.e.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener::ping.Clear();
        // Destroys the old engine first; plain assignment would keep two engines alive for a
        // moment.
        e.reset();
        e = testing_support::MakeEngine();
        ASSERT_TRUE(e->LoadSceneNow("tests/lifecycle"));
        GameObject& holder = e->CreateObject("Holder");
        Listener& l = holder.AddComponent<Listener>();
        // Shows that the handler was really added; otherwise the count of 0 below would prove
        // nothing.
        Listener::ping.Raise(1);
        EXPECT_EQ(l.heard, 1);
        c.act(*this, holder);
        // The last case has already destroyed the engine. The others need this frame, because
        // Destroy and LoadScene are deferred.
        if (e) {
            e->Frame(0.02f);
        }
        EXPECT_EQ(Listener::ping.Count(), 0u);
        Listener::ping.Raise(2); // would reach a freed listener
    }
    Listener::ping.Clear();
}

namespace {
// Looks at another object of its scene while it is torn down.
struct Watcher : Component {
    // Static, because the watchers are gone by the time the test reads it.
    static inline std::vector<std::string> seen;
    ObjectRef other;
    void Look(const char* when) {
        // Asks alive() before using the other object, so a lost one gives "lost" with no name
        // instead of a bad access.
        seen.push_back(gameObject().name() + "." + when + (other.alive() ? ": sees " : ": lost ") +
                       (other.alive() ? other->name() : std::string()));
    }
    void OnDisable() override { Look("OnDisable"); }
    void OnDestroy() override { Look("OnDestroy"); }
};
} // namespace

TEST_F(LifecycleTest, TeardownCallsOfAnUnloadingSceneStillReachEachOther) {
    Watcher::seen.clear();
    GameObject& first = e->CreateObject("First");
    GameObject& second = e->CreateObject("Second");
    first.AddComponent<Watcher>().other = ObjectRef(second);
    second.AddComponent<Watcher>().other = ObjectRef(first);
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    // Both objects are disabled before either gets OnDestroy, and both stay alive until the last
    // of these calls. Freeing First right after its own OnDestroy would make Second report it
    // lost.
    EXPECT_EQ(Watcher::seen, (std::vector<std::string>{
                                 "First.OnDisable: sees Second", "Second.OnDisable: sees First",
                                 "First.OnDestroy: sees Second", "Second.OnDestroy: sees First"}));
    Watcher::seen.clear();
}

namespace {
// Leaves something behind when it goes (a wreck, a pickup).
struct LeavesBehind : Component {
    bool endless = false; // what it leaves behind leaves something behind too
    void OnDestroy() override {
        // Runs while the scene is being unloaded, so the new object joins a scene that is on its
        // way out.
        GameObject& o = engine().CreateObject("Leftover");
        if (endless) {
            o.AddComponent<LeavesBehind>().endless = true;
        } else {
            o.AddComponent<Recorder>();
        }
    }
};
} // namespace

TEST_F(LifecycleTest, ObjectsCreatedWhileASceneUnloadsGoWithIt) {
    ASSERT_TRUE(e->LoadSceneNow("tests/lifecycle"));
    e->CreateObject("Wreck").AddComponent<LeavesBehind>();
    Take();
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    EXPECT_EQ(Obj("Leftover"), nullptr);
    // The leftover lives a short but complete life with no Start, as no frame runs. Its calls are
    // searched for one by one, so their exact place among the others is left open.
    const Calls_ calls = Take();
    const Calls_ leftover = {"Leftover.Awake", "Leftover.OnEnable", "Leftover.OnDisable",
                             "Leftover.OnDestroy"};
    for (const std::string& call : leftover) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    }
    EXPECT_EQ(calls.back(), "E.OnEnable") << "the new scene starts after the old one is gone";

    // A chain that never ends is cut off, with an error, and nothing of it stays.
    LogCapture log;
    // Set after AddComponent, which is early enough because the flag is read only in OnDestroy.
    // Each destroyed object then creates another one like itself.
    e->CreateObject("Chain").AddComponent<LeavesBehind>().endless = true;
    ASSERT_TRUE(e->LoadSceneNow("tests/lifecycle"));
    EXPECT_EQ(Obj("Leftover"), nullptr);
    EXPECT_EQ(Obj("Chain"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects kept being created")) << log.Dump();
    // The new scene is loaded even though the old one had to be cut off.
    EXPECT_NE(Obj("A"), nullptr);
}

TEST_F(LifecycleTest, ADestroyedComponentIsDisabledFirst) {
    GameObject& o = e->CreateObject("O");
    Recorder& r = o.AddComponent<Recorder>();
    GameObject& hidden = e->CreateObject("Hidden");
    hidden.AddComponent<Recorder>();
    // Comes after AddComponent, so this Recorder has been awake and enabled once. It is therefore
    // owed an OnDestroy, but no second OnDisable. A component that was never active would get
    // neither.
    hidden.SetActive(false);
    Take();
    e->Destroy(&r);
    e->Destroy(hidden.GetComponent<Recorder>());
    // Both destructions wait for this frame. O has no Start or Update in the expected list, since
    // a marked component takes no part in the passes.
    e->Frame(0.02f);
    EXPECT_EQ(Take(), (Calls_{"O.OnDisable", "O.OnDestroy", "Hidden.OnDestroy"}));
}

namespace {
// The order is a constant of the type, so each order used in the test is a type of its own.
// Entries carry the object's name, which tells objects of the same type apart.
template <int Order> struct Ordered : Component {
    static constexpr int kExecutionOrder = Order;
    void FixedUpdate() override { Calls().push_back(gameObject().name() + ".FixedUpdate"); }
    void Update() override { Calls().push_back(gameObject().name() + ".Update"); }
    void LateUpdate() override { Calls().push_back(gameObject().name() + ".LateUpdate"); }
};
// Joins in its Update a component that runs before it.
struct LateJoiner : Component {
    static constexpr int kExecutionOrder = kRunLast;
    bool joined = false;
    void Update() override {
        Calls().push_back("Joiner.Update");
        if (!joined) {
            joined = true;
            // The group of order 0 has already had its Update when this runs, so the newcomer
            // can't be slotted into the current pass.
            engine().CreateObject("Joined").AddComponent<Ordered<0>>();
        }
    }
};
} // namespace

TEST_F(LifecycleTest, ExecutionOrderPutsRunLastComponentsAfterEveryOther) {
    // Created first, yet run after every default component, in each pass.
    e->CreateObject("Rig").AddComponent<Ordered<kRunLast>>();
    e->CreateObject("Early").AddComponent<Ordered<kRunFirst>>();
    e->CreateObject("Car").AddComponent<Ordered<0>>();
    e->CreateObject("Hud").AddComponent<Ordered<0>>();
    e->Frame(0.02f);
    // Equal orders keep the order of creation: Car before Hud here, and further down Rig before
    // Joiner among the last.
    EXPECT_EQ(Take(),
              (Calls_{"Early.FixedUpdate", "Car.FixedUpdate", "Hud.FixedUpdate", "Rig.FixedUpdate",
                      "Early.Update", "Car.Update", "Hud.Update", "Rig.Update", "Early.LateUpdate",
                      "Car.LateUpdate", "Hud.LateUpdate", "Rig.LateUpdate"}));
    // A component created later still runs before the last ones, and one
    // joining during a pass takes its place from the next frame.
    e->CreateObject("Joiner").AddComponent<LateJoiner>();
    e->CreateObject("Pet").AddComponent<Ordered<0>>();
    // The first of these frames lets Joiner create its object and its calls are thrown away. The
    // second is the first in which Joined has a place.
    e->Frame(0.02f);
    Take();
    e->Frame(0.02f);
    const Calls_ updates = [&] {
        Calls_ out;
        for (const std::string& c : Take()) {
            // The dot matters: it keeps out FixedUpdate and LateUpdate, which also end in
            // "Update".
            if (c.ends_with(".Update")) {
                out.push_back(c);
            }
        }
        return out;
    }();
    EXPECT_EQ(updates, (Calls_{"Early.Update", "Car.Update", "Hud.Update", "Pet.Update",
                               "Joined.Update", "Rig.Update", "Joiner.Update"}));
}
