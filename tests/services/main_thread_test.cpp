// The main-thread hand-off and the real-time timers of the ad facade.
#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "engine/Threading.h"
#include "services/ServicesFixture.h"

using services_test::ServicesFixture;

namespace {

// Hands actions to the ad facade from the main thread and from others, then checks in which frame
// and order they run. Mark makes actions that write their label and frame into trace, OnThread
// makes a call from a foreign thread, and the table compares the whole trace after running time
// on. Later cases check the runner object, the retries started by regained network and by
// resuming, and eight threads posting at once. Much of the facade's state is static, so it is
// cleared with ResetProcessState where no fixture does it.
class HandOff : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        e->Frame(); // the runner's first frame
        // Frames are counted from here, so "@0" means during the act itself and "@1" the first
        // frame after it.
        base = e->time().frameCount;
    }
    // An action that records "<label>@<frames since the case began>".
    LevelPlayAds::Action Mark(std::string label) {
        // The label is copied because the action outlives this call; the fixture is held by
        // pointer and must still exist when the action runs.
        return [this, label] {
            trace.push_back(label + "@" + std::to_string(e->time().frameCount - base));
        };
    }
    static void OnThread(const std::function<void()>& f) {
        std::thread t(f);
        // Joining before returning means everything the thread hands over is queued before the
        // main thread goes on, so the frame numbers are repeatable.
        t.join();
    }

    std::uint64_t base = 0;
    std::vector<std::string> trace;
};

struct HandOffCase {
    const char* name;
    // Runs on the main thread before any time is run, and gets the running case so it can reach
    // its engine and trace.
    std::function<void(HandOff&)> act;
    double runSeconds;
    std::vector<std::string> expected;
};

std::string CaseName(const ::testing::TestParamInfo<HandOffCase>& info) {
    return info.param.name;
}

// The case's name is how a failing row reads in the log.
void PrintTo(const HandOffCase& c, std::ostream* os) {
    *os << c.name;
}

class HandOffCases : public HandOff, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOffCases, RunsWhereAndWhenExpected) {
    const HandOffCase& c = GetParam();
    c.act(*this);
    RunFor(c.runSeconds);
    // The whole trace is compared, so an action that is lost, repeated or out of order fails as
    // surely as a late one.
    EXPECT_EQ(trace, c.expected) << log.Dump();
}

// At 60 frames a second, 1.5 s ends at frame 90 and 0.5 s at frame 30. A delay asked for on
// another thread starts only when the next frame's drain takes it over, so it ends one frame
// later: 0.5 s at frame 31, and a zero delay at frame 2 instead of 1.
const HandOffCase kCases[] = {
    {"RunAfterZeroOnTheMainThreadRunsNextFrame",
     [](HandOff& t) {
         LevelPlayAds::RunAfter(0, t.Mark("a"));
         EXPECT_TRUE(t.trace.empty()) << "not at once";
     },
     0.1,
     {"a@1"}},
    {"RunAfterZeroFromAnotherThreadRunsAFrameAfterTheDrainThatTookIt",
     [](HandOff& t) { HandOff::OnThread([&] { LevelPlayAds::RunAfter(0, t.Mark("a")); }); },
     0.1,
     {"a@2"}},
    {"PostOnTheMainThreadWaitsForTheNextDrain",
     [](HandOff& t) {
         LevelPlayAds::PostToMainThread(t.Mark("a"));
         EXPECT_TRUE(t.trace.empty()) << "not at once";
     },
     0.1,
     {"a@1"}},
    {"RunOnMainThreadOnTheMainThreadRunsAtOnce",
     [](HandOff& t) { LevelPlayAds::RunOnMainThread(t.Mark("a")); },
     0.1,
     {"a@0"}},
    {"RunOnMainThreadFromAnotherThreadIsPosted",
     [](HandOff& t) { HandOff::OnThread([&] { LevelPlayAds::RunOnMainThread(t.Mark("a")); }); },
     0.1,
     {"a@1"}},
    {"PostedActionsRunInOrderAndOnePostedByAnActionRunsInTheSameDrain",
     [](HandOff& t) {
         HandOff::OnThread([&] {
             LevelPlayAds::PostToMainThread(t.Mark("a"));
             // The queue holds a, b and c when the drain starts. While b runs it adds d behind c,
             // and d still runs in frame 1, so the drain goes on until the queue is empty and does
             // not stop at its starting length.
             LevelPlayAds::PostToMainThread([&t] {
                 t.Mark("b")();
                 LevelPlayAds::PostToMainThread(t.Mark("d"));
             });
             LevelPlayAds::PostToMainThread(t.Mark("c"));
         });
     },
     0.1,
     {"a@1", "b@1", "c@1", "d@1"}},
    {"FailingAndEmptyActionsAreReportedAndTheNextStillRunsInTheSameFrame",
     [](HandOff& t) {
         // Each action's exception is caught on its own, including the one thrown by calling an
         // empty function, or b would not run in this frame.
         LevelPlayAds::PostToMainThread([] { throw std::runtime_error("boom"); });
         LevelPlayAds::PostToMainThread(LevelPlayAds::Action{});
         LevelPlayAds::PostToMainThread(t.Mark("b"));
     },
     0.1,
     {"b@1"}},
    {"RealTimeDelayRunsAtTimeScaleZero",
     [](HandOff& t) {
         // Game time stands still from here, so the delay can end at frame 90 only if it counts
         // real time.
         engine::Time::SetTimeScale(0);
         LevelPlayAds::RunAfter(1.5f, t.Mark("a"));
     },
     2.0,
     {"a@90"}},
    {"DelayStartedInOneSceneRunsAfterASceneChange",
     [](HandOff& t) {
         ASSERT_TRUE(t.e->LoadSceneNow("tests/refs"));
         // The delay starts in the first scene and the change comes afterwards. Ending at frame 60
         // shows that the timer neither stops nor starts again with the new scene.
         LevelPlayAds::RunAfter(1.0f, t.Mark("a"));
         t.e->LoadScene("tests/other");
     },
     1.5,
     {"a@60"}},
    {"DelayFromAnotherThreadCountsFromTheHandOff",
     [](HandOff& t) { HandOff::OnThread([&] { LevelPlayAds::RunAfter(0.5f, t.Mark("a")); }); },
     1.0,
     {"a@31"}},
    {"FailingDelayedActionEndsOnlyItsOwnTask",
     [](HandOff& t) {
         LevelPlayAds::RunAfter(0, [] { throw std::runtime_error("late boom"); });
         LevelPlayAds::RunAfter(0, t.Mark("b"));
     },
     0.1,
     {"b@1"}},
    {"ADestroyedRunnerLosesItsTasksAndTheNextDelayMakesANewOne",
     [](HandOff& t) {
         LevelPlayAds::RunAfter(0.5f, t.Mark("lost"));
         // The first delay goes with the object that was running it. The next call must notice
         // that the runner is gone and make another, or "new" would be lost too.
         t.e->Destroy(t.e->Find(LevelPlayAds::kRunnerObjectName));
         LevelPlayAds::RunAfter(0.5f, t.Mark("new"));
     },
     1.0,
     {"new@30"}},
};

