// Rewarded videos: one completion per show request whatever the SDK reports
// and when, availability changes, refused shows, and the load cycle.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "services/ads_fixture.h"

using services_test::AdsFixture;

namespace {

using sdk::AdNotice;
using sdk::ShowStep;

// Times count from the show call, and steps with equal times fall in the same frame. Optional
// parts are filled in by the two helpers below.
ShowStep Step(AdNotice notice, double at) {
    ShowStep s;
    s.notice = notice;
    s.atSeconds = at;
    return s;
}
// An empty error stands for a failure that the SDK reports without details; the facade then gives
// code -1 and an empty message.
ShowStep FailedStep(double at, std::optional<sdk::AdError> error) {
    ShowStep s = Step(AdNotice::DisplayFailed, at);
    s.error = std::move(error);
    return s;
}
// Covers three kinds of reward: with a placement name, with an empty one, and with no info object
// at all. The last two make the grant fall back to the placement that was requested.
ShowStep RewardNamed(double at, std::optional<std::string> name, bool withoutInfo = false) {
    ShowStep s = Step(AdNotice::Rewarded, at);
    s.placementName = std::move(name);
    s.withoutInfo = withoutInfo;
    return s;
}

class Rewarded : public AdsFixture {
public:
    // Shows for "Farm_Revive" and runs `seconds`, noting the moment the
    // pending request goes away as "Completed".
    void ShowAndRun(double seconds) {
        Mark();
        LevelPlayAds::ShowRewarded("Farm_Revive");
        // Read straight after the call, because a show that fails inside ShowRewarded() has no
        // pending request left for the frame check below to see going away.
        bool pending = LevelPlayAds::PendingReward().has_value();
        if (!pending) {
            Note("Completed");
        }
        // Compares each frame with the one before and notes only the change from pending to not
        // pending. It runs after the frame's events were recorded, so "Completed" follows a
        // "Closed" of the same time in the expected traces.
        RunMarkedUntil(seconds, [&] {
            const bool now = LevelPlayAds::PendingReward().has_value();
            if (pending && !now) {
                Note("Completed");
            }
            pending = now;
        });
    }
};

// ---- Exactly one completion per request

struct OrderCase {
    // Becomes the test name suffix, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<ShowStep> steps; // after the show call
    // The whole trace in order, with times in seconds since the show, rounded to a tenth. An extra
    // or missing event fails the case.
    std::vector<std::string> expected;
    // Every warning the case may log. The number of warnings is compared too, so an unlisted one
    // fails the case.
    std::vector<const char*> warnings;
};

// The case's name is how a failing row reads in the log.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class CompletionOrders : public Rewarded, public ::testing::WithParamInterface<OrderCase> {};

// Plays one script against a loaded ad and checks the events, the log and the state afterwards.
// 185 s also leaves room for the slowest reload: completed at 180 s by the watchdog, loaded again
// at 182 s, answered at about 183 s.
TEST_P(CompletionOrders, CompleteEachRequestExactlyOnce) {
    const OrderCase& c = GetParam();
    ReadyRewarded();
    RecordRewardedEvents();
    rewardedScript().shows.push_back(sdk::ShowScript::Of(c.steps));
    // Drops what loading has logged, so that the count of warnings below covers the show alone.
    log.Clear();
    ShowAndRun(185); // past the request watchdog: a finished request stays finished
    EXPECT_EQ(trace, c.expected) << log.Dump();
    // This is the first request of the fixture, hence the number 1. Exactly one such line is the
    // proof of a single completion, since the trace notes only the change of the pending state.
    EXPECT_EQ(log.Count("LevelPlayAds: rewarded request 1 completed"), 1u) << log.Dump();
    for (const char* w : c.warnings) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, w)) << w << "\n" << log.Dump();
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), c.warnings.size()) << log.Dump();
    EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable()) << "reloaded after the completion";
}

