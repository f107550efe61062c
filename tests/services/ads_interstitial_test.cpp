// Interstitials: loading with retries, readiness, shows by placement with
// capping and switching off, and the watchdog of a show that gets no answer.
#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "services/ads_fixture.h"

using services_test::AdsFixture;

namespace {

using sdk::AdNotice;
using sdk::ShowStep;

// Builds one entry of a scripted show. The time is counted in seconds from the show call, not from
// the step before it. The other fields keep their defaults, so a test that needs an error sets it
// on the result.
ShowStep Step(AdNotice notice, double at) {
    ShowStep s;
    s.notice = notice;
    s.atSeconds = at;
    return s;
}

class Interstitial : public AdsFixture {
public:
    // Initialisation makes the first load call by itself, and an unscripted load answers after
    // about 1 s, so 1.1 s is enough. Anything meant for that first load has to be scripted before
    // this call. A failed ASSERT leaves only this helper; the calling test goes on.
    void Ready() {
        InitAds();
        RunFor(1.1);
        ASSERT_TRUE(LevelPlayAds::IsInterstitialReady()) << log.Dump();
    }
    // The times of the SDK's load calls since the mark, while running to `t`.
    void RunNotingLoads(double t) {
        // Counting starts from the calls made so far, so the load made inside InitAds() is not
        // noted by a run that follows it. Times are relative to the last Mark(), which has to come
        // first.
        int seen = interstitial().loadCalls();
        RunMarkedUntil(t, [&] {
            for (; seen < interstitial().loadCalls(); ++seen) {
                loadTimes.push_back(now() - mark);
            }
        });
    }
    // Successive runs in one test append here, so a later size check also proves that the earlier
    // runs added nothing unexpected.
    std::vector<double> loadTimes;
};

// Both calls have to be harmless while no ad object exists, and neither may create one: the
// pointer is still null after 2 s.
TEST_F(Interstitial, NothingBeforeInitialisation) {
    LevelPlayAds::LoadInterstitial();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunFor(2);
    EXPECT_EQ(ads().interstitialAd(), nullptr);
    EXPECT_FALSE(LevelPlayAds::IsInterstitialReady());
}

// Two failures are followed by a success. The delays start at 2 s and double, each varied by up to
// a fifth: 1.6 to 2.4 s, then 3.2 to 4.8 s. A success puts the delay back to its start.
TEST_F(Interstitial, LoadsAfterInitialisationAndFailuresBackOff) {
    RecordInterstitialEvents();
    interstitialScript().loads.push_back(Fails(0, sdk::AdError{509, "no fill"}));
    // A failure without error details is reported as code -1 with an empty message, which is why
    // the second trace entry reads "LoadFailed:-1:@".
    interstitialScript().loads.push_back(Fails(0, std::nullopt));
    interstitialScript().loads.push_back(Loads(0));
    Mark();
    InitAds();
    // The load made during InitAds() happened before the noting began, so its time is entered by
    // hand.
    loadTimes.push_back(0);
    RunNotingLoads(20);
    ASSERT_EQ(loadTimes.size(), 3u);
    const double frame = 1.0 / 60;
    // A failure is delivered one frame after its load call. That frame is taken off the gap, and
    // two more are allowed for rounding to whole frames.
    EXPECT_GE(loadTimes[1] - frame, 1.6 - 2 * frame);
    EXPECT_LE(loadTimes[1] - frame, 2.4 + 2 * frame);
    EXPECT_GE(loadTimes[2] - loadTimes[1] - frame, 3.2 - 2 * frame);
    EXPECT_LE(loadTimes[2] - loadTimes[1] - frame, 4.8 + 2 * frame);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0], "LoadFailed:509:no fill@0.0");
    EXPECT_EQ(trace[1].rfind("LoadFailed:-1:@", 0), 0u) << trace[1];
    EXPECT_EQ(trace[2].rfind("Loaded@", 0), 0u) << trace[2];
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
    EXPECT_EQ(LevelPlayAds::GetInterstitialStatus().retryDelay, LevelPlayAds::RetryDelayStart);
}

