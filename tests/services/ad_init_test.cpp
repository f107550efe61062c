// The ad SDK's initialisation: consent first, do-not-sell before the first
// attempt, back-off, watchdog, early retries and the analytics events.
#include <cmath>
#include <stdexcept>
#include <thread>

#include "services/ServicesFixture.h"
#include "services/ads/AdsAccount.h"

using services_test::Param;
using services_test::ServicesFixture;

namespace {

using sdk::Delivery;
using sdk::InitScript;
using sdk::Outcome;

// The failure is delivered inside the Init call, so the attempt is already over when Init returns
// and the back-off counts from the moment of the attempt.
InitScript FailAtOnce(int code = 508) {
    return InitScript{Outcome::Fail, Delivery::CallerThread, 0, sdk::AdError{code, "no fill"}};
}
// Init returns normally and no notification follows, so only the watchdog can end such an attempt.
InitScript Silent() {
    return InitScript{Outcome::Silent, Delivery::CallerThread, 0, std::nullopt};
}
// An answer on the main thread `after` seconds later.
InitScript SucceedAfter(double after) {
    return InitScript{Outcome::Complete, Delivery::MainThreadNextFrame, after, std::nullopt};
}
// With more than 60 s the answer comes after the watchdog has given up on its attempt. The code
// differs from the default of FailAtOnce.
InitScript FailAfter(double after) {
    return InitScript{Outcome::Fail, Delivery::MainThreadNextFrame, after,
                      sdk::AdError{509, "late"}};
}

class AdInit : public ServicesFixture {
public:
    // The base class leaves analytics marked as not ready, and events are skipped in that state.
    // It is therefore switched on after the base set-up, not before.
    void SetUp() override {
        ServicesFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    void ResolveConsent() { LevelPlayConsent::OnFormFinished(std::nullopt); }
    // Consent comes first, so nothing holds Initialize back and the first attempt is made before
    // this returns. Tests can look at the SDK's calls without running a frame.
    void Start() {
        ResolveConsent();
        LevelPlayAds::Initialize("key");
    }
    // Runs to `t`, noting the (whole-second) times of the SDK's Init calls.
    void RunNotingAttempts(double t) {
        // Called right after Start, this notes the attempt made there at time 0. Called later, it
        // notes the current time in place of the real one, so the first entry is then only a
        // placeholder for the attempts already made.
        int seen = ads().initCalls();
        if (attemptTimes.empty() && seen > 0) {
            // Rounded because the clock advances in frames and an attempt falls slightly beside
            // the whole second.
            attemptTimes.push_back(std::lround(now()));
        }
        while (now() < t - 1e-9) {
            e->Frame();
            // A loop and not a single check, so that several Init calls within one frame would
            // each get an entry.
            for (; seen < ads().initCalls(); ++seen) {
                attemptTimes.push_back(std::lround(now()));
            }
        }
    }
    std::vector<sdk::LoggedEvent> Events(const std::string& name) {
        std::vector<sdk::LoggedEvent> out;
        for (const auto& ev : analytics().events()) {
            if (ev.name == name) {
                out.push_back(ev);
            }
        }
        return out;
    }
    // A missing parameter gives -999, which the comparisons in these tests then report. One of
    // another type makes std::get throw, and that fails the test as well.
    std::int64_t IntParam(const sdk::LoggedEvent& ev, const std::string& name) {
        const sdk::AnalyticsParameter* p = Param(ev, name);
        return p != nullptr ? std::get<std::int64_t>(p->value) : -999;
    }

    std::vector<long> attemptTimes;
};

} // namespace

TEST_F(AdInit, StartsOnceAndOnlyAfterConsentWithDoNotSellFirst) {
    settings().SetInt(LevelPlayConsent::AppSwitchKey, 0);
    LevelPlayAds::Initialize("key");
    // The second call comes from another thread, with another key, while the first still waits for
    // consent. Neither may reach the SDK yet, and the key that is used in the end is that of the
    // first call.
    std::thread([] { LevelPlayAds::Initialize("other"); }).join(); // the start-up gate's call
    RunFor(1);
    EXPECT_TRUE(ads().calls().empty()) << "nothing before consent is resolved";
    EXPECT_TRUE(LevelPlayAds::GetInitStatus().started);

    // Resolving consent releases the waiting start inside this very call: the checks below run
    // without a frame in between. The two privacy settings must come before Init.
    ResolveConsent();
    EXPECT_EQ(ads().calls(),
              (std::vector<std::string>{"SetConsent(false)", "SetDoNotSell(true)", "Init"}));
    EXPECT_EQ(ads().appKeys(), std::vector<std::string>{"key"});
    // A further call after the first attempt must not lead to a second one.
    LevelPlayAds::Initialize("key");
    RunFor(1);
    EXPECT_EQ(ads().initCalls(), 1);
}

namespace {
// An empty `stored` means the setting is absent, an empty `switchedInThisRun` that the app did not
// call SetDoNotSell. An empty expectation means that the SDK must not receive a do-not-sell value
// at all.
struct DoNotSellCase {
    const char* name;
    std::optional<int> stored; // "GDPR_PersonalAds"
    std::optional<bool> switchedInThisRun;
    std::optional<bool> expectedAtFirstAttempt;
};
// The case's name is how a failing row reads in the log.
void PrintTo(const DoNotSellCase& c, std::ostream* os) {
    *os << c.name;
}

class DoNotSellBeforeInit : public AdInit, public ::testing::WithParamInterface<DoNotSellCase> {};
} // namespace

TEST_P(DoNotSellBeforeInit, ComesFromTheStoredSwitchUnlessSetInThisRun) {
    const DoNotSellCase& c = GetParam();
    if (c.stored) {
        settings().SetInt(LevelPlayConsent::AppSwitchKey, *c.stored);
    }
    if (c.switchedInThisRun) {
        LevelPlayAds::SetDoNotSell(*c.switchedInThisRun);
    }
    // Switching in this run may already have led to SDK calls. Those are cut off below, so only
    // what Start causes is compared.
    const std::size_t before = ads().calls().size();
    Start();
    std::vector<std::string> calls = ads().calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<long>(before));
    std::vector<std::string> expected = {"SetConsent(false)"};
    if (c.expectedAtFirstAttempt) {
        expected.push_back(*c.expectedAtFirstAttempt ? "SetDoNotSell(true)"
                                                     : "SetDoNotSell(false)");
    }
    expected.push_back("Init");
    EXPECT_EQ(calls, expected);
    // The reported status must agree with what the SDK was told, including staying empty when
    // there was nothing to tell.
    EXPECT_EQ(LevelPlayAds::GetInitStatus().doNotSell, c.expectedAtFirstAttempt);
}