INSTANTIATE_TEST_SUITE_P(MainThreadHandOff, HandOffCases, ::testing::ValuesIn(kCases), CaseName);

} // namespace

TEST_F(HandOff, FailingActionsAreReportedWithTheirType) {
    LevelPlayAds::PostToMainThread([] { throw std::runtime_error("boom"); });
    LevelPlayAds::PostToMainThread(LevelPlayAds::Action{});
    e->Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: main thread action std::runtime_error: boom"))
        << log.Dump();
    // Only the type is checked, as the text of this exception differs between standard libraries.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: main thread action std::bad_function_call"))
        << log.Dump();
}

TEST_F(HandOff, OneRunnerKeptAcrossScenesAndEveryThreadIsMainUntilOneIsRecorded) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    e->LoadScene("tests/other");
    e->Frame();
    std::size_t runners = 0;
    // Looks through all objects, since Find would return one runner and not reveal a second.
    for (engine::GameObject* o : e->AllObjects()) {
        runners += o->name() == LevelPlayAds::kRunnerObjectName ? 1 : 0;
    }
    EXPECT_EQ(runners, 1u);
    EXPECT_TRUE(LevelPlayAds::IsMainThread());
    // Starts as the opposite of the expected answer, so the check cannot pass unless the thread
    // really wrote it.
    bool offMain = true;
    std::thread([&] { offMain = LevelPlayAds::IsMainThread(); }).join();
    EXPECT_FALSE(offMain);

    // With no main thread recorded, the same question from a foreign thread now gets the answer
    // true.
    LevelPlayAds::ResetProcessState(); // no main thread recorded
    std::thread([&] { offMain = LevelPlayAds::IsMainThread(); }).join();
    EXPECT_TRUE(offMain);
}

// ---- Reachability and resume: the hooks start early attempts of the ad SDK.

namespace {
class RunnerHooks : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Consent resolved, the ad SDK failing every attempt at once: the
        // facade waits in its back-off, where an early attempt shows.
        ads().SetDefaultInit(
            sdk::InitScript{sdk::Outcome::Fail, sdk::Delivery::CallerThread, 0, std::nullopt});
        LevelPlayConsent::OnFormFinished(std::nullopt);
        LevelPlayAds::Initialize("key");
        // The scripted failure arrives on the calling thread, so the first attempt is already over
        // when Initialize returns. The totals below include it.
        ASSERT_EQ(ads().initCalls(), 1);
    }
    // Counts log entries by the reason in brackets, which tells an early attempt from an ordinary
    // retry.
    std::size_t Attempts(const char* reason) { return log.Count(std::string("(") + reason + ")"); }
};
} // namespace

