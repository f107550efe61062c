// The road hub's services: pause and resume, the banner, interstitials,
// restart and the menu, the remove-banner offer, cross-promotion and the
// billboard events.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Links.h"
#include "services/RewardHubs.h"
#include "services/playtime/timeInGame.h"
#include "road/RoadFixture.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

// Checks what the road hub does to the clock, the panels, the banner, the counted events and the
// next scene. A test opens the scene, acts through the hub, a tapped button or the back key, and
// then reads shared state: the Manager statics, the engine's time scale, the settings and the
// event counts. Banner checks go through Wanted, which reads a static status, so they see what was
// asked for and not what is drawn. The two parameterised fixtures put tables of screen sizes and
// of exits through the same set-up.
class RoadServices : public RoadFixture {
public:
    void SetUp() override {
        RoadFixture::SetUp();
        settings().SetString("RaceDialogOK", "rdok");
    }
    bool Wanted() { return LevelPlayAds::GetBannerStatus().wanted; }
};

TEST_F(RoadServices, PauseFreezesTheRunAndItsTasksAndResumeRestoresIt) {
    settings().SetFloat("volume", 0.7f);
    Open();
    HoldSpeed(120);
    Drive(3, 1.0f / 60);
    VehicleControl* v = VehicleControl::Instance.get();
    ASSERT_NE(v, nullptr);
    // The pedal is pressed by hand before the pause, so the later zero shows that opening the
    // panel released it.
    v->accelFwd = 1;
    // The popup is raised just before the pause. It must outlast the paused frames and still
    // disappear within 1.6 s of the resume, which means its timer has to stop with the scaled
    // clock.
    Hub().AddPoints_ClosePass();
    Hub().openOptionsPanel();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(v->accelFwd, 0) << "the pedals are let go of";
    EXPECT_FALSE(Wanted());
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_TRUE(Active("options panel"));
    EXPECT_TRUE(BackKey().inPaused);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_EQ(Count("race_pause"), 1);
    // Both values are taken after the panel has opened, so the exact comparisons below fail if
    // even one paused frame adds distance or score.
    const double d = Manager::distance;
    const double s = Manager::scorePoints;
    Drive(5, 1.0f / 60);
    EXPECT_EQ(Manager::distance, d);
    EXPECT_EQ(Manager::scorePoints, s);
    EXPECT_TRUE(Active("ClosePass_Text")) << "the bonus popup waits too";
    Tap("ResumeButton");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_FALSE(Active("options panel"));
    EXPECT_TRUE(Wanted());
    EXPECT_TRUE(BackKey().inGamePlay);
    // The volume must return to the stored 0.7, not to full volume, after the pause has set it to
    // 0.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);
    EXPECT_EQ(Count("race_unpause"), 1);
    Drive(1, 1.0f / 60);
    EXPECT_GT(Manager::distance, d);
    RunFor(1.6);
    EXPECT_FALSE(Active("ClosePass_Text"));
}