// A close without a reward is held back for 1.5 s. Closed at 1 s, a reward at 2 s still counts and
// both are reported then; one at 3 s is too late, as the request ended at 2.5 s. After a reward, a
// close completes at once. A display failure also completes at once and suppresses any later
// close. The watchdog ends the request 180 s after the show, even if a reward came at 1 s, and
// reports whether it was granted.
const OrderCase kOrders[] = {
    {"RewardThenClose",
     {Step(AdNotice::Displayed, 0), Step(AdNotice::Rewarded, 1), Step(AdNotice::Closed, 2)},
     {"Opened@0.0", "Granted:Farm_Revive@1.0", "Closed:true@2.0", "Completed@2.0"},
     {}},
    {"CloseThenRewardWithinTheGrace",
     {Step(AdNotice::Displayed, 0), Step(AdNotice::Closed, 1), Step(AdNotice::Rewarded, 2)},
     {"Opened@0.0", "Granted:Farm_Revive@2.0", "Closed:true@2.0", "Completed@2.0"},
     {}},
    {"CloseThenRewardBeyondTheGrace",
     {Step(AdNotice::Displayed, 0), Step(AdNotice::Closed, 1), Step(AdNotice::Rewarded, 3)},
     {"Opened@0.0", "Closed:false@2.5", "Completed@2.5"},
     {"LevelPlayAds: reward callback without a pending request ignored"}},
    {"CloseWithoutReward",
     {Step(AdNotice::Displayed, 0), Step(AdNotice::Closed, 4)},
     {"Opened@0.0", "Closed:false@5.5", "Completed@5.5"},
     {}},
    {"RewardAndCloseInOneFrame",
     {Step(AdNotice::Closed, 1), Step(AdNotice::Rewarded, 1)},
     {"Granted:Farm_Revive@1.0", "Closed:true@1.0", "Completed@1.0"},
     {}},
    {"DuplicateRewardOnlyWarns",
     {Step(AdNotice::Rewarded, 1), Step(AdNotice::Rewarded, 1.2), Step(AdNotice::Closed, 2)},
     {"Granted:Farm_Revive@1.0", "Closed:true@2.0", "Completed@2.0"},
     {"LevelPlayAds: duplicate reward callback ignored for Farm_Revive"}},
    {"SecondCloseIsIgnoredSilently",
     {Step(AdNotice::Rewarded, 1), Step(AdNotice::Closed, 2), Step(AdNotice::Closed, 2.5)},
     {"Granted:Farm_Revive@1.0", "Closed:true@2.0", "Completed@2.0"},
     {}},
    {"DisplayFailedWithAnError",
     {FailedStep(0.5, sdk::AdError{524, "expired"})},
     {"ShowFailed:524:expired@0.5", "Completed@0.5"},
     {}},
    {"DisplayFailedWithoutAnError",
     {FailedStep(0.5, std::nullopt)},
     {"ShowFailed:-1:@0.5", "Completed@0.5"},
     {}},
    {"DisplayFailedAfterTheRewardEndsWithoutClose",
     {Step(AdNotice::Rewarded, 1), FailedStep(1.5, sdk::AdError{7, "gone"}),
      Step(AdNotice::Closed, 3)},
     {"Granted:Farm_Revive@1.0", "ShowFailed:7:gone@1.5", "Completed@1.5"},
     {}},
    {"NoAnswerUntilTheWatchdog",
     {},
     {"Abandoned:false@180.0", "Completed@180.0"},
     {"LevelPlayAds: rewarded request watchdog fired for Farm_Revive"}},
    {"RewardWithoutCloseCompletesAtTheWatchdogSilently",
     {Step(AdNotice::Displayed, 0), Step(AdNotice::Rewarded, 1)},
     {"Opened@0.0", "Granted:Farm_Revive@1.0", "Abandoned:true@180.0", "Completed@180.0"},
     {"LevelPlayAds: rewarded request watchdog fired for Farm_Revive"}},
    {"CloseAfterTheWatchdogIsIgnored",
     {Step(AdNotice::Closed, 181)},
     {"Abandoned:false@180.0", "Completed@180.0"},
     {"LevelPlayAds: rewarded request watchdog fired for Farm_Revive"}},
    {"TheGrantCarriesTheSdkPlacement",
     {RewardNamed(1, "Sdk_Placement"), Step(AdNotice::Closed, 2)},
     {"Granted:Sdk_Placement@1.0", "Closed:true@2.0", "Completed@2.0"},
     {}},
    {"AnEmptySdkPlacementGivesTheRequested",
     {RewardNamed(1, ""), Step(AdNotice::Closed, 2)},
     {"Granted:Farm_Revive@1.0", "Closed:true@2.0", "Completed@2.0"},
     {}},
    {"ARewardWithoutInfoGivesTheRequested",
     {RewardNamed(1, std::nullopt, true), Step(AdNotice::Closed, 2)},
     {"Granted:Farm_Revive@1.0", "Closed:true@2.0", "Completed@2.0"},
     {}},
    {"ClicksAreReported",
     {Step(AdNotice::Displayed, 0), Step(AdNotice::Clicked, 1), Step(AdNotice::Closed, 2)},
     {"Opened@0.0", "Clicked@1.0", "Closed:false@3.5", "Completed@3.5"},
     {}},
};

// The generator turns each case's name into the test name, so a row can be run or filtered by
// itself.
INSTANTIATE_TEST_SUITE_P(Rewarded, CompletionOrders, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

// The request fails inside ShowRewarded(), with no frame in between, unlike the refused shows
// further down. The 200 s run goes past the 180 s watchdog to prove that no timer of the failed
// request is left behind.
TEST_F(Rewarded, AThrowingShowCallFailsAtOnceWithMinusThree) {
    ReadyRewarded();
    RecordRewardedEvents();
    rewardedScript().shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Throw));
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive");
    EXPECT_EQ(trace, std::vector<std::string>{"ShowFailed:-3:ads stand-in: ShowAd refused@0.0"});
    EXPECT_FALSE(LevelPlayAds::PendingReward());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: rewarded ShowAd ads stand-in: ShowAd refused"));
    EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable()) << "the ad is still loaded";
    RunFor(200);
    EXPECT_EQ(trace.size(), 1u) << "no RewardedClosed, ever";
}

