// The trial-vehicle offer: the gate that decides when leaving the start
// panel offers a locked vehicle, the draw, and the video's outcomes through
// the reward router (granted, skipped, failed), the back key on the panel,
// the daily cap and the trial lasting while "selectedCar" keeps the index.
#include "garage/RewardsFixture.h"
#include "services/playtime/timeInGame.h"
#include "startup/splash_screen.h"

namespace garage_test {
namespace {

// Taps PlayButton on the start panel under chosen conditions and checks whether the trial offer
// opens, which vehicle it draws and what the video's outcome changes. Prepare sets up the ads, the
// menu and the reward router and then writes the values the gate reads, so it comes before the
// tap. The played-games count and the splash flag are static and outlive a menu, which is why
// tests set them again after a reopening or a long wait. Video outcomes are scripted on ads()
// before the show begins.
class TrialOfferFixture : public RewardsFixture {
public:
    // The menu open with what the gate reads.
    void Prepare(int launches, int playedGames, bool video = true, bool splashDone = true) {
        // The video is made ready before the menu opens. Passing false leaves this out, which is
        // how the table gets a menu without a video.
        if (video) {
            ReadyAds();
        }
        Open();
        StartRouter();
        RunFor(0.2);
        // These three values are written last, so nothing the menu does while it opens can change
        // what the gate reads on the tap.
        settings().SetInt("TimesLaunched", launches);
        playedGamesCounter::played_games_count = playedGames;
        splash_screen::normalSplashDone = splashDone;
    }
    void OffersOn() { settings().SetString("RCONF_TEST_OFFERS", "rcto"); }
    // An offer of the CornHarv on the second launch after one game.
    void OpenOffer() {
        // With two launches and one game played the offer is due. The forced pick comes after
        // Prepare, so opening the menu cannot use it up, and 0 takes the first locked vehicle, the
        // CornHarv.
        OffersOn();
        Prepare(2, 1);
        e->random().ForceInts({0});
        Tap("PlayButton");
        // ASSERT_TRUE leaves the function with a plain return, so this helper has to stay void.
        ASSERT_TRUE(Active("TestOfferPanel"));
    }
};

// The defaults describe a visit where neither the video, the splash nor the cap stands in the way,
// so a row spells out what differs from that. Rows are filled by position: a new field belongs at
// the end, or the existing rows shift.
struct GateCase {
    const char* name;
    int launches;
    int playedGames;
    std::vector<const char*> flags;
    bool video = true;
    bool splashDone = true;
    int completedToday = 0;
    const char* cap = nullptr; // "RCONF_TEST_OFFERS_MAX_DAILY"
    bool offered = false;
    // The threshold path puts the count back to 1, even when there is no locked vehicle left to
    // offer. The other paths leave it as it was.
    int playedGamesAfter = -1; // -1: unchanged
    bool firstSessionOfferAd = false;
};

class TrialOfferGate : public TrialOfferFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TrialOfferGate, OffersWhenItShould) {
    const GateCase& c = GetParam();
    Prepare(c.launches, c.playedGames, c.video, c.splashDone);
    for (const char* flag : c.flags) {
        // The value "x" is enough, because these flags count by being present. They are stored
        // after the menu has opened, so the gate must read them at the tap.
        settings().SetString(flag, "x");
    }
    settings().SetInt("TEST_OFFER_DAILY_ADS_COMPLETED", c.completedToday);
    if (c.cap != nullptr) {
        settings().SetString("RCONF_TEST_OFFERS_MAX_DAILY", c.cap);
    }
    Tap("PlayButton");
    EXPECT_EQ(Active("TestOfferPanel"), c.offered);
    // The tap must lead to exactly one of the two, the offer or the vehicle screen.
    EXPECT_EQ(Active("GarageMenu"), !c.offered);
    EXPECT_EQ(Count("panel_test_offer"), c.offered ? 1 : 0);
    EXPECT_EQ(playedGamesCounter::played_games_count,
              c.playedGamesAfter < 0 ? c.playedGames : c.playedGamesAfter);
    EXPECT_EQ(Hub().firstsessionOfferAd, c.firstSessionOfferAd);
    if (c.offered) {
        // While the offer is up the back key already stands on the vehicle choice, so dismissing
        // the offer leads there and not to the start panel.
        EXPECT_TRUE(BackKey().inMotoChoose);
    }
}

// On the third launch 3 games give no offer and 4 do, so the threshold is 4 when no remote value
// is set. The daily cap is 5 by default: "lots" still offers after 4 trials and "-3" refuses after
// 5, so both malformed caps act as 5. A remote "2" refuses after 2. With the six vehicles unlocked
// and 6 games played nothing is offered, yet the count still restarts at 1.
INSTANTIATE_TEST_SUITE_P(
    Gate, TrialOfferGate,
    ::testing::Values(
        GateCase{"FirstLaunchWithOffersOn", 1, 1, {"RCONF_TEST_OFFERS"}},
        GateCase{"OffersOff", 2, 1, {}},
        GateCase{"SecondLaunchBeforeAnyGame", 2, 0, {"RCONF_TEST_OFFERS"}},
        GateCase{"SecondLaunchAfterOneGame", 2, 1, {"RCONF_TEST_OFFERS"}, true, true, 0, nullptr, true},
        GateCase{"BelowTheThreshold", 3, 3, {"RCONF_TEST_OFFERS"}},
        GateCase{"AtTheThreshold", 3, 4, {"RCONF_TEST_OFFERS"}, true, true, 0, nullptr, true, 1},
        GateCase{"FirstAdBeforeAnyGame", 2, 0, {"RCONF_TEST_OFFERS", "RCONF_TEST_OFFERS_FIRST_AD"},
                 true, true, 0, nullptr, true},
        GateCase{"FirstSessionEarlyFromTheSecondLaunch", 2, 0,
                 {"RCONF_TEST_OFFERS", "RCONF_TEST_OFFERS_FIRST_SESSION"}, true, true, 0, nullptr,
                 true, -1, true},
        GateCase{"FirstSessionOnTheFirstLaunchWaitsForAGame", 1, 0,
                 {"RCONF_TEST_OFFERS", "RCONF_TEST_OFFERS_FIRST_SESSION"}},
        GateCase{"FirstSessionFirstAdOnTheFirstLaunch", 1, 0,
                 {"RCONF_TEST_OFFERS", "RCONF_TEST_OFFERS_FIRST_SESSION",
                  "RCONF_TEST_OFFERS_FIRST_AD_FIRSTSESSION"},
                 true, true, 0, nullptr, true, -1, true},
        GateCase{"NoVideo", 2, 1, {"RCONF_TEST_OFFERS"}, false},
        GateCase{"SplashNotDone", 2, 1, {"RCONF_TEST_OFFERS"}, true, false},
        GateCase{"DailyCapReached", 2, 1, {"RCONF_TEST_OFFERS"}, true, true, 5},
        GateCase{"RemoteCapOfTwoReached", 2, 1, {"RCONF_TEST_OFFERS"}, true, true, 2, "2"},
        GateCase{"MalformedCapCountsAsFive", 2, 1, {"RCONF_TEST_OFFERS"}, true, true, 4, "lots",
                 true},
        GateCase{"MalformedCapReachedAtFive", 2, 1, {"RCONF_TEST_OFFERS"}, true, true, 5, "-3"},
        GateCase{"EveryVehicleUnlockedOnTheThresholdPath", 2, 6,
                 {"RCONF_TEST_OFFERS", "CornHarv_Unlocked", "Backhoe_Unlocked", "JD_Unlocked",
                  "Modern_Unlocked", "Cabrio_Unlocked", "Classy_Unlocked"},
                 true, true, 0, nullptr, false, 1}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(TrialOfferFixture, OncePerMenuVisitButTheThresholdAgain) {
    OffersOn();
    Prepare(2, 1);
    Tap("PlayButton");
    ASSERT_TRUE(Active("TestOfferPanel"));
    Tap("TestOfferCloseButton");
    // Returning to the start panel lets the next tap leave it again and run the gate a second time
    // within the same visit. The count is still 1 then, so it is the visit limit that refuses.
    Hub().MainMenu();
    Tap("PlayButton");
    EXPECT_FALSE(Active("TestOfferPanel")) << "the second-game offer comes once per visit";
    Hub().MainMenu();
    // Four games reach the default threshold, the path without a visit limit.
    playedGamesCounter::played_games_count = 4;
    Tap("PlayButton");
    EXPECT_TRUE(Active("TestOfferPanel")) << "the threshold offer is not limited per visit";
    EXPECT_EQ(playedGamesCounter::played_games_count, 1);
}

TEST_F(TrialOfferFixture, ARemoteGameThresholdBelowZeroActsAsZero) {
    remote().SetServerValues({{"rconf_test_offers", true}, {"rconf_test_offers_played_games", -3}});
    Prepare(2, 2);
    // Gives the remote values time to arrive. The stored key checked next proves that they did.
    RunFor(3);
    ASSERT_TRUE(settings().HasKey("RCONF_TEST_OFFERS"));
    EXPECT_EQ(garage::PlayedGamesThreshold(), 0);
    splash_screen::normalSplashDone = true;
    Tap("PlayButton");
    EXPECT_TRUE(Active("TestOfferPanel"));
    // The count falling from 2 to 1 shows that the offer came by the threshold path: -3 was raised
    // to 0, and 2 games are enough for that.
    EXPECT_EQ(playedGamesCounter::played_games_count, 1);
}

TEST_F(TrialOfferFixture, TheDrawnVehicleFillsThePanel) {
    settings().SetString("CornHarv_Unlocked", "vch");
    settings().SetString("JD_Unlocked", "vjd");
    OffersOn();
    Prepare(2, 1);
    // Locked in table order: Backhoe, Modern, Cabrio, Classy; the pick 2 is the Cabrio.
    e->random().ForceInts({2});
    Tap("PlayButton");
    // Despite its name, unlockedC lists the vehicles that are still locked. The CornHarv and the
    // JD are left out because their keys were stored above.
    EXPECT_EQ(Hub().unlockedC,
              (std::vector<std::string>{"Backhoe_offer", "Modern_offer", "Cabrio_offer", "Classy_offer"}));
    // The pick counts from zero: Backhoe 0, Modern 1, Cabrio 2.
    EXPECT_EQ(Hub().generated_string, "Cabrio_offer");
    EXPECT_EQ(Text("TestCarName"), "TEST CABRIO");
    EXPECT_EQ(Object("TestCarImage")->GetComponent<engine::ui::Image>()->sprite, "trial_cabrio");
    const sdk::LoggedEvent* ev = Event("test_offer_gen_cabrio");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "cabrio");
}

TEST_F(TrialOfferFixture, AGrantedVideoStartsOneRunWithTheOfferedVehicle) {
    ads().script(sdk::AdKind::Rewarded).watchSeconds = 3;
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Watch));
    settings().SetInt("selectedCar", 1);
    OpenOffer();
    EXPECT_EQ(Hub().generated_string, "CornHarv_offer");
    Tap("TrialCarVideoButton");
    // The reward is pending from the tap on, before the video has ended. Its placement says what
    // the video is to pay for.
    ASSERT_TRUE(LevelPlayAds::PendingReward().has_value());
    EXPECT_EQ(LevelPlayAds::PendingReward()->Placement, "Rewarded_Unlock_Trial_Car");
    EXPECT_EQ(Count("test_offer_watchvideo_button"), 1);
    // Four seconds outlast the 3 s of watching scripted above, so the reward has been paid by now.
    RunFor(4);
    EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED"), 1);
    // The CornHarv has index 3. The test stored 1 beforehand, so the change comes from the trial.
    EXPECT_EQ(StoredCar(), 3);
    EXPECT_FALSE(settings().HasKey("CornHarv_Unlocked")) << "a trial, not an unlock";
    EXPECT_FALSE(Active("TestOfferPanel"));
    EXPECT_TRUE(Active("location panel")) << "the mode choice is open";
    EXPECT_TRUE(Hub().dontShowAd);
    const sdk::LoggedEvent* ev = Event("test_offer_watchvideo_completed");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "cornharv");
    EXPECT_FALSE(log.Contains("paid nothing")) << log.Dump();

    // The trial lasts while "selectedCar" keeps the index: back in the menu
    // the vehicle shows locked, without its race button.
    ReopenMenu();
    Tap("PlayButton");
    EXPECT_EQ(StoredCar(), 3);
    EXPECT_TRUE(Active("locked car panel"));
    EXPECT_FALSE(Active("RaceButton"));
}

