// The ad stand-in's ad objects: scripted loads and shows, readiness and
// capping, the overlay a person sees, and the device profile's "ads" keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "sdk/SdkHost.h"
#include "support/TestEngine.h"

namespace {

using sdk::AdKind;
using sdk::AdNotice;
using sdk::Outcome;
using sdk::ShowMode;
using sdk::ShowScript;
using sdk::ShowStep;

// Scripts the ad objects' answers and checks which notifications arrive, when, and what the
// overlay shows meanwhile. Each ad kind has a script with queues of loads and shows that are used
// up in order before its defaults apply. LoadAd and ShowAd take their answers from there, and the
// fixture records every notification as text with its time, so a test can compare the whole
// sequence. The profile tests check how the "ads" section fills those scripts. The helper below
// applies the profile before SdkHost is first asked for, and callers keep to that order.
std::unique_ptr<engine::Engine> EngineWithProfile(const char* json) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    std::string error;
    auto profile = engine::DeviceProfile::Parse(json, error);
    EXPECT_TRUE(profile) << error;
    // EXPECT does not stop the function, so a profile that failed to parse must not be
    // dereferenced; the engine is then returned without one.
    if (profile) {
        engine::Device::Of(*e).ApplyProfile(std::move(*profile));
    }
    return e;
}

// One ad object of each full-screen kind, its notifications recorded as
// "<notice>@<seconds>".
class AdObjects : public ::testing::Test {
public:
    void SetUp() override {
        e = EngineWithProfile("{}");
        host = &sdk::SdkHost::Of(*e);
        rewarded = host->ads().CreateRewardedAd("rv-unit");
        interstitial = host->ads().CreateInterstitialAd("is-unit");
        // The listeners are attached before the first load, so no notification can be missed.
        Record(*rewarded, "");
        Record(*interstitial, "is:");
        // The reward belongs to the rewarded ad alone and is therefore not covered by Record. Its
        // info may be null, which is recorded in its own form.
        rewarded->rewarded.Add([this](const sdk::AdInfo* info) {
            Note(info == nullptr ? std::string("rewarded(no info)")
                                 : std::string("rewarded(") + info->placementName + ")");
        });
    }
    // Attaches the listeners that both full-screen kinds share. The prefix keeps the
    // interstitial's lines apart from the rewarded ad's, since both write to one trace.
    void Record(sdk::FullScreenAd& ad, const std::string& prefix) {
        ad.loaded.Add([this, prefix](const sdk::AdInfo&) { Note(prefix + "loaded"); });
        ad.loadFailed.Add([this, prefix](const std::optional<sdk::AdError>& err) {
            // A failure may arrive without an error, which is written as "none" so that it differs
            // from every code.
            Note(prefix + "loadFailed(" + (err ? std::to_string(err->code) : "none") + ")");
        });
        ad.displayed.Add([this, prefix](const sdk::AdInfo& i) {
            Note(prefix + "displayed(" + i.placementName + ")");
        });
        ad.displayFailed.Add(
            [this, prefix](const sdk::AdInfo&, const std::optional<sdk::AdError>& err) {
                Note(prefix + "displayFailed(" + (err ? std::to_string(err->code) : "none") + ")");
            });
        ad.clicked.Add([this, prefix](const sdk::AdInfo&) { Note(prefix + "clicked"); });
        ad.closed.Add([this, prefix](const sdk::AdInfo&) { Note(prefix + "closed"); });
        ad.impression.Add([this, prefix](const sdk::ImpressionData* d) {
            Note(prefix + "impression(" + d->AdFormat().value_or("?") + ")");
        });
    }
    void Note(const std::string& what) {
        char buf[32];
        // Times are counted from the mark and rounded to a tenth, because an answer arrives on a
        // frame and not at its exact delay: one at 1.016 s is written as "@1.0".
        std::snprintf(buf, sizeof buf, "@%.1f", std::round((Now() - mark) * 10) / 10);
        trace.push_back(what + buf);
    }
    // Real time goes on while the time scale is 0, so the recorded times stay meaningful in a
    // paused game.
    double Now() const { return e->time().realTime; }
    void RunFor(double s) { e->RunFor(s); }
    sdk::AdMediationStandIn& ads() { return host->adsStandIn(); }
    sdk::AdFormatScript& script(AdKind k) { return ads().script(k); }
    // Brings the rewarded ad to the loaded state and restarts the trace and its clock, so the
    // tests see only what follows. The scripted load goes to the end of the queue, so no other
    // load should be waiting. A failed ASSERT here leaves only this helper, and the calling test
    // carries on.
    void LoadRewarded() {
        script(AdKind::Rewarded).loads.push_back(sdk::LoadScript{Outcome::Complete, 0.5, {}});
        rewarded->LoadAd();
        RunFor(0.6);
        ASSERT_TRUE(rewarded->IsAdReady());
        trace.clear();
        mark = Now();
    }
    std::vector<std::string> Ui() const { return engine::ui::VisibleUi(*e); }
    // Looks for the complete line, so the kind of element, its name and its text must all match.
    bool UiHas(const std::string& line) const {
        const auto ui = Ui();
        return std::find(ui.begin(), ui.end(), line) != ui.end();
    }

