/*
 * Checks when coroutine tasks start, resume and end by running a test engine one frame at a time.
 * Component coroutines append words to a trace or shared log, the test advances the engine, and
 * the recorded length or order shows how far each task got. The fixture runs one frame before
 * handing over, so expected frame numbers count from frame 1. The later tests put a probe system
 * and a component on one common log, which exposes the order of fixed updates, simulation, resumed
 * tasks and updates within a single frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/TestEngine.h"

using namespace engine;

namespace {
struct Worker : Component {
    // Waits adds one entry when its body first runs and one after its wait, so size 1 means still
    // waiting and size 2 means finished.
    std::vector<std::string> trace;
    bool flag = false;

    // Calling this only creates the task. Nothing is traced until StartCoroutine runs the body,
    // which then goes straight to its first co_await.
    Task Waits(WaitKind kind, double seconds) {
        trace.push_back("begin");
        switch (kind) {
        case WaitKind::GameSeconds:
            co_await WaitForSeconds(seconds);
            break;
        case WaitKind::RealSeconds:
            co_await WaitForSecondsRealtime(seconds);
            break;
        case WaitKind::Until:
            co_await WaitUntil([this] { return flag; });
            break;
        // WaitKind::Frame lands here, and seconds is ignored.
        default:
            co_await NextFrame();
            break;
        }
        // The frame count is read after resumption, so the entry names the frame in which the wait
        // ended.
        trace.push_back("end@" + std::to_string(engine().time().frameCount));
    }
    // The wait comes first so that the exception leaves the body while a frame is running, not
    // inside the StartCoroutine call.
    Task Throws() {
        co_await NextFrame();
        throw std::logic_error("bad step");
    }
    // This never returns by itself. A growing trace shows it is still being resumed, and a
    // constant one shows that it was ended from outside.
    Task Forever() {
        for (;;) {
            trace.push_back("tick");
            co_await NextFrame();
        }
    }
};
} // namespace

class TaskTest : public ::testing::Test {
public:
    void SetUp() override {
        e = testing_support::MakeEngine();
        w = &e->CreateObject("W").AddComponent<Worker>();
        e->Frame(1.0f / 60); // frame 1
    }
    std::unique_ptr<Engine> e;
    // Points at a component owned by e, so whoever replaces e must fetch w again.
    Worker* w = nullptr;
};

TEST_F(TaskTest, WaitsEndOnTheRightFrameTable) {
    struct Case {
        const char* what;
        WaitKind kind;
        double seconds;
        float timeScale;
        // For example, 0.5 s is 30 frames, so a wait begun in frame 1 ends in frame 31. At half
        // speed each frame adds only half as much game time, which takes 60 frames and ends in
        // frame 61.
        std::uint64_t endFrame; // frames at 1/60 s; started during frame 1
    };
    const Case cases[] = {
        {"zero game wait ends on the next frame", WaitKind::GameSeconds, 0, 1, 2},
        {"one frame", WaitKind::Frame, 0, 1, 2},
        {"0.5 s of game time", WaitKind::GameSeconds, 0.5, 1, 31},
        {"0.5 s of real time", WaitKind::RealSeconds, 0.5, 1, 31},
        {"real time runs at time scale 0", WaitKind::RealSeconds, 0.5, 0, 31},
        {"game time at half speed", WaitKind::GameSeconds, 0.5, 0.5f, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row restarts the frame count, which the absolute endFrame values
        // depend on.
        e = testing_support::MakeEngine();
        w = &e->CreateObject("W").AddComponent<Worker>();
        e->Frame(1.0f / 60);
        // Set before the task starts, so the whole wait runs under the row's scale.
        Time::SetTimeScale(c.timeScale);
        w->StartCoroutine(w->Waits(c.kind, c.seconds));
        ASSERT_EQ(w->trace, std::vector<std::string>{"begin"}); // ran to its first wait at once
        // The limit of 120 frames keeps a wait that never ends from hanging the test. The slowest
        // row needs 60.
        for (int i = 0; i < 120 && w->trace.size() < 2; ++i) {
            e->Frame(1.0f / 60);
        }
        // Must be fatal, because the next line indexes the second entry.
        ASSERT_EQ(w->trace.size(), 2u);
        EXPECT_EQ(w->trace[1], "end@" + std::to_string(c.endFrame));
    }
}

TEST_F(TaskTest, GameWaitIsFrozenWhilePaused) {
    Time::SetTimeScale(0);
    w->StartCoroutine(w->Waits(WaitKind::GameSeconds, 0.1));
    // Five seconds is far longer than the 0.1 s wait, so a wait that counted real time would have
    // finished here.
    e->RunFor(5);
    EXPECT_EQ(w->trace.size(), 1u);
    Time::SetTimeScale(1);
    e->RunFor(0.2);
    EXPECT_EQ(w->trace.size(), 2u);
}

TEST_F(TaskTest, WaitUntilChecksEveryFrame) {
    w->StartCoroutine(w->Waits(WaitKind::Until, 0));
    e->RunFrames(3);
    EXPECT_EQ(w->trace.size(), 1u);
    // Set between frames, so the very next frame has to evaluate the condition again and finish
    // the task.
    w->flag = true;
    e->Frame();
    EXPECT_EQ(w->trace.size(), 2u);
}

TEST_F(TaskTest, PreparedTaskRunsOnlyWhenStartedAndCanBeStopped) {
    // Holding an unstarted task across five frames shows that neither creating it nor running the
    // engine executes its body.
    Task prepared = w->Waits(WaitKind::GameSeconds, 1);
    e->RunFrames(5);
    EXPECT_TRUE(w->trace.empty());
    // The task is moved in, so from here on the returned TaskRef is the way to query or stop it.
    const TaskRef ref = w->StartCoroutine(std::move(prepared));
    EXPECT_EQ(w->trace.size(), 1u);
    EXPECT_TRUE(w->IsRunning(ref));
    w->StopCoroutine(ref);
    EXPECT_FALSE(w->IsRunning(ref));
    // Runs past the 1 s wait, so a task that had survived the stop would have added its end entry.
    e->RunFor(2);
    EXPECT_EQ(w->trace.size(), 1u);
}

TEST_F(TaskTest, TasksEndSilentlyWithTheirOwner) {
    LogCapture log;
    const TaskRef a = w->StartCoroutine(w->Forever());
    e->RunFrames(2);
    w->gameObject().SetActive(false); // deactivation ends it
    EXPECT_FALSE(w->IsRunning(a));
    // Reactivating the object must not revive the ended task, so the count taken here has to stay
    // the same.
    const auto ticks = w->trace.size();
    w->gameObject().SetActive(true);
    e->RunFrames(2);
    EXPECT_EQ(w->trace.size(), ticks);

    // Disabling the component alone does not stop its tasks.
    const TaskRef b = w->StartCoroutine(w->Forever());
    w->SetEnabled(false);
    e->RunFrames(2);
    EXPECT_TRUE(w->IsRunning(b));
    e->Destroy(&w->gameObject());
    e->Frame();
    // Asked of the engine and not of w, because w went with the destroyed object.
    EXPECT_FALSE(e->TaskRunning(b));
    e->RunFrames(2);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u);
}

TEST_F(TaskTest, InactiveObjectCannotStartATask) {
    LogCapture log;
    w->gameObject().SetActive(false);
    // A refused start gives an invalid reference and a warning, and the body does not even reach
    // its first tick.
    const TaskRef r = w->StartCoroutine(w->Forever());
    EXPECT_FALSE(r.valid());
    EXPECT_TRUE(w->trace.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(TaskTest, AFailingTaskIsLoggedAndEnds) {
    LogCapture log;
    const TaskRef r = w->StartCoroutine(w->Throws());
    // The first resumption throws. The log line must carry both the exception type and its
    // message, and the task must no longer count as running.
    e->RunFrames(2);
    EXPECT_FALSE(w->IsRunning(r));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "std::logic_error: bad step")) << log.Dump();
}

TEST_F(TaskTest, ATaskMayStopItselfAndStartOthers) {
    struct Self : Component {
        TaskRef me;
        int after = 0;
        int child = 0;
        Task Child() {
            ++child;
            co_await NextFrame();
            ++child;
        }
        Task Run() {
            co_await NextFrame();
            // Child runs to its first wait at once, making child 1. Stopping the current task does
            // not end Child, which resumes later and makes it 2, while Run never gets past its
            // next wait and after stays 0.
            StartCoroutine(Child());
            StopCoroutine(me);
            co_await NextFrame();
            ++after;
        }
    };
    Self& s = e->CreateObject("S").AddComponent<Self>();
    // The reference is assigned only once Run has suspended for the first time. Run's opening
    // NextFrame is therefore needed before it reads me.
    s.me = s.StartCoroutine(s.Run());
    e->RunFrames(4);
    EXPECT_EQ(s.after, 0);
    EXPECT_EQ(s.child, 2);
}

namespace {
using Log_ = std::vector<std::string>;
// Stands in for the physics simulation: runs in each physics step after
// every FixedUpdate.
struct SimulationProbe : EngineSystem {
    // Has to be set before the first physics step, because FixedStep writes through it without a
    // check.
    Log_* log = nullptr;
    std::function<void()> once; // run inside the next step (a contact call)
    void FixedStep(float) override {
        log->push_back("Simulate");
        if (once) {
            // The callback is moved out and the member cleared before the call, so it runs once
            // and could set a new callback without it being wiped afterwards.
            auto f = std::move(once);
            once = nullptr;
            f();
        }
    }
};
struct StepWaiter : Component {
    Log_* log = nullptr;
    bool startInFixedUpdate = false;
    int steps = 1;
    void FixedUpdate() override {
        log->push_back("FixedUpdate");
        if (startInFixedUpdate) {
            // Cleared before starting, so later fixed updates do not start a second task.
            startInFixedUpdate = false;
            StartCoroutine(AfterSteps());
        }
    }
    void Update() override { log->push_back("Update"); }
    Task AfterSteps() {
        for (int i = 0; i < steps; ++i) {
            co_await WaitForFixedUpdate();
            // Inside a physics step the delta time equals the fixed one. A resumption at any other
            // point of the frame would log "Resumed?" and fail the comparison.
            log->push_back(Time::deltaTime() == Time::fixedDeltaTime() ? "Resumed" : "Resumed?");
        }
    }
};
} // namespace

TEST(WaitForFixedUpdate, ResumesAfterTheNextPhysicsStepTable) {
    struct Case {
        const char* what;
        // Sets the wait going; `frame` is the delta of the frame that follows.
        std::function<void(StepWaiter&, SimulationProbe&)> start;
        // In this table a frame of 0.02 s contains one physics step and a frame of 0.04 s contains
        // two.
        float frame;
        float timeScale;
        Log_ expected;
    };
    const Case cases[] = {
        {"begun between frames: after the next frame's first step",
         [](StepWaiter& w, SimulationProbe&) { w.StartCoroutine(w.AfterSteps()); },
         0.02f,
         1,
         {"FixedUpdate", "Simulate", "Resumed", "Update"}},
        {"begun in FixedUpdate: after that step's simulation",
         [](StepWaiter& w, SimulationProbe&) { w.startInFixedUpdate = true; },
         0.02f,
         1,
         {"FixedUpdate", "Simulate", "Resumed", "Update"}},
        {"begun in a contact call: after the following step",
         [](StepWaiter& w, SimulationProbe& sim) {
             // The wait begins while the first step is already simulating, so that step does not
             // count and the task resumes after the second. Capturing w by reference works because
             // the call happens inside the row's own Frame.
             sim.once = [&w] { w.StartCoroutine(w.AfterSteps()); };
         },
         0.04f,
         1,
         {"FixedUpdate", "Simulate", "FixedUpdate", "Simulate", "Resumed", "Update"}},
        {"waiting again: once per step, two in a long frame",
         [](StepWaiter& w, SimulationProbe&) {
             w.steps = 2;
             w.StartCoroutine(w.AfterSteps());
         },
         0.04f,
         1,
         {"FixedUpdate", "Simulate", "Resumed", "FixedUpdate", "Simulate", "Resumed", "Update"}},
        {"no step at time scale 0: it waits",
         [](StepWaiter& w, SimulationProbe&) { w.StartCoroutine(w.AfterSteps()); },
         0.02f,
         0,
         {"Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = testing_support::MakeEngine();
        Log_ log;
        auto& sim = e->AddSystem(std::make_unique<SimulationProbe>());
        sim.log = &log;
        StepWaiter& w = e->CreateObject("W").AddComponent<StepWaiter>();
        w.log = &log;
        e->Frame(0); // Start, no physics step
        // Drops the entries of the set-up frame, so the comparison covers only the frame under
        // test.
        log.clear();
        c.start(w, sim);
        Time::SetTimeScale(c.timeScale);
        e->Frame(c.frame);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(WaitForFixedUpdate, EndsSilentlyWithItsObject) {
    auto e = testing_support::MakeEngine();
    Log_ log;
    StepWaiter& w = e->CreateObject("W").AddComponent<StepWaiter>();
    w.log = &log;
    e->Frame(0);
    log.clear();
    const TaskRef r = w.StartCoroutine(w.AfterSteps());
    // The object goes inactive before any step could resume the task, so the log must stay empty:
    // no resumption, and no update calls either.
    w.gameObject().SetActive(false);
    e->Frame(0.02f);
    EXPECT_FALSE(e->TaskRunning(r));
    EXPECT_TRUE(log.empty());
}
