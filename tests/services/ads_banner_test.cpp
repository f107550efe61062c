// The banner: what the game wants against what the SDK was told, while the
// banner loads, fails and reloads.
#include <functional>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "services/ads/AdsAccount.h"
#include "services/ads_fixture.h"

using services_test::AdsFixture;

namespace {

class Banner : public AdsFixture {};

// ---- Show and hide counts

enum class Act { Show, Hide, Run };

// One row of show and hide requests. The expected counts are totals for the whole run, and
// onScreen is the state at its end.
struct VisibilityCase {
    const char* name;
    std::vector<Act> beforeLoad; // the load answers after 1 s
    std::vector<Act> afterLoad;
    int showCalls;
    int hideCalls;
    bool onScreen;
};

// The case's name is how a failing row reads in the log.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class BannerVisibility : public Banner, public ::testing::WithParamInterface<VisibilityCase> {
public:
    void Do(const std::vector<Act>& acts) {
        for (Act a : acts) {
            if (a == Act::Show) {
                LevelPlayAds::ShowBanner();
            } else if (a == Act::Hide) {
                LevelPlayAds::HideBanner();
            } else {
                // Short enough that a row with one Run stays well inside the 1 s load, so its next
                // act still comes before the answer.
                RunFor(0.2);
            }
        }
    }
};

// Repeated requests collapse into one SDK call per change. For Show, Hide, Hide, Show after the
// load, the second Hide changes nothing, which leaves 2 shows and 1 hide.
TEST_P(BannerVisibility, TellsTheSdkOnlyOfChangesOnceLoaded) {
    const VisibilityCase& c = GetParam();
    InitAds();
    Do(c.beforeLoad);
    EXPECT_EQ(banner().showCalls() + banner().hideCalls(), 0) << "nothing before the load";
    // Passes the fixture's 1 s load time. A wish made earlier is applied during this run, which is
    // why its show is counted in the final totals.
    RunFor(1.5);
    ASSERT_TRUE(LevelPlayAds::GetBannerStatus().loaded);
    Do(c.afterLoad);
    EXPECT_EQ(banner().showCalls(), c.showCalls);
    EXPECT_EQ(banner().hideCalls(), c.hideCalls);
    EXPECT_EQ(banner().onScreen(), c.onScreen);
    EXPECT_EQ(LevelPlayAds::GetBannerStatus().visible, c.onScreen);
    // Showing and hiding reuse the loaded ad and never start another load.
    EXPECT_EQ(banner().loadCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Banner, BannerVisibility,
    ::testing::Values(
        VisibilityCase{"ShownBeforeTheLoadAppearsWhenLoaded", {Act::Show}, {}, 1, 0, true},
        VisibilityCase{"HiddenBeforeTheLoadCompletesStaysHidden",
                       {Act::Show, Act::Run, Act::Hide},
                       {},
                       0,
                       0,
                       false},
        VisibilityCase{"ShownTwiceIsOneShow", {}, {Act::Show, Act::Show}, 1, 0, true},
        VisibilityCase{"HiddenWhileHiddenIsNoCall", {}, {Act::Hide, Act::Hide}, 0, 0, false},
        VisibilityCase{
            "ShowHideShow", {}, {Act::Show, Act::Hide, Act::Hide, Act::Show}, 2, 1, true},
        VisibilityCase{"NeverAskedNeverShown", {}, {}, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Banner, ShowAndHideFromAnotherThreadAreHandedToTheMainThread) {
    InitAds();
    RunFor(1.5);
    // Joining first means the call has returned before the count is read, so 0 shows that it was
    // deferred rather than still running. The next frame carries it out.
    std::thread([] { LevelPlayAds::ShowBanner(); }).join();
    EXPECT_EQ(banner().showCalls(), 0) << "not on the SDK thread";
    e->Frame();
    EXPECT_EQ(banner().showCalls(), 1);
    std::thread([] { LevelPlayAds::HideBanner(); }).join();
    e->Frame();
    EXPECT_EQ(banner().hideCalls(), 1);
}

TEST_F(Banner, IsCreatedAtTheTopCentreNotShownByItself) {
    InitAds();
    const sdk::BannerConfig& c = banner().config();
    EXPECT_EQ(c.size, sdk::BannerSize::Standard);
    EXPECT_EQ(c.position, sdk::BannerPosition::TopCenter);
    EXPECT_FALSE(c.displayOnLoad);
    EXPECT_FALSE(c.respectSafeArea);
    EXPECT_EQ(banner().adUnitId(), AdsAccount::BannerAdUnitId());
    // Runs past the 1 s load, so the banner is loaded here and stays off screen only because
    // nobody asked for it.
    RunFor(2);
    EXPECT_FALSE(banner().onScreen());
}

TEST_F(Banner, FailuresSetTheFailedFlagUntilALoadSucceeds) {
    RecordBannerEvents();
    bannerScript().loads.push_back(Fails(0, sdk::AdError{606, "no banner"}));
    // A failure without an error object is reported as code -1 with an empty message, as the
    // second trace entry shows.
    bannerScript().loads.push_back(Fails(0, std::nullopt));
    bannerScript().loads.push_back(Loads(0));
    LevelPlayAds::ShowBanner(); // wanted before anything exists
    InitAds();
    EXPECT_FALSE(LevelPlayAds::IsBannerFailed());
    // Even a load with no delay is answered in a later frame, so the failed flag is still clear
    // right after InitAds.
    e->Frame();
    EXPECT_TRUE(LevelPlayAds::IsBannerFailed());
    // The longest waits are 2.4 s and 4.8 s, together 7.2 s, so the third load has been answered
    // by now.
    RunFor(10); // 2 s and 4 s back-offs, each times 0.8..1.2
    EXPECT_FALSE(LevelPlayAds::IsBannerFailed());
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0], "LoadFailed:606:no banner@0.0");
    // Only the start of the text is compared, since the random back-off makes the time vary.
    EXPECT_EQ(trace[1].rfind("LoadFailed:-1:@", 0), 0u) << trace[1];
    EXPECT_EQ(trace[2].rfind("Loaded@", 0), 0u) << trace[2];
    EXPECT_TRUE(banner().onScreen()) << "the early wish is applied once loaded";
    EXPECT_EQ(banner().loadCalls(), 3);
    RunFor(100);
    EXPECT_EQ(banner().loadCalls(), 3) << "loaded for the rest of the process";
}

TEST_F(Banner, ASilentLoadIsGivenUpAfterNinetySeconds) {
    // Only the first load is scripted. The retry finds the queue empty and uses the default, which
    // succeeds after 1 s.
    bannerScript().loads.push_back(LoadIs(sdk::Outcome::Silent));
    InitAds();
    RunFor(89);
    EXPECT_FALSE(LevelPlayAds::IsBannerFailed());
    // Brings the total to 90.1 s, just past the watchdog limit.
    RunFor(1.1);
    EXPECT_TRUE(LevelPlayAds::IsBannerFailed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: banner load watchdog, no callback for 90 s"));
    // Covers a back-off of up to 2.4 s and the 1 s load after it, so the retry has already cleared
    // the flag.
    RunFor(4);
    EXPECT_EQ(banner().loadCalls(), 2);
    EXPECT_FALSE(LevelPlayAds::IsBannerFailed());
}

// A load call that throws sets the failed flag like a reported error, but schedules no retry. Only
// LoadBannerAgain starts another load.
TEST_F(Banner, AFailingLoadCallWaitsForLoadBannerAgain) {
    bannerScript().loads.push_back(LoadIs(sdk::Outcome::Throw));
    InitAds();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayAds: banner LoadAd ads stand-in: banner load refused"));
    EXPECT_TRUE(LevelPlayAds::IsBannerFailed());
    RunFor(100);
    EXPECT_EQ(banner().loadCalls(), 1) << "no automatic retry";

    settings().SetString(LevelPlayAds::NoBannerKey, "1");
    std::thread([] { LevelPlayAds::LoadBannerAgain(); }).join();
    // Gives the call from the other thread time to be handled, so an unchanged count means it was
    // refused, not still waiting.
    RunFor(1);
    EXPECT_EQ(banner().loadCalls(), 1) << "banners are switched off";

    settings().DeleteKey(LevelPlayAds::NoBannerKey);
    std::thread([] { LevelPlayAds::LoadBannerAgain(); }).join();
    e->Frame();
    EXPECT_EQ(banner().loadCalls(), 2);
    RunFor(1.1);
    EXPECT_FALSE(LevelPlayAds::IsBannerFailed());
}

TEST_F(Banner, AFailingShowOrHideWarnsAndKeepsTheFlagItWasGiven) {
    InitAds();
    RunFor(1.5);
    bannerScript().showHideThrows = true;
    LevelPlayAds::ShowBanner();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "LevelPlayAds: banner show / hide ads stand-in: banner ShowAd refused"));
    // The flag records what the SDK was asked for, not whether the call worked. The second
    // ShowBanner therefore sees no change and makes no call.
    EXPECT_TRUE(LevelPlayAds::GetBannerStatus().visible);
    LevelPlayAds::ShowBanner();
    EXPECT_EQ(banner().showCalls(), 1) << "told once, even though it failed";
}