    // Declared before the engine and so destroyed after it, which keeps messages logged during the
    // engine's shutdown within the capture.
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> e;
    sdk::SdkHost* host = nullptr;
    std::shared_ptr<sdk::RewardedAd> rewarded;
    std::shared_ptr<sdk::InterstitialAd> interstitial;
    std::vector<std::string> trace;
    // The moment from which recorded times count; zero unless a test or LoadRewarded moves it.
    double mark = 0;
};

TEST_F(AdObjects, LoadsAnswerAsScriptedOnTheMainThreadInALaterFrame) {
    sdk::AdFormatScript& s = script(AdKind::Rewarded);
    // One entry for each kind of answer, used in this order by the first four calls; the fifth
    // call finds the queue empty and gets the default.
    s.loads.push_back(sdk::LoadScript{Outcome::Fail, 1, sdk::AdError{509, "no fill"}});
    s.loads.push_back(sdk::LoadScript{Outcome::Fail, 0, std::nullopt});
    s.loads.push_back(sdk::LoadScript{Outcome::Silent, 0, std::nullopt});
    s.loads.push_back(sdk::LoadScript{Outcome::Throw, 0, std::nullopt});
    s.defaultLoad = sdk::LoadScript{Outcome::Complete, 0, std::nullopt};
    rewarded->LoadAd();
    RunFor(1.05);
    rewarded->LoadAd();
    // The second load has no delay, yet its failure is not in the trace here: even an immediate
    // answer waits for a later frame.
    EXPECT_EQ(trace.size(), 1u) << "not inside the call";
    RunFor(0.05);
    rewarded->LoadAd(); // silent
    RunFor(5);
    // A scripted throw comes out of the call itself and leaves no notification behind.
    EXPECT_THROW(rewarded->LoadAd(), sdk::SdkCallError);
    EXPECT_FALSE(rewarded->IsAdReady());
    rewarded->LoadAd(); // the default
    RunFor(0.05);
    EXPECT_TRUE(rewarded->IsAdReady());
    // The silent load leaves a gap: 1.05, 0.05 and 5 seconds have passed when the default load
    // answers at 6.1.
    EXPECT_EQ(trace, (std::vector<std::string>{"loadFailed(509)@1.0", "loadFailed(none)@1.1",
                                               "loaded@6.1"}));
    // The silent call and the one that threw are counted as well.
    EXPECT_EQ(ads().rewardedAd()->loadCalls(), 5);
}

TEST_F(AdObjects, ScriptedNotificationsComeInAnyOrderAtTheirDelays) {
    LoadRewarded();
    ShowStep failed{AdNotice::DisplayFailed, 0.3, sdk::AdError{7, "x"}, {}, false};
    // The placement in the step replaces the one given to ShowAd. The step after it has its last
    // field set and so delivers the reward without info.
    ShowStep named{AdNotice::Rewarded, 0.2, {}, "Other", false};
    ShowStep noInfo{AdNotice::Rewarded, 0.2, {}, {}, true};
    // The steps are listed out of order on purpose: the delays decide when they arrive. Steps with
    // equal delays keep the order of the list, so "Other" comes before the one without info at
    // 0.2, and the click before the impression at 0.4.
    script(AdKind::Rewarded)
        .shows.push_back(ShowScript::Of({{AdNotice::Closed, 1.0, {}, {}, false},
                                         {AdNotice::Rewarded, 0.5, {}, {}, false},
                                         named,
                                         noInfo,
                                         failed,
                                         {AdNotice::Clicked, 0.4, {}, {}, false},
                                         {AdNotice::Impression, 0.4, {}, {}, false}}));
    rewarded->ShowAd("Farm_Revive");
    RunFor(1.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"rewarded(Other)@0.2", "rewarded(no info)@0.2",
                                               "displayFailed(7)@0.3", "clicked@0.4",
                                               "impression(Rewarded Video)@0.4",
                                               "rewarded(Farm_Revive)@0.5", "closed@1.0"}));
    EXPECT_FALSE(rewarded->IsAdReady()) << "used up by its show";
}