// The second call must not replace the placement of the first, reach the SDK or use up a request
// number. It leaves only a warning, so its caller gets no failure event.
TEST_F(Rewarded, ASecondShowWhileOneIsPendingIsIgnoredWithoutAnEvent) {
    ReadyRewarded();
    RecordRewardedEvents();
    rewardedScript().shows.push_back(
        sdk::ShowScript::Of({Step(AdNotice::Rewarded, 1), Step(AdNotice::Closed, 2)}));
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive");
    LevelPlayAds::ShowRewarded("Garage_Skins");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: rewarded request already pending, ignoring "
                             "Garage_Skins"));
    RunFor(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"Granted:Farm_Revive@1.0", "Closed:true@2.0"}));
    EXPECT_EQ(rewarded().shows(), std::vector<std::string>{"Farm_Revive"});
    EXPECT_EQ(LevelPlayAds::GetRewardedStatus().requestCounter, 1);
}

// Three full rounds show that the state left by one request does not disturb the next. The ids
// start at 1 and rise by one per accepted show.
TEST_F(Rewarded, RequestIdsCountUpAndACompletionReloadsTwoSecondsLater) {
    ReadyRewarded();
    rewardedScript().defaultShow = sdk::ShowScript::Of(
        {Step(AdNotice::Displayed, 0), Step(AdNotice::Rewarded, 0.5), Step(AdNotice::Closed, 1)});
    for (int id = 1; id <= 3; ++id) {
        const int loadsBefore = rewarded().loadCalls();
        LevelPlayAds::ShowRewarded("Farm_Revive");
        ASSERT_TRUE(LevelPlayAds::PendingReward());
        EXPECT_EQ(LevelPlayAds::PendingReward()->Id, id);
        RunFor(1.05); // the close
        EXPECT_FALSE(LevelPlayAds::PendingReward());
        EXPECT_FALSE(LevelPlayAds::IsRewardedAvailable()) << "the shown ad is used up";
        // The close came at 1 s, so the reload is due at 3 s. This run ends at 2.95 s and the next
        // at 3.15 s, which brackets it. The last second lets the load answer at about 4 s.
        RunFor(1.9);
        EXPECT_EQ(rewarded().loadCalls(), loadsBefore) << "not before 2 s";
        RunFor(0.2);
        EXPECT_EQ(rewarded().loadCalls(), loadsBefore + 1);
        RunFor(1);
        EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable());
    }
}

// ---- A handler that throws

struct ThrowingHandlerCase {
    const char* name;
    // Makes the grant handler throw, in the middle of the request: the close and the completion
    // still have to follow.
    bool throwInGranted;
    // Makes the close handler throw, at the point where the request is being finished.
    bool throwInClosed;
    // Makes the availability handler throw, which also runs when the show starts and after the
    // reload.
    bool throwInAvailability;
};

// The case's name is how a failing row reads in the log.
void PrintTo(const ThrowingHandlerCase& c, std::ostream* os) {
    *os << c.name;
}

class ThrowingHandlers : public Rewarded,
                         public ::testing::WithParamInterface<ThrowingHandlerCase> {};