TEST_F(Banner, AnUnconfiguredUnitMeansNoBannerAndOnlyTheWishIsKept) {
    // Must be set before InitAds, which creates the banner. Placeholder text like this counts as
    // unconfigured, so no banner object is made.
    settings().SetString(AdsAccount::kBannerSetting, "TODO banner unit");
    InitAds();
    // Asks for the pointer itself, because banner() would dereference null here.
    EXPECT_EQ(ads().bannerAd(), nullptr);
    LevelPlayAds::ShowBanner();
    LevelPlayAds::LoadBannerAgain();
    RunFor(2);
    const LevelPlayAds::BannerStatus s = LevelPlayAds::GetBannerStatus();
    EXPECT_FALSE(s.created);
    // The wish is stored even with no banner to apply it to, while visible stays false.
    EXPECT_TRUE(s.wanted);
    EXPECT_FALSE(s.visible);
    EXPECT_FALSE(s.loading);
}

TEST_F(Banner, ClicksAndImpressionsAreReported) {
    firebase_init_kvt::SetAnalyticsReady(true);
    RecordBannerEvents();
    InitAds();
    LevelPlayAds::ShowBanner();
    RunFor(1.5);
    ASSERT_TRUE(banner().onScreen());
    // While shown, the banner is a button in the engine's UI, so the click enters there and not
    // through a direct call to the facade.
    engine::ui::Button* b = engine::ui::FindButton(*e, "BannerAd");
    ASSERT_NE(b, nullptr);
    // Restarts the trace clock after the 1.5 s run, so the click is stamped 0.0.
    Mark();
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(trace.back(), "Clicked@0.0");
    const auto events = analytics().events();
    ASSERT_EQ(events.size(), 1u) << log.Dump();
    EXPECT_EQ(std::get<std::string>(services_test::Param(events[0], "ad_unit_name")->value),
              "banner");
    LevelPlayAds::HideBanner();
    e->Frame();
    EXPECT_EQ(engine::ui::FindButton(*e, "BannerAd"), nullptr);
}

} // namespace