TEST_F(AdObjects, ShowModesWithoutTheOverlay) {
    LoadRewarded();
    // The three shows run on the single loaded ad: neither the throw nor the silent show uses it
    // up, and only the scripted failure does.
    script(AdKind::Rewarded).shows.push_back(ShowScript::Of(ShowMode::Throw));
    script(AdKind::Rewarded).shows.push_back(ShowScript::Of(ShowMode::Silent));
    script(AdKind::Rewarded).shows.push_back(ShowScript::Of(ShowMode::Fail));
    EXPECT_THROW(rewarded->ShowAd("A"), sdk::SdkCallError);
    rewarded->ShowAd("B");
    RunFor(10);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(rewarded->IsAdReady()) << "a show without an answer leaves the ad loaded";
    rewarded->ShowAd("C");
    RunFor(0.1);
    // The script gives no error of its own, so the failure carries the default code 520. The show
    // with nothing loaded further down fails with 510 instead, which tells the two cases apart.
    EXPECT_EQ(trace, std::vector<std::string>{"displayFailed(520)@10.0"});
    EXPECT_FALSE(rewarded->IsAdReady());
    rewarded->ShowAd("D"); // nothing loaded
    RunFor(0.1);
    EXPECT_EQ(trace.back(), "displayFailed(510)@10.1");
    // "A" is missing because its call threw; "D" is recorded although there was no ad to show.
    EXPECT_EQ(ads().rewardedAd()->shows(), (std::vector<std::string>{"B", "C", "D"}));
}

TEST_F(AdObjects, ALateNotificationDoesNotUseUpTheNextAd) {
    LoadRewarded();
    script(AdKind::Rewarded)
        .shows.push_back(ShowScript::Of({{AdNotice::Closed, 3, {}, {}, false}}));
    rewarded->ShowAd("A");
    // The new ad is ready after 0.5 s, while the first show's closing arrives only at 3 s. That
    // late notification must count against the ad it came from, or the new one would be lost.
    script(AdKind::Rewarded).loads.push_back(sdk::LoadScript{Outcome::Complete, 0.5, {}});
    rewarded->LoadAd();
    RunFor(3.1);
    EXPECT_TRUE(rewarded->IsAdReady());
}