// An exception from a handler must stay within that handler: other handlers of the event, the
// later steps of the request and the reload all have to go on as usual.
TEST_P(ThrowingHandlers, NeitherStopTheProtocolNorLeaveTheRequestPending) {
    const ThrowingHandlerCase& c = GetParam();
    ReadyRewarded();
    // The throwing handlers are added before the recording ones. If an exception ended the round
    // of calls, the recorder behind it would miss the event and the trace would show the gap.
    if (c.throwInGranted) {
        LevelPlayAds::RewardedGranted.Add(
            [](const std::string&) { throw std::runtime_error("router broke"); });
    }
    if (c.throwInClosed) {
        LevelPlayAds::RewardedClosed.Add([](bool) { throw std::runtime_error("panel broke"); });
    }
    if (c.throwInAvailability) {
        LevelPlayAds::RewardedAvailabilityChanged.Add(
            [](bool) { throw std::runtime_error("icon broke"); });
    }
    RecordRewardedEvents();
    RecordAvailability();
    rewardedScript().shows.push_back(
        sdk::ShowScript::Of({Step(AdNotice::Rewarded, 1), Step(AdNotice::Closed, 2)}));
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive");
    RunFor(5);
    // The show takes the ad at 0 s. The close at 2 s puts the reload at 4 s, and its answer makes
    // the ad available at 5 s.
    EXPECT_EQ(trace, (std::vector<std::string>{"Available:false@0.0", "Granted:Farm_Revive@1.0",
                                               "Closed:true@2.0", "Available:true@5.0"}))
        << log.Dump();
    EXPECT_FALSE(LevelPlayAds::PendingReward());
    EXPECT_EQ(rewarded().loadCalls(), 2) << "the reload 2 s after the completion";
    // "broke" is the word shared by the three messages, so one check serves every combination of
    // flags.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broke"));
    // The next request works as the first did.
    rewardedScript().shows.push_back(
        sdk::ShowScript::Of({Step(AdNotice::Closed, 1), Step(AdNotice::Rewarded, 1.2)}));
    // Starts at 5 s, so the close falls at 6 s and the reward at 6.2 s. That is inside the 1.5 s
    // grace, and the close is therefore reported as granted at 6.2 s.
    LevelPlayAds::ShowRewarded("Farm_Revive");
    RunFor(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Closed:true@6.2"), 1)
        << ::testing::PrintToString(trace);
}

// Each name tells which handler throws; "All" sets the three flags together.
INSTANTIATE_TEST_SUITE_P(Rewarded, ThrowingHandlers,
                         ::testing::Values(ThrowingHandlerCase{"Granted", true, false, false},
                                           ThrowingHandlerCase{"Closed", false, true, false},
                                           ThrowingHandlerCase{"All", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Availability

TEST_F(Rewarded, AvailabilityIsReportedOnlyWhenItChanges) {
    RecordAvailability();
    Mark();
    LevelPlayAds::RegisterRewardedConsumer(); // before initialisation: still false
    EXPECT_FALSE(LevelPlayAds::IsRewardedAvailable());
    // The expected times follow from here: loaded at 1.0, shown at 1.1, closed at 3.1, load called
    // at 5.1 and answered at 6.1. The second show at 7.1 ends through the watchdog at 187.1.
    // Nothing is reported for the false answer at the start, since that is no change.
    InitAds();
    RunFor(1.1);
    rewardedScript().shows.push_back(sdk::ShowScript::Of(
        {Step(AdNotice::Displayed, 0), Step(AdNotice::Rewarded, 1), Step(AdNotice::Closed, 2)}));
    LevelPlayAds::ShowRewarded("Farm_Revive"); // at 1.1
    RunFor(6);
    // A show that never gets an answer leaves the ad loaded: the completion
    // by the watchdog makes it available again at once.
    rewardedScript().shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Silent));
    LevelPlayAds::ShowRewarded("Farm_Revive"); // at 7.1
    RunFor(181);
    EXPECT_EQ(trace, (std::vector<std::string>{"Available:true@1.0", "Available:false@1.1",
                                               "Available:true@6.1", "Available:false@7.1",
                                               "Available:true@187.1"}))
        << log.Dump();
}

// The SDK having an ad is not enough: with nobody registered to hand out the reward, the facade
// says no and sends no event. Registering then reports the ad inside the call, without waiting for
// a frame.
TEST_F(Rewarded, NothingIsAvailableUntilTheRouterRegisters) {
    RecordAvailability();
    InitAds();
    RunFor(2);
    EXPECT_TRUE(rewarded().ready());
    EXPECT_FALSE(LevelPlayAds::IsRewardedAvailable());
    EXPECT_TRUE(trace.empty());
    Mark();
    LevelPlayAds::RegisterRewardedConsumer();
    EXPECT_EQ(trace, std::vector<std::string>{"Available:true@0.0"});
}

// The ready answer is cached for about a quarter of a second, so that callers may poll each frame
// without asking the SDK each time.
TEST_F(Rewarded, PollingEveryFrameAsksTheSdkAtMostFourTimesASecond) {
    ReadyRewarded();
    const int before = rewarded().readyTests();
    for (int frame = 0; frame < 120; ++frame) { // 2 s
        EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable());
        e->Frame();
    }
    // Two seconds at four questions each make about 8. The bounds allow for where the first one
    // falls and for rounding to whole frames.
    const int asked = rewarded().readyTests() - before;
    EXPECT_GE(asked, 6);
    EXPECT_LE(asked, 9);
    // A change marks the cached answer stale: the next query asks at once.
    rewarded().SetReady(false);
    LevelPlayAds::RegisterRewardedConsumer();
    // No frame has run since the change, so a cached "true" would still be young enough to be
    // returned here if it had not been marked stale.
    EXPECT_FALSE(LevelPlayAds::IsRewardedAvailable());
}

// The exception must not reach the caller. The half second lets the cached answer from the loading
// expire, so that the query really runs the failing test.
TEST_F(Rewarded, AFailingReadyTestCountsAsNotReady) {
    ReadyRewarded();
    rewardedScript().readyTestThrows = true;
    RunFor(0.5);
    EXPECT_FALSE(LevelPlayAds::IsRewardedAvailable());
}

// ---- Refused shows: reported on the next frame

struct RefusedCase {
    const char* name;
    // Brings the fixture into the refusing state. It runs before any recording starts, so its own
    // events do not enter the trace.
    std::function<void(Rewarded&)> arrange;
    // -1 stands for an ad that is not ready, whatever the cause, and -2 for a capped placement.
    int code;
    // Appears both in the failure event and in the log line, so the two are checked against the
    // same text.
    const char* reason;
};

// The case's name is how a failing row reads in the log.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedShows : public Rewarded, public ::testing::WithParamInterface<RefusedCase> {};

// A refused show never becomes a pending request and never reaches the SDK. Its failure event is
// put off by a frame, so the caller is not called back from inside its own ShowRewarded().
TEST_P(RefusedShows, ReportTheirCodeOnTheNextFrame) {
    const RefusedCase& c = GetParam();
    c.arrange(*this);
    RecordRewardedEvents();
    // Before initialisation there is no ad object, and rewarded() may be used only when there is
    // one; the same guard stands at the end of the test.
    const int shown = ads().rewardedAd() ? static_cast<int>(rewarded().shows().size()) : 0;
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive");
    EXPECT_TRUE(trace.empty()) << "not at once";
    EXPECT_FALSE(LevelPlayAds::PendingReward());
    // The frame counter proves that exactly one frame was enough. At 60 frames a second that is
    // about 0.017 s, so the event is still noted as "@0.0".
    const std::uint64_t frame = e->time().frameCount;
    e->Frame();
    EXPECT_EQ(e->time().frameCount, frame + 1);
    EXPECT_EQ(trace, std::vector<std::string>{std::string("ShowFailed:") + std::to_string(c.code) +
                                              ":" + c.reason + "@0.0"});
    std::string line = "LevelPlayAds: rewarded not shown (";
    line += c.reason;
    line += "): Farm_Revive";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, line)) << log.Dump();
    if (ads().rewardedAd()) {
        EXPECT_EQ(static_cast<int>(rewarded().shows().size()), shown) << "nothing shown";
    }
}