TEST_F(Interstitial, ASilentLoadIsGivenUpAfterNinetySeconds) {
    interstitialScript().loads.push_back(LoadIs(sdk::Outcome::Silent));
    Mark();
    InitAds();
    RunNotingLoads(95);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: interstitial load watchdog, no callback for 90 s"));
    ASSERT_EQ(loadTimes.size(), 1u);
    // The watchdog counts as a failed load: 90 s plus the first back-off of 1.6 to 2.4 s gives
    // 91.6 to 92.4 s. The second load is unscripted and answers a second later, well before the
    // run ends at 95 s.
    EXPECT_GE(loadTimes[0], 91.6 - 0.05);
    EXPECT_LE(loadTimes[0], 92.4 + 0.05);
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
}

// A load call that throws is handled differently from a load that reports failure: no retry is
// scheduled, so the count stays at 1 for 100 s until someone asks again.
TEST_F(Interstitial, AFailingLoadCallWarnsAndWaitsForTheNextRequest) {
    interstitialScript().loads.push_back(LoadIs(sdk::Outcome::Throw));
    InitAds();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "LevelPlayAds: interstitial LoadAd ads stand-in: interstitial load refused"));
    RunFor(100);
    EXPECT_EQ(interstitial().loadCalls(), 1);
    LevelPlayAds::LoadInterstitial(); // the scene hub's pre-load
    LevelPlayAds::LoadInterstitial(); // one load at a time
    EXPECT_EQ(interstitial().loadCalls(), 2);
    RunFor(1.1);
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
    LevelPlayAds::LoadInterstitial(); // one is ready
    EXPECT_EQ(interstitial().loadCalls(), 2);
}

TEST_F(Interstitial, AShowRunsFromOpenToCloseAndReloadsTwoSecondsLater) {
    Ready();
    RecordInterstitialEvents();
    interstitialScript().shows.push_back(sdk::ShowScript::Of(
        {Step(AdNotice::Displayed, 0), Step(AdNotice::Clicked, 1), Step(AdNotice::Closed, 3)}));
    Mark();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    EXPECT_FALSE(LevelPlayAds::IsInterstitialReady()) << "showing";
    LevelPlayAds::ShowInterstitial("Farm_Exit_Train"); // while showing: nothing
    RunNotingLoads(4.9);
    EXPECT_EQ(interstitial().shows(), std::vector<std::string>{"Farm_Exit_Map"});
    EXPECT_EQ(trace, (std::vector<std::string>{"Opened@0.0", "Clicked@1.0", "Closed@3.0"}));
    EXPECT_TRUE(loadTimes.empty());
    RunNotingLoads(5.2);
    ASSERT_EQ(loadTimes.size(), 1u);
    RunFor(1);
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
    EXPECT_TRUE(trace.back().rfind("Loaded@", 0) == 0) << trace.back();
}

// A failed display counts as the end of the show: failure at 0.5 s, reload at 2.5 s, ready at
// about 3.5 s, inside the 4 s run. The second scripted show then fails with the SDK's own error,
// 520.
TEST_F(Interstitial, ADisplayFailureEndsTheShowAndReloads) {
    Ready();
    RecordInterstitialEvents();
    ShowStep failed = Step(AdNotice::DisplayFailed, 0.5);
    failed.error = sdk::AdError{524, "expired"};
    interstitialScript().shows.push_back(sdk::ShowScript::Of({failed}));
    interstitialScript().shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Fail));
    Mark();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunFor(4);
    EXPECT_EQ(trace[0], "ShowFailed:524:expired@0.5");
    EXPECT_FALSE(LevelPlayAds::GetInterstitialStatus().showing);
    EXPECT_EQ(interstitial().loadCalls(), 2);
    ASSERT_TRUE(LevelPlayAds::IsInterstitialReady());
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunFor(0.1);
    EXPECT_EQ(trace.back().rfind("ShowFailed:520:ad could not be displayed@", 0), 0u)
        << trace.back();
}