TEST_F(AdObjects, PlacementsAreCappedAfterTheirShows) {
    // A cap is the number of shows allowed: 2 lets two shows through before the placement is
    // capped, and 0 caps it from the start. A placement without an entry has no cap.
    script(AdKind::Interstitial).placementCaps = {{"Farm_Exit_Map", 2}, {"Never", 0}};
    script(AdKind::Interstitial).defaultLoad = sdk::LoadScript{Outcome::Complete, 0, {}};
    EXPECT_TRUE(interstitial->IsPlacementCapped("Never"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(interstitial->IsPlacementCapped("Farm_Exit_Map"));
        // No load has been requested, so these calls count towards the cap whether or not an ad
        // was ready.
        interstitial->ShowAd("Farm_Exit_Map");
    }
    EXPECT_TRUE(interstitial->IsPlacementCapped("Farm_Exit_Map"));
    EXPECT_FALSE(interstitial->IsPlacementCapped("Farm_Exit_Train"));
    script(AdKind::Interstitial).cappedTestThrows = true;
    EXPECT_THROW(interstitial->IsPlacementCapped("Never"), sdk::SdkCallError);
    script(AdKind::Interstitial).readyTestThrows = true;
    EXPECT_THROW(interstitial->IsAdReady(), sdk::SdkCallError);
}

TEST_F(AdObjects, TheRewardedOverlayCountsDownInRealTimeAndGrantsAtTheEnd) {
    script(AdKind::Rewarded).watchSeconds = 3;
    LoadRewarded();
    // The game is stopped while the ad is open; a countdown on scaled time would never reach the
    // reward.
    engine::Time::SetTimeScale(0);
    rewarded->ShowAd("Farm_Revive");
    e->Frame();
    EXPECT_TRUE(UiHas("text RewardedAdText: \"Rewarded video (Farm_Revive)\""))
        << ::testing::PrintToString(Ui());
    EXPECT_TRUE(UiHas("text RewardedAdCountdown: \"Reward in 3 s\""));
    EXPECT_TRUE(UiHas("button RewardedAdCloseButton \"Close\""));
    EXPECT_TRUE(UiHas("button RewardedAdClickButton \"Learn more\""));
    RunFor(1.5);
    // Remaining time is rounded up: with about 1.5 s left the text says 2, so it does not promise
    // the reward too early.
    EXPECT_TRUE(UiHas("text RewardedAdCountdown: \"Reward in 2 s\""));
    ASSERT_TRUE(engine::ui::FindButton(*e, "RewardedAdClickButton")->Click());
    ASSERT_TRUE(e->LoadSceneNow("tests/other")); // the overlay is above the scenes
    // Together with the 1.5 s before, this passes the 3 s mark. The reward is granted then, with
    // the overlay still open, and the closing follows only when the button is pressed.
    RunFor(1.6);
    EXPECT_TRUE(UiHas("text RewardedAdCountdown: \"Reward earned\""));
    ASSERT_TRUE(engine::ui::FindButton(*e, "RewardedAdCloseButton")->Click());
    e->Frame();
    EXPECT_FALSE(ads().rewardedAd()->overlayOpen());
    EXPECT_EQ(engine::ui::FindButton(*e, "RewardedAdCloseButton"), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"displayed(Farm_Revive)@0.0",
                                               "impression(Rewarded Video)@0.0", "clicked@1.5",
                                               "rewarded(Farm_Revive)@3.0", "closed@3.1"}));
}

TEST_F(AdObjects, ARewardedVideoClosedEarlyGrantsNothing) {
    LoadRewarded();
    rewarded->ShowAd("Farm_Revive");
    RunFor(1);
    ASSERT_TRUE(ads().rewardedAd()->CloseOverlay());
    // The default watch time is 5 s, so ten more seconds would reveal a countdown that went on
    // after the overlay was closed.
    RunFor(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"displayed(Farm_Revive)@0.0",
                                               "impression(Rewarded Video)@0.0", "closed@1.0"}));
}

TEST_F(AdObjects, WatchModeClosesByItselfAfterTheReward) {
    script(AdKind::Rewarded).defaultShow = ShowScript::Of(ShowMode::Watch);
    script(AdKind::Rewarded).watchSeconds = 2;
    LoadRewarded();
    rewarded->ShowAd("Farm_Revive");
    RunFor(3);
    // The reward and the closing fall at the same 2.0 s, and the reward has to come first, so that
    // a listener to the closing already knows of it.
    EXPECT_EQ(trace, (std::vector<std::string>{"displayed(Farm_Revive)@0.0",
                                               "impression(Rewarded Video)@0.0",
                                               "rewarded(Farm_Revive)@2.0", "closed@2.0"}));
    EXPECT_FALSE(ads().rewardedAd()->overlayOpen());
}

TEST_F(AdObjects, TheInterstitialOverlayHasNoReward) {
    script(AdKind::Interstitial).loads.push_back(sdk::LoadScript{Outcome::Complete, 0, {}});
    interstitial->LoadAd();
    // A load without delay is answered in this frame. The trace is cleared afterwards, which
    // removes its "is:loaded" line.
    e->Frame();
    mark = Now();
    trace.clear();
    interstitial->ShowAd("Farm_Exit_Map");
    e->Frame();
    EXPECT_TRUE(UiHas("text InterstitialAdText: \"Interstitial ad (Farm_Exit_Map)\""))
        << ::testing::PrintToString(Ui());
    EXPECT_TRUE(UiHas("text InterstitialAdCountdown: \"Ad ends in 5 s\""));
    RunFor(5);
    EXPECT_TRUE(UiHas("text InterstitialAdCountdown: \"Ad finished\""));
    ASSERT_TRUE(engine::ui::FindButton(*e, "InterstitialAdCloseButton")->Click());
    // The interstitial also runs to its end, but the trace goes from the impression straight to
    // the closing.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"is:displayed(Farm_Exit_Map)@0.0",
                                        "is:impression(Interstitial)@0.0", "is:closed@5.0"}));
}