// The script shows the video and closes it after 1 s with no reward notice in between. The panel
// closes, but the car stays at 1 and the day's count at 0.
TEST_F(TrialOfferFixture, ASkippedVideoClosesThePanelAndChangesNothing) {
    sdk::ShowStep displayed;
    displayed.notice = sdk::AdNotice::Displayed;
    sdk::ShowStep closed;
    closed.notice = sdk::AdNotice::Closed;
    closed.atSeconds = 1;
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of({displayed, closed}));
    settings().SetInt("selectedCar", 1);
    OpenOffer();
    Tap("TrialCarVideoButton");
    RunFor(4);
    EXPECT_FALSE(Active("TestOfferPanel"));
    EXPECT_TRUE(Active("GarageMenu"));
    EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED"), 0);
    EXPECT_EQ(StoredCar(), 1);
    EXPECT_EQ(Count("test_offer_watchvideo_completed"), 0);
}

// Unlike a skipped video, one that fails to show leaves the offer up. The button event is logged
// all the same, so it counts presses and not videos seen.
TEST_F(TrialOfferFixture, AVideoThatFailsToShowLeavesThePanelOpen) {
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Fail));
    OpenOffer();
    Tap("TrialCarVideoButton");
    RunFor(2);
    EXPECT_TRUE(Active("TestOfferPanel"));
    EXPECT_EQ(Count("test_offer_watchvideo_button"), 1);
    EXPECT_EQ(Count("test_offer_watchvideo_completed"), 0);
    EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED"), 0);
}