// The cap is tested before readiness. With a cap of 0 and no ad, both reasons apply and the answer
// is -2, not -1.
const RefusedCase kRefused[] = {
    {"BeforeInitialisation",
     [](Rewarded& t) {
         // With the consumer registered, the missing initialisation is the only cause left for the
         // refusal.
         LevelPlayAds::RegisterRewardedConsumer();
         (void)t;
     },
     -1, "rewarded ad not ready"},
    {"BeforeTheRouterRegisters",
     [](Rewarded& t) {
         // Two seconds are enough for the first load to answer, so an ad is there and only the
         // registration is missing.
         t.InitAds();
         t.RunFor(2);
     },
     -1, "rewarded ad not ready"},
    {"NoAdLoaded",
     [](Rewarded& t) {
         // Has to be set before InitAds(), which makes the first load call; afterwards that load
         // would already be on its way with the usual script.
         t.rewardedScript().defaultLoad = AdsFixture::LoadIs(sdk::Outcome::Silent);
         t.InitAds();
         LevelPlayAds::RegisterRewardedConsumer();
         t.RunFor(2);
     },
     -1, "rewarded ad not ready"},
    {"AFailingReadyTest",
     [](Rewarded& t) {
         t.ReadyRewarded();
         t.rewardedScript().readyTestThrows = true;
     },
     -1, "rewarded ad not ready"},
    {"CappedWithAnAdLoaded",
     [](Rewarded& t) {
         // A cap of 0 refuses even the first show, so no earlier show is needed to use it up.
         t.rewardedScript().placementCaps["Farm_Revive"] = 0;
         t.ReadyRewarded();
     },
     -2, "placement capped"},
    {"CappedTakesPrecedenceOverNoAd",
     [](Rewarded& t) {
         t.rewardedScript().placementCaps["Farm_Revive"] = 0;
         t.rewardedScript().defaultLoad = AdsFixture::LoadIs(sdk::Outcome::Silent);
         t.InitAds();
         LevelPlayAds::RegisterRewardedConsumer();
         t.RunFor(2);
     },
     -2, "placement capped"},
};

INSTANTIATE_TEST_SUITE_P(Rewarded, RefusedShows, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// If the SDK cannot say whether the placement is capped, the show is tried rather than refused.
TEST_F(Rewarded, AFailingCappingTestCountsAsNotCapped) {
    ReadyRewarded();
    rewardedScript().cappedTestThrows = true;
    LevelPlayAds::ShowRewarded("Farm_Revive");
    EXPECT_TRUE(LevelPlayAds::PendingReward());
    EXPECT_EQ(rewarded().shows(), std::vector<std::string>{"Farm_Revive"});
}

// After a load call that throws, nothing is scheduled, and rewarded videos would stay away until
// somebody asks. A refused show is such an occasion: it schedules a load 2 s later, which the runs
// of 1.9 s and 0.2 s bracket.
TEST_F(Rewarded, ARefusedShowSchedulesTheLoadThatAFailingLoadCallDidNot) {
    rewardedScript().loads.push_back(LoadIs(sdk::Outcome::Throw));
    InitAds();
    LevelPlayAds::RegisterRewardedConsumer();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: rewarded LoadAd ads stand-in: rewarded load refused"));
    RunFor(100);
    EXPECT_EQ(rewarded().loadCalls(), 1) << "no automatic retry after a failing call";
    LevelPlayAds::ShowRewarded("Farm_Revive");
    RunFor(1.9);
    EXPECT_EQ(rewarded().loadCalls(), 1);
    RunFor(0.2);
    EXPECT_EQ(rewarded().loadCalls(), 2);
    RunFor(1);
    EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable());
}

// ---- The load cycle

// The times of the SDK's load calls, as seconds since the mark.
class LoadCycle : public Rewarded {
public:
    void RunNotingLoads(double t) {
        // Starts from the calls already made, so the tests below enter the first load, made inside
        // InitAds(), by hand as time 0.
        int seen = rewarded().loadCalls();
        RunMarkedUntil(t, [&] {
            for (; seen < rewarded().loadCalls(); ++seen) {
                loadTimes.push_back(now() - mark);
            }
        });
    }
    std::vector<double> loadTimes;
};