// When the show call itself throws, no notice will follow to end the show, so the state has to be
// cleared at once. The ad was not used and stays ready, with no reload needed.
TEST_F(Interstitial, AThrowingShowCallClearsTheShowingState) {
    Ready();
    interstitialScript().shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Throw));
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: interstitial ShowAd ads stand-in: ShowAd refused"));
    EXPECT_FALSE(LevelPlayAds::GetInterstitialStatus().showing);
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
}

// The cap is tested before the ad is handed to the SDK, so a refused placement neither uses up the
// ad nor enters the showing state, and another placement can show it straight away.
TEST_F(Interstitial, ACappedPlacementLeavesTheAdForTheNextPlacement) {
    interstitialScript().placementCaps["Farm_Exit_Map"] = 1;
    interstitialScript().defaultShow =
        sdk::ShowScript::Of({Step(AdNotice::Displayed, 0), Step(AdNotice::Closed, 0.5)});
    Ready();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    // The close at 0.5 s leads to a reload at 2.5 s and a ready ad at about 3.5 s.
    RunFor(4);
    ASSERT_TRUE(LevelPlayAds::IsInterstitialReady());
    log.Clear();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map"); // its one show is used
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "LevelPlayAds: interstitial placement capped, not shown: "
                             "Farm_Exit_Map"));
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
    LevelPlayAds::ShowInterstitial("Farm_Exit_Train");
    EXPECT_EQ(interstitial().shows(),
              (std::vector<std::string>{"Farm_Exit_Map", "Farm_Exit_Train"}));
}

TEST_F(Interstitial, AFailingCappingOrReadyTestIsTakenAsNotCappedOrNotReady) {
    Ready();
    interstitialScript().cappedTestThrows = true;
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    EXPECT_EQ(interstitial().shows().size(), 1u);
    // Runs past the 180 s show watchdog, so that the "not ready" below comes from the throwing
    // test and not from a show still in progress.
    RunFor(200);
    interstitialScript().readyTestThrows = true;
    EXPECT_FALSE(LevelPlayAds::IsInterstitialReady());
}

// The switch blocks the show, not the load: the one load call is the one made at initialisation,
// and the ad it brought is never passed to the SDK's show call.
TEST_F(Interstitial, SwitchedOffInterstitialsStillLoadButNeverShow) {
    settings().SetString(LevelPlayAds::NoInterstitialsKey, "1");
    Ready();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunFor(1);
    EXPECT_TRUE(interstitial().shows().empty());
    EXPECT_EQ(interstitial().loadCalls(), 1);
}

// Without its watchdog, a show that the SDK never answers would keep the
// facade "showing" for the rest of the process, and no later interstitial
// could be shown.
struct WatchdogCase {
    // Also used as the test name suffix, so it has to be unique and consist of letters and digits.
    const char* name;
    // An empty list is a show that the SDK accepts and then never mentions again.
    std::vector<ShowStep> steps;
    std::vector<long> giveUps; // seconds after the show when the watchdog gave up
};