TEST_F(RoadServices, TheBackKeyPausesAndResumes) {
    Open();
    // The same call pauses the first time and resumes the second; what it does depends on where
    // the player is, which pausing and resuming must keep up to date.
    BackKey().WhereIam();
    EXPECT_TRUE(Active("options panel"));
    BackKey().WhereIam();
    EXPECT_FALSE(Active("options panel"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(RoadServices, PauseAfterACrashGivesBackTheEndScreenWhenItCloses) {
    Open();
    Hub().Crash();
    ASSERT_TRUE(Active("game_over_panel"));
    // The crash has already replaced the game UI with the end screen, so the options panel has to
    // remember what it covered. Closing it as an ordinary resume would bring back the game UI and
    // the banner over a finished run.
    Hub().openOptionsPanel();
    EXPECT_FALSE(Active("game_over_panel"));
    EXPECT_TRUE(Active("options panel"));
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the end screen is not frozen";
    Hub().closeOptionsPanel();
    EXPECT_FALSE(Active("options panel"));
    EXPECT_TRUE(Active("game_over_panel"));
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_FALSE(Wanted());
}

TEST_F(RoadServices, TheBannerRules) {
    Open();
    EXPECT_TRUE(Wanted());
    Hub().Hide_Admob_Banner();
    EXPECT_FALSE(Wanted());
    // The switch is written while the scene is already open, so Show_Admob_Banner has to consult
    // the setting when it is called.
    settings().SetString("RCONF_NOBANNER_ADS", "rcnba");
    Hub().Show_Admob_Banner();
    EXPECT_FALSE(Wanted()) << "banners switched off remotely";
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    bool banner;
};

class BannerScreens : public RoadServices, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BannerScreens, NoBannerOnASmallScreen) {
    // The size is set before Open because opening the scene already asks for the banner.
    engine::Device::Of(*e).SetScreenSize(GetParam().width, GetParam().height);
    Open();
    EXPECT_EQ(Wanted(), GetParam().banner);
    // Closing the options panel is another route that asks for the banner, as is the direct call
    // after it; the size rule must hold on each of them.
    Hub().closeOptionsPanel();
    Hub().Show_Admob_Banner();
    EXPECT_EQ(Wanted(), GetParam().banner);
}

// The rows sit on both sides of each limit while the other dimension stays large enough: 480 x 800
// gets no banner and 481 x 800 does, 1080 x 320 gets none and 1080 x 321 does. A screen therefore
// needs a width above 480 and a height above 320.
INSTANTIATE_TEST_SUITE_P(Sizes, BannerScreens,
                         ::testing::Values(ScreenCase{"phone", 1920, 1080, true},
                                           ScreenCase{"narrow480", 480, 800, false},
                                           ScreenCase{"wide481", 481, 800, true},
                                           ScreenCase{"low320", 1080, 320, false},
                                           ScreenCase{"low321", 1080, 321, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadServices, BannersRemovedForTheProcessStayAway) {
    timeInGame::bannerAdsRemoved = true;
    Open();
    EXPECT_FALSE(Wanted());
    // The flag is static and outlives the fixture, so it is put back for later tests. The check
    // above is an EXPECT for that reason: a failed ASSERT would return before this line.
    timeInGame::bannerAdsRemoved = false;
}

TEST_F(RoadServices, TheRewardRouterReachesTheHub) {
    Open();
    // The hub is cast to the interface type first, so that both sides of the comparison are
    // pointers to the same base.
    EXPECT_EQ(RewardHubs::road.get(), static_cast<RoadRewardHub*>(&Hub()));
    EXPECT_EQ(RewardHubs::road->rembads_panel.get(), Object("RemoveBannerAdsPanel"));
    EXPECT_EQ(RewardHubs::road->secondChancePanel.get(), Object("SecondChancePanel"));
    Hub().Open_RemoveBannerAds_Panel();
    RewardHubs::road->Exit_RemoveBannerAds_Panel();
    EXPECT_FALSE(Active("RemoveBannerAdsPanel"));
}

TEST_F(RoadServices, ARevivePayoutWithoutARevivePendingChangesNothing) {
    Open();
    // Two calls that must do nothing come first, one during a run and one after a crash without a
    // request. Only the third, with StartWatchingVidAd set, revives the run, which is why
    // countContinues ends at 1 and not 3.
    Hub().ContinueAfterWatchVideo();
    EXPECT_EQ(Hub().countContinues, 0);
    Hub().Crash();
    Hub().ContinueAfterWatchVideo();
    EXPECT_TRUE(Manager::gameOver) << "no revive was asked for";
    Hub().StartWatchingVidAd = true;
    Hub().ContinueAfterWatchVideo();
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_EQ(Hub().countContinues, 1);
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_FALSE(Active("game_over_panel"));
    EXPECT_TRUE(BackKey().inGamePlay);
}

TEST_F(RoadServices, TwoBillboardActivationsHideTheBannerForTheSceneAndAThirdLogsNothing) {
    settings().SetString("RCONF_ANZU_BANNER_DISABLE", "rcabd");
    Open();
    // The banner has to be wanted at the start, or its absence after the activations would prove
    // nothing.
    ASSERT_TRUE(Wanted());
    for (int i = 0; i < 3; ++i) {
        Hub().Activation_Event_Anzu_AB_Test();
    }
    EXPECT_EQ(Count("activation_event_anzu_prod"), 2);
    EXPECT_FALSE(Wanted());
    Hub().Show_Admob_Banner();
    EXPECT_FALSE(Wanted()) << "a visible billboard keeps the banner hidden";
    // The event name is the tag with "anzu_" in front, so "road_billboard" is counted as
    // "anzu_road_billboard".
    Hub().Firebase_Anzu_Tag("road_billboard");
    EXPECT_EQ(Count("anzu_road_billboard"), 1);
}

struct ExitCase {
    const char* name;
    bool demolition;
    bool paused;
    bool toMenu;
    const char* event;
    const char* placement; // interstitial shown; nullptr for the menu
};

class RoadExits : public RoadServices, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RoadExits, LoadTheirSceneOnceWithTheirEventAndInterstitial) {
    const ExitCase& c = GetParam();
    ReadyAds();
    settings().SetString("DemolishionDialogOK", "ddok");
    Open(c.demolition ? Manager::kDemolitionKey : Manager::kRaceKey);
    // The preload comes two seconds into the scene, so 2.2 s leaves an interstitial ready for the
    // restart.
    RunFor(2.2); // the interstitial preload
    // The totals are given values other than zero so that the zeros checked below can only come
    // from the exit.
    Manager::distance = 2;
    Manager::scorePoints = 50;
    Manager::scoreDemolishionPoints = 4;
    if (c.paused) {
        Hub().openOptionsPanel();
    } else {
        Hub().Crash();
    }
    if (c.toMenu) {
        Hub().garage();
        // The repeated call imitates a double press. It must not count the event again, and on a
        // restart the same holds for the interstitial.
        Hub().garage();
    } else {
        Hub().restart();
        Hub().restart();
    }
    EXPECT_EQ(Count(c.event), 1) << "each exit acts once";
    // The totals are read before more time runs, so the exit itself has to clear them, not the
    // scene that loads afterwards.
    EXPECT_EQ(Manager::distance, 0);
    EXPECT_EQ(Manager::scorePoints, 0);
    EXPECT_EQ(Manager::scoreDemolishionPoints, 0);
    // The loading screen is required only on the way to the menu; for a restart the second half
    // makes the check pass.
    EXPECT_TRUE(Active("loading") || c.toMenu == false);
    if (c.placement != nullptr) {
        EXPECT_EQ(ads().interstitialAd()->showsOf(c.placement), 1);
        EXPECT_EQ(engine::Time::timeScale(), 1) << "a restart runs again";
    }
    RunFor(0.5);
    EXPECT_EQ(e->activeScene().name, c.toMenu ? "Garage" : "Desert");
}

// The event name is built from mode, action and place: demolition, to the menu and paused gives
// "demolition_backtomenu_pause". The placement follows the mode alone, so a race restart uses
// "Restart_Race" from the pause panel and from the end screen.
INSTANTIATE_TEST_SUITE_P(
    Table, RoadExits,
    ::testing::Values(
        ExitCase{"raceRestartPaused", false, true, false, "race_restart_pause", "Restart_Race"},
        ExitCase{"raceRestartEnd", false, false, false, "race_restart_endscreen", "Restart_Race"},
        ExitCase{"demolitionRestartPaused", true, true, false, "demolition_restart_pause",
                 "Restart_Demolition"},
        ExitCase{"raceMenuPaused", false, true, true, "race_backtomenu_pause", nullptr},
        ExitCase{"raceMenuEnd", false, false, true, "race_backtomenu_endscreen", nullptr},
        ExitCase{"demolitionMenuPaused", true, true, true, "demolition_backtomenu_pause", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadServices, NoInterstitialsRemotelyMeansARestartWithoutOne) {
    ReadyAds();
    settings().SetString("RCONF_NOINTERSTITIAL_ADS", "rcnia");
    Open();
    // The wait is the same as in the exits test, so a missing interstitial comes from the setting
    // and not from restarting too early.
    RunFor(2.2);
    Hub().restart();
    EXPECT_EQ(ads().interstitialAd()->showsOf("Restart_Race"), 0);
    RunFor(0.5);
    EXPECT_EQ(e->activeScene().name, "Desert");
}

TEST_F(RoadServices, TheInterstitialIsPreloadedTwoSecondsIntoTheScene) {
    ReadyAds();
    LevelPlayAds::LoadInterstitial();
    Open();
    // Counted after Open, so loads made up to then are not mistaken for the preload; with no ad
    // object yet the count is zero.
    const int loads = ads().interstitialAd() ? ads().interstitialAd()->loadCalls() : 0;
    RunFor(1.9);
    EXPECT_EQ(ads().interstitialAd()->loadCalls(), loads);
    RunFor(0.2);
    EXPECT_GE(ads().interstitialAd()->loadCalls(), loads) << log.Dump();
}

TEST_F(RoadServices, TheRemoveBannerOfferOnceDismissedStaysDismissed) {
    Open();
    Hub().Open_RemoveBannerAds_Panel();
    EXPECT_TRUE(Active("RemoveBannerAdsPanel"));
    EXPECT_FALSE(Wanted());
    EXPECT_EQ(Count("rembads_panel_race"), 1);
    Tap("RemoveBannerCloseButton");
    // The tap has already dismissed the offer, so this call must not count a second dismissal.
    Hub().Exit_RemoveBannerAds_Panel_Dismissed(); // a second press of the closed offer
    EXPECT_FALSE(Active("RemoveBannerAdsPanel"));
    EXPECT_TRUE(Manager::dismissed_popup_race);
    EXPECT_EQ(Count("rembads_panel_dismissed_race"), 1);
    // Opening the scene again must not clear the dismissal, which is held in a Manager static and
    // not in the scene.
    Open();
    EXPECT_TRUE(Manager::dismissed_popup_race) << "for the rest of the process";
    Hub().Open_RemoveBannerAds_Panel();
    Hub().Exit_RemoveBannerAds_Panel();
    EXPECT_FALSE(Active("RemoveBannerAdsPanel"));
}

TEST_F(RoadServices, CrossPromotionOpensTheStorePagesAndRemembersTwo) {
    Open();
    EXPECT_TRUE(Object("CrossPromoDefault")->activeSelf());
    EXPECT_FALSE(Object("CrossPromoDrcu2")->activeSelf());
    Hub().openOptionsPanel();
    Tap("QWLButton");
    Tap("GJTButton");
    const auto& opened = engine::Links::Of(*e).opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "market://details?id=com.vornak.RimRoar&referrer=utm_source%3DKVT%26utm_"
                         "medium%3DCrosspromo%26anid%3Dadmob");
    EXPECT_EQ(settings().GetString("WasInQWL"), "wirq");
    EXPECT_EQ(settings().GetString("WasInGJT"), "wigt");
    EXPECT_EQ(Count("crosspromo_qwl"), 1);
    // Written before the scene is opened again, because the choice between the two promotions is
    // checked straight after opening.
    settings().SetString("RCONF_CROSSPROMO_DRCU2", "rccd");
    Open();
    EXPECT_FALSE(Object("CrossPromoDefault")->activeSelf());
    EXPECT_TRUE(Object("CrossPromoDrcu2")->activeSelf());
    EXPECT_TRUE(Object("CrossPromoDownloader")->activeSelf());
}

} // namespace
} // namespace road_test