TEST(AdBanner, IsOnScreenWhileLoadedAndShown) {
    auto e = EngineWithProfile("{}");
    sdk::SdkHost& host = sdk::SdkHost::Of(*e);
    host.adsStandIn().script(AdKind::Banner).defaultLoad =
        sdk::LoadScript{Outcome::Complete, 1, {}};
    std::shared_ptr<sdk::BannerAd> b = host.ads().CreateBannerAd("bn-unit", sdk::BannerConfig{});
    int clicks = 0;
    int impressions = 0;
    b->clicked.Add([&](const sdk::AdInfo&) { ++clicks; });
    b->impression.Add([&](const sdk::ImpressionData*) { ++impressions; });
    sdk::BannerAdStandIn& stand = *host.adsStandIn().bannerAd();
    // Showing comes before loading here: the wish to be shown is kept, and the banner appears when
    // the load completes after a second.
    b->ShowAd();
    b->LoadAd();
    EXPECT_FALSE(stand.onScreen());
    e->RunFor(1.1);
    EXPECT_TRUE(stand.onScreen()) << "shown before the load: on screen once loaded";
    const auto ui = engine::ui::VisibleUi(*e);
    EXPECT_NE(std::find(ui.begin(), ui.end(), "button BannerAd \"Banner ad\""), ui.end())
        << ::testing::PrintToString(ui);
    ASSERT_TRUE(engine::ui::FindButton(*e, "BannerAd")->Click());
    b->HideAd();
    e->Frame();
    EXPECT_FALSE(stand.onScreen());
    // A hidden banner refuses the click, so the click count below stays at 1.
    EXPECT_FALSE(stand.Click());
    b->ShowAd();
    e->Frame();
    EXPECT_EQ(clicks, 1);
    // An impression is counted each time the banner comes on screen: once when the load completes
    // and once when it is shown again. The second time needs no new load.
    EXPECT_EQ(impressions, 2);
    host.adsStandIn().script(AdKind::Banner).showHideThrows = true;
    EXPECT_THROW(b->HideAd(), sdk::SdkCallError);
    EXPECT_EQ(stand.showCalls(), 2);
    // The call that threw is counted too, which makes two hides with only one that took effect.
    EXPECT_EQ(stand.hideCalls(), 2);
}

// ---- The device profile

TEST(AdProfile, SetsTheAnswersOfAllKindsAndOfOneKind) {
    // The capture starts before the profile is applied, so the check for warnings at the end
    // covers the reading of it.
    engine::LogCapture log;
    auto e = EngineWithProfile(R"({"ads": {
        "load": "fail", "loadDelaySeconds": 3, "loadErrorCode": 42, "loadErrorMessage": "none",
        "show": "watch", "showErrorCode": 43, "showErrorMessage": "broken",
        "watchSeconds": 15, "placementCaps": {"Farm_Exit_Map": 2},
        "rewarded": {"load": "silent", "show": "fail", "watchSeconds": 30},
        "banner": {"loadDelaySeconds": 0.5}}})");
    sdk::AdMediationStandIn& ads = sdk::SdkHost::Of(*e).adsStandIn();
    const sdk::AdFormatScript& rv = ads.script(AdKind::Rewarded);
    const sdk::AdFormatScript& is = ads.script(AdKind::Interstitial);
    const sdk::AdFormatScript& bn = ads.script(AdKind::Banner);
    // The interstitial has no section of its own in this profile, so it shows the common values
    // unchanged.
    EXPECT_EQ(is.defaultLoad.outcome, Outcome::Fail);
    EXPECT_EQ(is.defaultLoad.delaySeconds, 3);
    ASSERT_TRUE(is.defaultLoad.error);
    EXPECT_EQ(is.defaultLoad.error->code, 42);
    EXPECT_EQ(is.defaultLoad.error->message, "none");
    EXPECT_EQ(is.defaultShow.mode, ShowMode::Watch);
    ASSERT_TRUE(is.defaultShow.error);
    EXPECT_EQ(is.defaultShow.error->code, 43);
    EXPECT_EQ(is.defaultShow.error->message, "broken");
    EXPECT_EQ(is.watchSeconds, 15);
    EXPECT_EQ(is.placementCaps.at("Farm_Exit_Map"), 2);
    // A kind's section replaces single fields, not the whole: the rewarded load becomes silent but
    // keeps the common delay of 3. In the same way the banner keeps the common failure and changes
    // only the delay to 0.5.
    EXPECT_EQ(rv.defaultLoad.outcome, Outcome::Silent);
    EXPECT_EQ(rv.defaultLoad.delaySeconds, 3) << "the rest from the common fields";
    EXPECT_EQ(rv.defaultShow.mode, ShowMode::Fail);
    EXPECT_EQ(rv.watchSeconds, 30);
    EXPECT_EQ(bn.defaultLoad.outcome, Outcome::Fail);
    EXPECT_EQ(bn.defaultLoad.delaySeconds, 0.5);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u) << log.Dump();
}