// The stored number has the opposite sense of do-not-sell: 1 gives false, while 0 and also 2 give
// true. In the last row the stored 0 would give true, but the switch made in this run wins with
// false. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    AdInit, DoNotSellBeforeInit,
    ::testing::Values(DoNotSellCase{"StoredOff", 0, std::nullopt, true},
                      DoNotSellCase{"StoredOn", 1, std::nullopt, false},
                      DoNotSellCase{"StoredOtherValue", 2, std::nullopt, true},
                      DoNotSellCase{"Absent", std::nullopt, std::nullopt, std::nullopt},
                      DoNotSellCase{"SwitchedOnInThisRunOverStoredOff", 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdInit, FailuresBackOffThirtyThenSixtySecondsAndReportTheFirstOnly) {
    ads().SetDefaultInit(FailAtOnce(508));
    Start();
    RunNotingAttempts(200);
    // The waits are 30 s, then 60 s, and they stay at 60 s: 0, 30, 90, 150. The next attempt would
    // be at 210, after the run ends.
    EXPECT_EQ(attemptTimes, (std::vector<long>{0, 30, 90, 150}));
    const auto failed = Events("lp_init_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(IntParam(failed[0], "code"), 508);
    EXPECT_EQ(IntParam(failed[0], "attempt"), 1);
    // The log gets a line for each of the four failures, while analytics heard of the first alone.
    EXPECT_EQ(log.Count("LevelPlayAds: init failed 508 no fill"), 4u);
}

TEST_F(AdInit, ASilentSdkIsAbandonedByTheWatchdog) {
    ads().SetDefaultInit(Silent());
    Start();
    RunNotingAttempts(340);
    // 60 s watchdog + 30 s, then 60 s watchdog + 60 s back-off.
    EXPECT_EQ(attemptTimes, (std::vector<long>{0, 90, 210, 330}));
    // The watchdog fires at 60, 150 and 270. The attempt made at 330 would be given up at 390,
    // beyond the end of the run.
    EXPECT_EQ(log.Count("LevelPlayAds: init watchdog, no callback for 60 s"), 3u);
    EXPECT_TRUE(Events("lp_init_failed").empty()) << "a silence is not a reported failure";
}

TEST_F(AdInit, ALateSuccessReportsTheAttemptsTheTimeAndTheTrigger) {
    ads().ScriptInit(FailAtOnce());
    ads().ScriptInit(FailAtOnce());
    ads().ScriptInit(SucceedAfter(2));
    Start();
    RunNotingAttempts(95);
    EXPECT_EQ(attemptTimes, (std::vector<long>{0, 30, 90}));
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
    const auto ok = Events("lp_init_retry_ok");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(IntParam(ok[0], "attempts"), 3);
    // Counted from the first attempt at 0 to the answer: the third attempt starts at 90 and
    // succeeds 2 s later.
    EXPECT_EQ(IntParam(ok[0], "seconds_since_first_attempt"), 92);
    EXPECT_EQ(std::get<std::string>(Param(ok[0], "trigger")->value), "backoff");
    EXPECT_TRUE(log.Contains("LevelPlayAds: init success after 3 attempt(s)"));

    // Final: a later failure only warns, a later success is ignored.
    ads().FailNow(std::nullopt);
    ads().SucceedNow();
    // Longer than the longest back-off of 60 s, so a retry wrongly scheduled by the failure above
    // would show in the count.
    RunFor(200);
    EXPECT_EQ(ads().initCalls(), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LevelPlayAds: init failed ?"));
    EXPECT_EQ(Events("lp_init_retry_ok").size(), 1u);
}

TEST_F(AdInit, SuccessAtTheFirstAttemptLogsNoEvent) {
    ads().ScriptInit(SucceedAfter(1));
    Start();
    RunFor(2);
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
    EXPECT_TRUE(analytics().events().empty());
}

TEST_F(AdInit, TheNetworkBackStartsAnEarlyAttemptOnlyTenSecondsAfterTheLastOne) {
    ads().SetDefaultInit(FailAtOnce());
    Start();
    // The network has to be seen as lost before its return can count, so each switch is followed
    // by some seconds of frames.
    SetOnline(false);
    RunUntil(5);
    SetOnline(true); // 5 s after the attempt: too soon
    RunUntil(7);
    EXPECT_EQ(ads().initCalls(), 1);
    SetOnline(false);
    RunUntil(12);
    SetOnline(true);
    // The first attempt was at 0 but is noted here as 12, so only the second entry is a real time.
    // That early attempt fails too and the next wait is 60 s, which puts a third one past the end
    // of the run at 60.
    RunNotingAttempts(60);
    ASSERT_EQ(attemptTimes.size(), 2u) << "the 30 s retry no longer fires";
    EXPECT_GE(attemptTimes[1], 12); // the first poll after the network came back
    EXPECT_LE(attemptTimes[1], 13);
    EXPECT_EQ(LevelPlayAds::GetInitStatus().lastTrigger, "connectivity");
}

TEST_F(AdInit, AResumeWhileAnAttemptIsInFlightDoesNothing) {
    ads().SetDefaultInit(Silent());
    Start();
    // 20 s is more than the 10 s gap that holds back an early retry after a network loss, and less
    // than the watchdog's 60 s. What must stop the resume here is the attempt still in flight.
    RunUntil(20);
    device().SetPaused(true);
    device().SetPaused(false);
    RunUntil(21);
    EXPECT_EQ(ads().initCalls(), 1);
}

TEST_F(AdInit, AFailingInitCallWarnsAndBacksOff) {
    // An Init that throws brings no notification, so the exception itself has to count as the
    // failure. The retry follows after the same 30 s as for a reported one.
    ads().ScriptInit(InitScript{Outcome::Throw, Delivery::CallerThread, 0, std::nullopt});
    ads().ScriptInit(SucceedAfter(1));
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: Init exception ads stand-in: Init refused"));
    RunNotingAttempts(35);
    EXPECT_EQ(attemptTimes, (std::vector<long>{0, 30}));
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
}

// Failures that come after the watchdog gave up on their attempt, while no
// attempt is in flight, leave the scheduled retry alone, so the schedule
// keeps its pace and the SDK gets its chance.
TEST_F(AdInit, LateFailuresOfAbandonedAttemptsLeaveTheScheduleAlone) {
    // Each failure falls between the watchdog and the retry: the first attempt is given up at 60,
    // fails at 65, and the retry stays at 90. The second is given up at 150 and fails at 155, the
    // third at 270 and 275.
    ads().ScriptInit(FailAfter(65));
    ads().ScriptInit(FailAfter(65));
    ads().ScriptInit(FailAfter(65));
    ads().ScriptInit(SucceedAfter(65));
    Start();
    RunNotingAttempts(400);
    EXPECT_EQ(attemptTimes, (std::vector<long>{0, 90, 210, 330}));
    // This success, too, comes after the watchdog: the attempt of 330 is given up at 390 and
    // answers at 395. Unlike a late failure it is acted on, and it ends the retries.
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
    EXPECT_EQ(Events("lp_init_failed").size(), 1u);
    const auto ok = Events("lp_init_retry_ok");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(IntParam(ok[0], "attempts"), 4);
    EXPECT_EQ(IntParam(ok[0], "seconds_since_first_attempt"), 395);
}

// An attempt that never answers is not waited for once the watchdog has
// given up on it: the failures of the later attempts are theirs, so the
// back-off keeps its 60 s pace and the network coming back starts an
// attempt early.
TEST_F(AdInit, AnAttemptThatNeverAnswersDoesNotTakeTheLaterFailures) {
    ads().ScriptInit(Silent());
    ads().SetDefaultInit(FailAtOnce());
    Start();
    RunNotingAttempts(300);
    // The silent attempt ends at 60 and is retried after 30 s. From 90 on the failures are
    // immediate, so the steps are plain 60 s ones.
    EXPECT_EQ(attemptTimes, (std::vector<long>{0, 90, 150, 210, 270}));
    EXPECT_FALSE(log.Contains("the failure belongs to an abandoned attempt"));
}

TEST_F(AdInit, AfterAnAttemptThatNeverAnswersTheNetworkBackStillRetriesEarly) {
    ads().ScriptInit(Silent());
    ads().SetDefaultInit(FailAtOnce());
    Start();
    RunUntil(95); // the second attempt (at 90) has failed
    SetOnline(false);
    RunUntil(101);
    SetOnline(true); // 11 s after the last attempt
    RunNotingAttempts(103);
    // Without the network's return the third attempt would come at 150, so a count of 3 by 103 can
    // only be the early one.
    EXPECT_EQ(ads().initCalls(), 3) << "an early attempt when the network returns";
    EXPECT_EQ(LevelPlayAds::GetInitStatus().lastTrigger, "connectivity");
}

// A late failure cannot be told from the answer of the attempt in flight;
// it is taken as that one's. The success of the attempt in flight that
// follows is still accepted, and nothing retries after it.
TEST_F(AdInit, ALateFailureOfAnAbandonedAttemptEndsTheAttemptInFlight) {
    ads().ScriptInit(FailAfter(100));   // abandoned at 60, answers at 100
    ads().ScriptInit(SucceedAfter(20)); // the retry at 90 answers at 110
    Start();
    RunUntil(105);
    // The failure due at 100 belongs to the attempt of 0 but ends the one started at 90, whose own
    // answer is still 10 s away.
    EXPECT_FALSE(LevelPlayAds::GetInitStatus().inFlight);
    RunUntil(111);
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
    // The failure at 100 would have led to a retry around 160. Running to 300 shows that the
    // success at 110 called it off.
    RunUntil(300);
    EXPECT_EQ(ads().initCalls(), 2);
}

TEST_F(AdInit, FailingPrivacyCallsWarnAndTheFlowGoesOn) {
    ads().SetPrivacyCallsThrow(true);
    ads().ScriptInit(SucceedAfter(1));
    // The stored 1 alone would mean false. The switch set to true in this run is the one that must
    // survive, although the SDK refuses to take it.
    settings().SetInt(LevelPlayConsent::AppSwitchKey, 1);
    LevelPlayAds::SetDoNotSell(true);
    Start();
    RunFor(2);
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
    EXPECT_EQ(LevelPlayAds::GetInitStatus().doNotSell, true) << "kept although the SDK failed";
    for (const char* w : {"LevelPlayAds: SetCCPA ads stand-in: privacy settings unavailable",
                          "LevelPlayAds: SetConsent ads stand-in: privacy settings unavailable",
                          "LevelPlayAds: applying do_not_sell ads stand-in: privacy settings "
                          "unavailable"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, w)) << w << "\n" << log.Dump();
    }
}

TEST_F(AdInit, UnconfiguredAdUnitsDisableAdsWithOneError) {
    settings().SetString(AdsAccount::kRewardedSetting, "TODO: rewarded unit");
    Start();
    // The second call must neither repeat the error nor get the flow started.
    LevelPlayAds::Initialize("key");
    RunFor(1);
    EXPECT_EQ(log.Count("LevelPlayAds: ad unit IDs are not configured (see LevelPlayAds TODO). "
                        "Ads are disabled."),
              1u);
    EXPECT_FALSE(LevelPlayAds::GetInitStatus().started);
    EXPECT_EQ(ads().initCalls(), 0);
}

TEST_F(AdInit, EventsAreSkippedWhileAnalyticsIsNotReadyAndAFailingSdkCallOnlyWarns) {
    firebase_init_kvt::SetAnalyticsReady(false);
    ads().SetDefaultInit(FailAtOnce());
    Start();
    EXPECT_TRUE(analytics().events().empty());

    // The facade and the consent state are static and outlive a start. Resetting both lets the
    // second Start run on the same engine as in a new process, with the failing default answer
    // still in place.
    LevelPlayAds::ResetProcessState();
    LevelPlayConsent::ResetProcessState();
    firebase_init_kvt::SetAnalyticsReady(true);
    analytics().SetCallsThrow(true);
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: lp_init_failed analytics stand-in: event refused"));
}

TEST_F(AdInit, AThrowingSubscriberOfTheSdkNotificationDoesNotStopTheFacade) {
    // The success is delivered inside Init on the calling thread, so an exception that was not
    // contained would come straight out of Start.
    ads().initSucceeded.Add([](const sdk::AdConfiguration&) { throw std::runtime_error("x"); });
    ads().ScriptInit(InitScript{Outcome::Complete, Delivery::CallerThread, 0, std::nullopt});
    Start();
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
}

// This test does without the fixture, so it runs the process start hooks itself and has to reset
// the static state itself at the end.
TEST(AdInitThreaded, NotificationsFromAForeignThreadAreHandledOnTheMainThread) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    e->RunProcessStartHooks();
    sdk::AdMediationStandIn& ads = sdk::SdkHost::Of(*e).adsStandIn();
    ads.ScriptInit(InitScript{Outcome::Fail, Delivery::ForeignThread, 0, sdk::AdError{1, "x"}});
    ads.ScriptInit(InitScript{Outcome::Complete, Delivery::ForeignThread, 0, std::nullopt});
    LevelPlayConsent::OnFormFinished(std::nullopt);
    std::thread([] { LevelPlayAds::Initialize("key"); }).join();
    // The answers come from real threads, whose timing has nothing to do with the engine's frame
    // clock, so the test keeps running frames until one is handled. The limit makes a lost answer
    // fail the test instead of hanging it.
    for (int i = 0; i < 100000 && !LevelPlayAds::IsInitialized(); ++i) {
        e->Frame();
        // True once the first failure has been handled on the main thread and no second call has
        // been made. The request is repeated on every frame in that state, since it has no effect
        // until a retry is allowed.
        if (LevelPlayAds::GetInitStatus().attempts == 1 &&
            !LevelPlayAds::GetInitStatus().inFlight && ads.initCalls() == 1) {
            LevelPlayAds::RetryInitNow("test"); // skips the 30 s wait once allowed
        }
    }
    EXPECT_TRUE(LevelPlayAds::IsInitialized());
    EXPECT_EQ(ads.initCalls(), 2);
    // The engine goes before the static state is reset, the same order as in the fixture's
    // TearDown.
    e.reset();
    LevelPlayAds::ResetProcessState();
    LevelPlayConsent::ResetProcessState();
}