// Seven failures, then a success. The base delays double from 2 s up to a limit of 60 s, where 64
// would follow. Each is multiplied by a random factor from 0.8 to 1.2. At worst the retries take
// 1.2 times 182 s, about 218 s, so the 400 s run covers them.
TEST_F(LoadCycle, FailuresBackOffWithJitterAndASuccessResetsTheDelay) {
    for (int i = 0; i < 7; ++i) {
        rewardedScript().loads.push_back(Fails(0));
    }
    rewardedScript().loads.push_back(Loads(0));
    rewardedScript().loads.push_back(Fails(0)); // after the next show
    Mark();
    InitAds();
    LevelPlayAds::RegisterRewardedConsumer();
    loadTimes.push_back(0);
    RunNotingLoads(400);
    ASSERT_EQ(loadTimes.size(), 8u) << log.Dump();
    const double bases[] = {2, 4, 8, 16, 32, 60, 60};
    const double frame = 1.0 / 60;
    std::vector<double> factors;
    for (std::size_t i = 0; i < 7; ++i) {
        // Each failure arrives a frame after its load.
        const double gap = loadTimes[i + 1] - loadTimes[i] - frame;
        EXPECT_GE(gap, 0.8 * bases[i] - 2 * frame) << i;
        EXPECT_LE(gap, 1.2 * bases[i] + 2 * frame) << i;
        // Dividing by the base makes delays of different lengths comparable: what remains is the
        // random factor alone.
        factors.push_back(gap / bases[i]);
    }
    const auto [lo, hi] = std::minmax_element(factors.begin(), factors.end());
    // Without jitter the factors would differ only by the rounding to frames; a spread above 0.02
    // shows that they really vary.
    EXPECT_GT(*hi - *lo, 0.02) << "the delays are jittered";
    EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable());
    EXPECT_EQ(LevelPlayAds::GetRewardedStatus().retryDelay, LevelPlayAds::RetryDelayStart);

    // After a success the back-off starts again from 2 s.
    rewardedScript().shows.push_back(sdk::ShowScript::Of({Step(AdNotice::Closed, 0)}));
    // The script closes at once without a reward, so the request ends after the 1.5 s grace and
    // the reload comes at 3.5 s. That load is scripted to fail, and its retry follows within 2.4
    // s, so both fall into the 10 s noted below.
    LevelPlayAds::ShowRewarded("Farm_Revive");
    loadTimes.clear();
    Mark();
    RunNotingLoads(10);
    ASSERT_EQ(loadTimes.size(), 2u);
    const double gap = loadTimes[1] - loadTimes[0] - frame;
    EXPECT_GE(gap, 1.6 - 2 * frame);
    EXPECT_LE(gap, 2.4 + 2 * frame);
}

namespace {
// Back-off delays seen on a fresh engine seeded with `seed`.
std::vector<long> BackOffTimes(std::uint64_t seed) {
    // Sets up an engine of its own instead of using the fixture, because the seed has to be chosen
    // and the whole start repeated several times in one test.
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine(seed);
    engine::LogCapture quiet;
    e->RunProcessStartHooks();
    sdk::AdMediationStandIn& ads = sdk::SdkHost::Of(*e).adsStandIn();
    // Initialisation finishes inside the call on this thread, so the first load has been made when
    // Initialize() returns. The count below therefore starts at 1, and only the retries are noted.
    ads.SetDefaultInit(
        sdk::InitScript{sdk::Outcome::Complete, sdk::Delivery::CallerThread, 0, std::nullopt});
    ads.script(sdk::AdKind::Rewarded).defaultLoad =
        sdk::LoadScript{sdk::Outcome::Fail, 0, std::nullopt};
    LevelPlayConsent::OnFormFinished(std::nullopt);
    LevelPlayAds::Initialize("key");
    std::vector<long> times;
    int seen = 1;
    while (e->time().realTime < 120) {
        e->Frame();
        for (; seen < ads.rewardedAd()->loadCalls(); ++seen) {
            // Whole frame numbers can be compared exactly between runs, which floating-point
            // seconds would not allow as plainly.
            times.push_back(std::lround(e->time().realTime * 60)); // frames
        }
    }
    // The engine goes first, then the static state of both classes. State left over here would
    // carry into the next call, and two runs with one seed could differ.
    e.reset();
    LevelPlayAds::ResetProcessState();
    LevelPlayConsent::ResetProcessState();
    return times;
}
} // namespace

// The same seed has to repeat the delays exactly, and another seed has to change them. At the
// longest, the first five retries come at 2.4, 7.2, 16.8, 36 and 74.4 s, so at least five fit into
// 120 s.
TEST(RewardedJitter, FollowsTheEnginesSeededRandomSource) {
    const std::vector<long> a = BackOffTimes(7);
    ASSERT_GE(a.size(), 5u);
    EXPECT_EQ(BackOffTimes(7), a);
    EXPECT_NE(BackOffTimes(8), a);
}