TEST(AdProfile, DefaultsShowTheOverlayAfterASecondsLoad) {
    engine::LogCapture log;
    auto e = EngineWithProfile("{}");
    const sdk::AdFormatScript& rv = sdk::SdkHost::Of(*e).adsStandIn().script(AdKind::Rewarded);
    EXPECT_EQ(rv.defaultLoad.outcome, Outcome::Complete);
    EXPECT_EQ(rv.defaultLoad.delaySeconds, 1);
    EXPECT_EQ(rv.defaultShow.mode, ShowMode::Overlay);
    EXPECT_EQ(rv.watchSeconds, 5);
    EXPECT_TRUE(rv.placementCaps.empty());
    // Leaving the section out is normal and must not be reported.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u);
}

TEST(AdProfile, BadFieldsKeepTheirDefaultsWithAWarning) {
    engine::LogCapture log;
    // Each bad value is rejected by itself. Of the common caps, -1 is negative and 1.5 is not
    // whole, so both are dropped, while the valid entry C is kept. The interstitial's list in
    // place of an object and the banner's number in place of a section are refused entirely.
    auto e = EngineWithProfile(R"({"ads": {
        "load": "maybe", "loadDelaySeconds": -1, "show": "later", "watchSeconds": "long",
        "placementCaps": {"A": -1, "B": 1.5, "C": 3},
        "interstitial": {"placementCaps": [1, 2]},
        "banner": 7}})");
    sdk::AdMediationStandIn& ads = sdk::SdkHost::Of(*e).adsStandIn();
    // The rewarded kind has no section here, so it shows what became of the common fields.
    const sdk::AdFormatScript& rv = ads.script(AdKind::Rewarded);
    EXPECT_EQ(rv.defaultLoad.outcome, Outcome::Complete);
    EXPECT_EQ(rv.defaultLoad.delaySeconds, 1);
    EXPECT_EQ(rv.defaultShow.mode, ShowMode::Overlay);
    EXPECT_EQ(rv.watchSeconds, 5);
    EXPECT_EQ(rv.placementCaps, (std::map<std::string, int, std::less<>>{{"C", 3}}));
    EXPECT_EQ(ads.script(AdKind::Interstitial).placementCaps,
              (std::map<std::string, int, std::less<>>{{"C", 3}}))
        << "a broken kind's caps keep the common ones";
    for (const char* field :
         {"\"ads.load\"", "\"ads.loadDelaySeconds\"", "\"ads.show\"", "\"ads.watchSeconds\"",
          "\"ads.interstitial.placementCaps\"", "section \"ads.banner\""}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, field)) << field << "\n" << log.Dump();
    }
    // One warning for each rejected cap, A and B. The quotes are part of the searched text, so the
    // warning about the interstitial's caps is not counted with them.
    EXPECT_EQ(log.Count("\"ads.placementCaps\""), 2u) << log.Dump();
}

} // namespace