// The case's name is how a failing row reads in the log.
void PrintTo(const WatchdogCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowWatchdog : public Interstitial, public ::testing::WithParamInterface<WatchdogCase> {};

// Runs each script for 400 s, long enough for the latest expected give-up at 380 s, and compares
// the moments at which the warning appeared.
TEST_P(ShowWatchdog, GivesUpAShowWithoutAClose) {
    const WatchdogCase& c = GetParam();
    Ready();
    interstitialScript().shows.push_back(sdk::ShowScript::Of(c.steps));
    Mark();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    const char* warning = "LevelPlayAds: interstitial show watchdog, no close for 180 s";
    std::vector<long> giveUps;
    RunMarkedUntil(400, [&] {
        // The log is never cleared here, so a count above the number noted so far means that the
        // warning was written in this frame. The showing state has to be gone by then.
        if (log.Count(warning) > giveUps.size()) {
            EXPECT_FALSE(LevelPlayAds::GetInterstitialStatus().showing);
            giveUps.push_back(std::lround(now() - mark));
        }
    });
    EXPECT_EQ(giveUps, c.giveUps);
    // Whatever happened, the next interstitial can be shown.
    ASSERT_TRUE(LevelPlayAds::IsInterstitialReady()) << log.Dump();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Train");
    EXPECT_EQ(interstitial().shows().back(), "Farm_Exit_Train");
}

// A Displayed notice restarts the 180 s: shown at 10 s, given up at 190 s. One that arrives at 200
// s, after the first give-up, makes the facade showing again and is given up at 380 s. A close at
// 170 s comes in time, so no warning is expected.
INSTANTIATE_TEST_SUITE_P(
    Interstitial, ShowWatchdog,
    ::testing::Values(
        WatchdogCase{"NoAnswerAtAll", {}, {180}},
        WatchdogCase{"DisplayedButNeverClosed", {Step(AdNotice::Displayed, 10)}, {190}},
        WatchdogCase{
            "ClosedInTime", {Step(AdNotice::Displayed, 0), Step(AdNotice::Closed, 170)}, {}},
        WatchdogCase{"ADisplayAfterTheWatchdogIsWatchedAgain",
                     {Step(AdNotice::Displayed, 200)},
                     {180, 380}}),
    [](const auto& info) { return std::string(info.param.name); });

// Giving up at 180 s schedules the usual reload 2 s later, at 182 s. Its answer comes at about 183
// s, just before the second run ends. Until then the used ad must not count as ready.
TEST_F(Interstitial, AShowTheWatchdogGaveUpReloadsWhenItsAdWasUsed) {
    Ready();
    // Displayed (the ad is used up), then silence.
    interstitialScript().shows.push_back(sdk::ShowScript::Of({Step(AdNotice::Displayed, 0)}));
    Mark();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunNotingLoads(180.5);
    EXPECT_FALSE(LevelPlayAds::IsInterstitialReady());
    RunNotingLoads(183.2);
    ASSERT_EQ(loadTimes.size(), 1u);
    EXPECT_NEAR(loadTimes[0], 182, 0.05);
    EXPECT_TRUE(LevelPlayAds::IsInterstitialReady());
}

// One impression notice has to give exactly one analytics event, whose ad unit name tells
// interstitials from rewarded videos.
TEST_F(Interstitial, ImpressionsAreLoggedAsInterstitial) {
    firebase_init_kvt::SetAnalyticsReady(true);
    Ready();
    interstitialScript().shows.push_back(sdk::ShowScript::Of({Step(AdNotice::Impression, 0)}));
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunFor(0.1);
    const auto events = analytics().events();
    ASSERT_EQ(events.size(), 1u) << log.Dump();
    EXPECT_EQ(std::get<std::string>(services_test::Param(events[0], "ad_unit_name")->value),
              "interstitial");
}

// The button works while the countdown still has 5 s to go. The close is delivered inside Click():
// the trace already holds it although no frame has run since.
TEST_F(Interstitial, TheOverlayIsClosedByItsButton) {
    interstitialScript().defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Overlay);
    Ready();
    RecordInterstitialEvents();
    Mark();
    LevelPlayAds::ShowInterstitial("Farm_Exit_Map");
    RunFor(1);
    EXPECT_EQ(interstitial().countdownText(), "Ad ends in 5 s");
    ASSERT_NE(engine::ui::FindButton(*e, "InterstitialAdCloseButton"), nullptr);
    EXPECT_TRUE(engine::ui::FindButton(*e, "InterstitialAdCloseButton")->Click());
    EXPECT_EQ(trace, (std::vector<std::string>{"Opened@0.0", "Closed@1.0"}));
    EXPECT_FALSE(LevelPlayAds::GetInterstitialStatus().showing);
}

} // namespace