// The second load is silent, so the ad that turns up between 94 s and 96 s can only come from the
// first one, whose answer is due at 95 s. The watchdog gives up waiting but does not discard a
// later result.
TEST_F(LoadCycle, ASilentLoadIsAbandonedAfterNinetySecondsButItsLateAnswerCounts) {
    rewardedScript().loads.push_back(Loads(95)); // answers after its watchdog
    rewardedScript().loads.push_back(LoadIs(sdk::Outcome::Silent));
    Mark();
    InitAds();
    LevelPlayAds::RegisterRewardedConsumer();
    loadTimes.push_back(0);
    RunNotingLoads(94);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: rewarded load watchdog, no callback for 90 s"));
    ASSERT_EQ(loadTimes.size(), 2u);
    EXPECT_GE(loadTimes[1], 90 + 1.6 - 0.05);
    EXPECT_LE(loadTimes[1], 90 + 2.4 + 0.05);
    EXPECT_FALSE(LevelPlayAds::IsRewardedAvailable());
    RunNotingLoads(96);
    EXPECT_TRUE(LevelPlayAds::IsRewardedAvailable()) << "the abandoned load's answer";
}

TEST_F(LoadCycle, OnlyOneDelayedLoadIsPending) {
    // Four failures make the next delay 16 s long, which leaves a wide gap in which an extra load
    // 2 s after the show would stand out.
    for (int i = 0; i < 4; ++i) {
        rewardedScript().loads.push_back(Fails(0));
    }
    InitAds();
    LevelPlayAds::RegisterRewardedConsumer();
    // The fourth load comes at 16.8 s at the latest and 11.2 s at the earliest. The delay after it
    // is at least 12.8 s, so the fifth cannot come before 24 s. The runs end at 17.3, 20.3 and
    // 23.3 s, all before that.
    RunFor(2.4 + 4.8 + 9.6 + 0.5); // three back-offs at most: the fourth load has failed
    RunFor(3);
    ASSERT_EQ(rewarded().loadCalls(), 4) << log.Dump();
    ASSERT_TRUE(LevelPlayAds::GetRewardedStatus().loadScheduled); // about 16 s
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive"); // asks for a load in 2 s: dropped
    RunNotingLoads(3); // the scheduled load comes 24 s after the start at the earliest
    EXPECT_TRUE(loadTimes.empty()) << "the 2 s request was dropped";
}

// ---- Impressions and the overlay

TEST_F(Rewarded, ImpressionsAreLoggedAsRewardedVideo) {
    firebase_init_kvt::SetAnalyticsReady(true);
    ReadyRewarded();
    // The display and the impression come in the same frame, and only the impression may produce
    // an analytics event.
    rewardedScript().shows.push_back(
        sdk::ShowScript::Of({Step(AdNotice::Displayed, 0), Step(AdNotice::Impression, 0)}));
    LevelPlayAds::ShowRewarded("Farm_Revive");
    RunFor(0.1);
    const auto events = analytics().events();
    ASSERT_EQ(events.size(), 1u) << log.Dump();
    EXPECT_EQ(events[0].name, "custom_ad_impression");
    // The name is "rewarded_video" here and "interstitial" for the other kind, which keeps the two
    // apart in the analytics.
    EXPECT_EQ(std::get<std::string>(services_test::Param(events[0], "ad_unit_name")->value),
              "rewarded_video");
}

TEST_F(Rewarded, AVideoWatchedOnTheOverlayToTheEndIsGranted) {
    rewardedScript().defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Overlay);
    ReadyRewarded();
    RecordRewardedEvents();
    // With scaled time standing still, the reward at 5 s shows that the overlay counts in unscaled
    // time. Otherwise the player of a paused game would never get to the end of the video.
    engine::Time::SetTimeScale(0); // a paused game under the ad
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive");
    RunFor(0.1);
    const std::vector<std::string> ui = engine::ui::VisibleUi(*e);
    EXPECT_NE(
        std::find(ui.begin(), ui.end(), "text RewardedAdText: \"Rewarded video (Farm_Revive)\""),
        ui.end())
        << ::testing::PrintToString(ui);
    // Brings the time to 5.1 s, just past the end of the video. The reward is already in, so the
    // click completes the request at once with no grace to wait for.
    RunFor(5);
    engine::ui::Button* close = engine::ui::FindButton(*e, "RewardedAdCloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Click());
    EXPECT_EQ(trace, (std::vector<std::string>{"Opened@0.0", "Granted:Farm_Revive@5.0",
                                               "Closed:true@5.1"}));
    EXPECT_FALSE(LevelPlayAds::PendingReward());
}

// The close at 2 s waits out the 1.5 s grace and is reported at 3.5 s as not granted. The run goes
// on to 12 s, past the 5 s mark, to show that the closed overlay sends no reward afterwards.
TEST_F(Rewarded, AVideoClosedEarlyOnTheOverlayIsNotGranted) {
    rewardedScript().defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Overlay);
    ReadyRewarded();
    RecordRewardedEvents();
    Mark();
    LevelPlayAds::ShowRewarded("Farm_Revive");
    RunFor(2);
    ASSERT_TRUE(engine::ui::FindButton(*e, "RewardedAdCloseButton")->Click());
    RunFor(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"Opened@0.0", "Closed:false@3.5"}));
}

// ---- Property: random notification sequences

namespace {
struct SequenceOutcome {
    // Taken from the log, since no event marks the completion itself.
    int completions = 0;
    int granted = 0;
    // Keeps the argument of each close event, so that both their number and their agreement with
    // the grant can be checked.
    std::vector<bool> closed;
};
} // namespace

