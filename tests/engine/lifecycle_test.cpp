#include <gtest/gtest.h>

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
        e.reset();
        Calls().clear();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Calls());
        return out;
    }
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
    std::function<void(LifecycleTest&)> act;
    Calls_ expected;
};

} // namespace

// One table pins the order of every lifecycle call.
TEST_F(LifecycleTest, OrderOfCallsThroughAScenesLife) {
    const float step = 0.02f; // exactly one physics step per frame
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
             t.e->SetApplicationPaused(false);
         },
         {"A.OnApplicationPause(true)", "B.OnApplicationPause(true)", "A.OnApplicationPause(false)",
          "B.OnApplicationPause(false)"}},
        {"destroy is deferred to the end of the frame, and only OnDestroy follows",
         [&](LifecycleTest& t) {
             t.e->Destroy(t.Obj("B"));
             t.e->Frame(step);
         },
         {"A.FixedUpdate", "A.Update", "A.LateUpdate", "B.OnDestroy"}},
        {"unload on the next scene load destroys every object (inactive ones too)",
         [&](LifecycleTest& t) {
             ASSERT_TRUE(t.e->LoadScene("tests/other"));
             t.e->Frame(step);
         },
         {"A.OnDestroy", "C.OnDestroy", "D.OnDestroy", "E.Awake", "E.OnEnable", "E.Start",
          "E.FixedUpdate", "E.Update", "E.LateUpdate"}},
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
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    // C and D were never active: no OnDestroy for them.
    EXPECT_EQ(Take(), (Calls_{"A.OnDestroy", "B.OnDestroy", "E.Awake", "E.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAPassJoinTheNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            if (!spawned) {
                spawned = true;
                GameObject& o = engine().CreateObject("Late");
                o.AddComponent<Recorder>();
            }
        }
    };
    e->CreateObject("S").AddComponent<Spawner>();
    e->Frame(0.02f);
    EXPECT_EQ(Take(), (Calls_{"Late.Awake", "Late.OnEnable"}));
    e->Frame(0.02f);
    EXPECT_EQ(Take(), (Calls_{"Late.Start", "Late.FixedUpdate", "Late.Update", "Late.LateUpdate"}));
}

namespace {
struct Singleton : Component {
    static inline Ref<Singleton> Instance;
    static inline int starts = 0;
    void Awake() override {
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
    child.SetParent(&hidden);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(Take(), (Calls_{"Child.OnDisable"}));
    child.SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(Take(), (Calls_{"Child.OnEnable"}));
}