TEST_F(TrialOfferFixture, TheBackKeyDismissesTheOffer) {
    OpenOffer();
    BackKey().WhereIam();
    EXPECT_FALSE(Active("TestOfferPanel"));
    EXPECT_TRUE(Active("GarageMenu")) << "back on the vehicle screen, not the start panel";
    EXPECT_FALSE(Active("start panel content"));
    EXPECT_TRUE(BackKey().inMotoChoose);
    const sdk::LoggedEvent* ev = Event("offer_dismissed");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "cornharv");
}

TEST_F(TrialOfferFixture, TheDailyWindowsEndResetsTheCap) {
    OffersOn();
    Prepare(2, 1);
    // Five is the default cap, so this blocks an offer that the two launches and one game would
    // otherwise bring.
    settings().SetInt("TEST_OFFER_DAILY_ADS_COMPLETED", 5);
    Tap("PlayButton");
    EXPECT_FALSE(Active("TestOfferPanel")) << "five trials today";
    Advance(Hours(24) + Seconds(1));
    ReopenMenu(); // the window ends on its first tick: the counters start again
    EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED"), 0);
    EXPECT_EQ(playedGamesCounter::played_games_count, 0);
    // The reset has cleared the played games, and on the second launch a plain offer needs one.
    // Without this line the refusal would come from the count and say nothing about the cap.
    playedGamesCounter::played_games_count = 1;
    splash_screen::normalSplashDone = true;
    Tap("PlayButton");
    EXPECT_TRUE(Active("TestOfferPanel"));
}

} // namespace
} // namespace garage_test