// Plays 300 random scripts one after the other on a single fixture, so that leftovers of one
// request could also upset the next. Only rules that hold for every order of notices are checked.
TEST_F(Rewarded, RandomNotificationSequencesCompleteEveryRequestExactlyOnce) {
    ReadyRewarded();
    std::map<int, SequenceOutcome> outcomes;
    // The handlers file their events under this id, so it has to be set before the show call,
    // which may already raise events.
    int current = 0;
    LevelPlayAds::RewardedGranted.Add([&](const std::string&) { ++outcomes[current].granted; });
    LevelPlayAds::RewardedClosed.Add([&](bool g) { outcomes[current].closed.push_back(g); });
    // The fixed seed makes a failing sequence number mean the same script in each run.
    engine::Random rng(20240611);
    // Rewards and closes stand here twice, so that repeats and both orders of the two come up
    // often. The upper bound of an integer Range() is exclusive, so the index runs from 0 to 7.
    const AdNotice kinds[] = {AdNotice::Displayed, AdNotice::Rewarded,  AdNotice::Rewarded,
                              AdNotice::Closed,    AdNotice::Closed,    AdNotice::DisplayFailed,
                              AdNotice::Clicked,   AdNotice::Impression};
    int watchdogRuns = 0;
    for (int seq = 0; seq < 300; ++seq) {
        std::vector<ShowStep> steps;
        const int n = rng.Range(0, 5);
        double last = 0;
        bool hasEnd = false; // a close or a display failure ends the request early
        for (int i = 0; i < n; ++i) {
            ShowStep s = Step(kinds[rng.Range(0, 8)], rng.Range(0.0f, 4.0f));
            // About half of the display failures carry an error; the rest test the path without
            // details.
            if (s.notice == AdNotice::DisplayFailed && rng.Range(0, 2) == 0) {
                s.error = sdk::AdError{rng.Range(1, 600), "random"};
            }
            hasEnd = hasEnd || s.notice == AdNotice::Closed || s.notice == AdNotice::DisplayFailed;
            last = std::max(last, s.atSeconds);
            steps.push_back(s);
        }
        // A script without an ending has to wait for the 180 s watchdog, which is 3600 frames of
        // 0.05 s. After twelve of them a close is added to such scripts to keep the test short.
        if (!hasEnd && watchdogRuns >= 12) {
            steps.push_back(Step(AdNotice::Closed, rng.Range(0.0f, 4.0f)));
            last = std::max(last, steps.back().atSeconds);
        } else if (!hasEnd) {
            ++watchdogRuns;
        }
        rewardedScript().shows.push_back(sdk::ShowScript::Of(steps));
        const int id = LevelPlayAds::GetRewardedStatus().requestCounter + 1;
        current = id;
        LevelPlayAds::ShowRewarded("Farm_Revive");
        ASSERT_TRUE(LevelPlayAds::PendingReward()) << "sequence " << seq;
        const double start = now();
        // Until every notification is out and the request is finished (the
        // watchdog at the latest), then until the reload has made it available.
        while (now() - start < last + 0.1 || LevelPlayAds::PendingReward()) {
            // Longer frames than usual save time. The loop runs past the last notice even when the
            // request has already ended, so a late notice cannot fall into the next sequence.
            e->Frame(0.05f);
            // Keeps a request that never ends from hanging the test: the watchdog must have acted
            // by this time.
            ASSERT_LT(now() - start, LevelPlayAds::RewardWatchdogSeconds + 1) << "sequence " << seq;
        }
        while (!LevelPlayAds::IsRewardedAvailable()) {
            e->Frame(0.05f);
            ASSERT_LT(now() - start, LevelPlayAds::RewardWatchdogSeconds + 10)
                << "sequence " << seq << " never became available again";
        }
        // Creates an empty entry when no handler ran for this id, as after a display failure
        // without a reward.
        SequenceOutcome& o = outcomes[id];
        std::string line = "LevelPlayAds: rewarded request ";
        line += std::to_string(id);
        line += " completed";
        o.completions = static_cast<int>(log.Count(line + " ("));
        EXPECT_EQ(o.completions, 1) << "sequence " << seq;
        EXPECT_LE(o.granted, 1) << "sequence " << seq;
        EXPECT_LE(o.closed.size(), 1u) << "sequence " << seq;
        // A request ended by a display failure or by the watchdog has no close event, so none is
        // demanded. Where there is one, its flag has to match the grant.
        if (!o.closed.empty()) {
            EXPECT_EQ(o.closed[0], o.granted == 1) << "sequence " << seq;
        }
        const bool anyReward = std::any_of(steps.begin(), steps.end(), [](const ShowStep& s) {
            return s.notice == AdNotice::Rewarded;
        });
        // The reverse is not checked: a reward may rightly be ignored when it comes after the
        // grace or after a display failure.
        if (!anyReward) {
            EXPECT_EQ(o.granted, 0) << "sequence " << seq;
        }
        // Keeps the next count short, as the lines of finished requests are no longer needed.
        log.Clear();
    }
    // Guards the test itself: if every script held an ending, the watchdog path would pass without
    // having been run.
    EXPECT_GT(watchdogRuns, 0) << "some sequences left the request to its watchdog";
}

} // namespace