TEST_F(RunnerHooks, NetworkRegainedRetriesOnceOnTheFirstPollAfterItReturns) {
    RunUntil(2);
    SetOnline(false);
    // The network must be seen as lost before its return can count as regained, so the offline
    // stretch is long enough to be polled.
    RunUntil(12.5);
    SetOnline(true);
    RunUntil(13.6);
    EXPECT_EQ(Attempts("connectivity regained"), 1u) << log.Dump();
    EXPECT_EQ(ads().initCalls(), 2);
    // Runs on well past the early attempt: the first attempt's own retry would show as a third
    // call if it were still pending.
    RunUntil(40);
    EXPECT_EQ(Attempts("connectivity regained"), 1u);
    EXPECT_EQ(ads().initCalls(), 2) << "the back-off retry of the first attempt was superseded";
}

TEST_F(RunnerHooks, ANetworkReachableFromTheStartNeverCallsTheHooks) {
    // The count of 1 shows that the first back-off is still running at this point, so a second
    // call could only have come from a hook.
    RunUntil(29);
    EXPECT_EQ(Attempts("connectivity regained"), 0u);
    EXPECT_EQ(ads().initCalls(), 1);
}

TEST_F(RunnerHooks, EveryResumeCallsTheHooksAndAPauseNothing) {
    RunUntil(11);
    device().SetPaused(true);
    e->Frame();
    EXPECT_EQ(ads().initCalls(), 1) << "pausing does nothing";
    device().SetPaused(false);
    // Checked without a frame in between: the resume hook runs inside SetPaused.
    EXPECT_EQ(Attempts("app resumed"), 1u);
    RunUntil(22);
    device().SetPaused(true);
    device().SetPaused(false);
    EXPECT_EQ(Attempts("app resumed"), 2u) << log.Dump();
    // The first attempt plus one for each of the two resumes.
    EXPECT_EQ(ads().initCalls(), 3);
}

// ---- Eight foreign threads posting while the main thread drains.

TEST(MainThreadHandOffThreaded, EightThreadsPostWhileTheMainThreadDrains) {
    // There is no fixture here, so the case registers the components, builds the engine and runs
    // the start hooks itself, before any thread can post.
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    e->RunProcessStartHooks();
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    const std::int32_t mainId = engine::CurrentThreadId();

    std::vector<std::vector<int>> seen(kThreads); // touched on the main thread only
    std::atomic<int> ran{0};
    std::atomic<int> offMain{0};
    // Holds the threads back until all exist, so that they post at the same time and not one after
    // another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes it; the rest is taken by reference
        // and lives until the threads are joined.
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kEach; ++i) {
                auto action = [&, t, i] {
                    if (engine::CurrentThreadId() != mainId || !LevelPlayAds::IsMainThread()) {
                        offMain.fetch_add(1);
                    }
                    seen[static_cast<std::size_t>(t)].push_back(i);
                    ran.fetch_add(1);
                };
                switch (i % 3) {
                case 0:
                    LevelPlayAds::PostToMainThread(action);
                    break;
                case 1:
                    // From these threads this posts too, so its actions share one ascending order
                    // with those of the first branch.
                    LevelPlayAds::RunOnMainThread(action);
                    break;
                default:
                    // Delayed ones run a frame after their hand-off: in order
                    // among themselves, not with the posted ones.
                    LevelPlayAds::RunAfter(0, [&, t, i] {
                        if (engine::CurrentThreadId() != mainId) {
                            offMain.fetch_add(1);
                        }
                        // Stored as a negative number to mark it as delayed. This branch gets i =
                        // 2, 5, 8 and so on, never 0, so the sign is always enough to tell the two
                        // kinds apart.
                        seen[static_cast<std::size_t>(t)].push_back(-i);
                        ran.fetch_add(1);
                    });
                    break;
                }
            }
        });
    }
    go.store(true);
    // The frame limit makes a lost action end in a failed check instead of an endless loop.
    for (int frame = 0; frame < 100000 && ran.load() < kThreads * kEach; ++frame) {
        e->Frame();
    }
    for (auto& th : threads) {
        th.join();
    }
    // A few more frames give an action that wrongly runs twice the chance to spoil the total.
    e->RunFrames(3);
    EXPECT_EQ(ran.load(), kThreads * kEach);
    EXPECT_EQ(offMain.load(), 0);
    for (const auto& s : seen) {
        std::vector<int> posted, delayed;
        for (int v : s) {
            (v >= 0 ? posted : delayed).push_back(v);
        }
        // For one thread the posted numbers run 0, 1, 3, 4 and so on. The delayed ones run -2, -5,
        // -8, which falls, so the next line checks them from the back.
        EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end()));
        EXPECT_TRUE(std::is_sorted(delayed.rbegin(), delayed.rend()));
        // Each thread hands over 167 + 167 + 166 actions by the three routes, 500 in all.
        EXPECT_EQ(s.size(), static_cast<std::size_t>(kEach));
    }
    e.reset();
    // Cleared once the engine is gone, so that the next test does not inherit the recorded main
    // thread.
    LevelPlayAds::ResetProcessState();
}
