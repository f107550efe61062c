// The farm hub's ad toolkit: the paced interstitials of the map view, the
// train and the two markets, the restart attempt, the banner flasher on the
// game clock, the remove-banner, pets-trial and extra-eggs offers with
// their gating and dismissal counts (paid through the reward router), the
// billboard event and the cross-promotion links.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/platform/Links.h"
#include "services/RewardHubs.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/ads/LevelPlayAds.h"
#include "services/ads/LevelPlayConsent.h"
#include "services/playtime/timeInGame.h"
#include "startup/firebase_init_kvt.h"

namespace {

// One notice of a scripted ad show and the moment it is raised. SetUp strings two of these
// together to describe how an interstitial appears and closes.
sdk::ShowStep Step(sdk::AdNotice notice, double at) {
    sdk::ShowStep step;
    step.notice = notice;
    step.atSeconds = at;
    return step;
}

class FarmAds : public farm_test::FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        ads().SetDefaultInit(
            sdk::InitScript{sdk::Outcome::Complete, sdk::Delivery::CallerThread, 0, std::nullopt});
        // Loads of all three kinds succeed after 1.0, which is why ReadyAds runs 1.2 s before it
        // looks for a video. Without a scripted load the paced tests would have nothing to show.
        for (sdk::AdKind kind :
             {sdk::AdKind::Rewarded, sdk::AdKind::Interstitial, sdk::AdKind::Banner}) {
            ads().script(kind).defaultLoad =
                sdk::LoadScript{sdk::Outcome::Complete, 1.0, std::nullopt};
        }
        // An interstitial shows and closes at once; a rewarded video waits
        // for the test.
        ads().script(sdk::AdKind::Interstitial).defaultShow =
            sdk::ShowScript::Of(std::vector<sdk::ShowStep>{Step(sdk::AdNotice::Displayed, 0),
                                                           Step(sdk::AdNotice::Closed, 0.05)});
        // A silent show raises no notices of its own, so a reward is paid at the moment a test
        // calls RewardedVideoOnAdRewardedEvent with the placement. That lets a test look at the
        // state between pressing the watch button and being paid.
        ads().script(sdk::AdKind::Rewarded).defaultShow =
            sdk::ShowScript::Of(sdk::ShowMode::Silent);
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    void TearDown() override {
        // The flag is static and the remove-banner reward sets it to true. Left standing, it would
        // keep the banner away in whichever test runs next in the same process.
        timeInGame::bannerAdsRemoved = false;
        FarmFixture::TearDown();
    }

    // Ads initialised, the reward router registered, a video and an
    // interstitial loaded.
    void ReadyAds() {
        // The router component comes first and gets a frame, because tests later reach it through
        // ironSource_Rewarded::instance. Consent is then finished, ads are initialised and the
        // reward consumer is registered, and the run that follows gives the loads time to
        // complete.
        e->CreateObject("IS_Rewarded").AddComponent<ironSource_Rewarded>();
        e->Frame(1.0f / 60);
        LevelPlayConsent::OnFormFinished(std::nullopt);
        LevelPlayAds::Initialize("key");
        LevelPlayAds::RegisterRewardedConsumer();
        RunFor(1.2);
        // A failing ASSERT leaves just this helper. The calling test is marked as failed but
        // carries on, so later failures in the same test may be mere consequences of this one.
        ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    }
    // Until an interstitial is loaded again.
    void WaitForInterstitial() {
        // The wait is bounded at 600 frames of 1/60 s, about ten seconds, so a load that does not
        // arrive ends in a failed assertion with the log and not in an endless loop.
        for (int i = 0; i < 600 && !LevelPlayAds::IsInterstitialReady(); ++i) {
            e->Frame(1.0f / 60);
        }
        ASSERT_TRUE(LevelPlayAds::IsInterstitialReady()) << log.Dump();
    }
    // Before ads are initialised there may be no interstitial object at all. That counts as zero
    // shows, so tests without ads can use the same check.
    int Shows(const std::string& placement) {
        const sdk::InterstitialAdStandIn* i = ads().interstitialAd();
        return i == nullptr ? 0 : i->showsOf(placement);
    }
    // Each call moves the engine on by one frame. Loops that measure time read GetBannerStatus
    // directly to avoid adding frames of their own.
    bool BannerWanted() {
        e->Frame(1.0f / 60); // the banner calls reach the facade on the next drain
        return LevelPlayAds::GetBannerStatus().wanted;
    }
    // Creates the panel inactive and binds it to the hub's field, so a later activeSelf() of true
    // can come only from the hub opening it. Call it after MakeHub, since the field belongs to the
    // hub.
    engine::GameObject& Panel(const std::string& name, engine::ObjectRef& field) {
        engine::GameObject& o = Object(name, nullptr, false);
        field = o;
        return o;
    }
    // Scaled engine time: it stands still while the time scale is 0, unlike the time that RunFor
    // passes.
    double GameTime() const { return e->time().time; }
};

// ---- Pacing

struct PacedCase {
    const char* name;
    void (mapManager::*exit)();
    const char* limitKey; // nullptr: the default limit
    // The pace the test expects. With a limitKey it is also written to the settings; without one
    // it states the default the hub must use by itself.
    int limit;
    const char* placement;
    const char* event;
    bool market;
};

class PacedExits : public FarmAds, public ::testing::WithParamInterface<PacedCase> {};

TEST_P(PacedExits, EveryNthExitTriesAnInterstitialAndLogsItsEvent) {
    const PacedCase& c = GetParam();
    if (c.limitKey != nullptr) {
        settings().SetString(c.limitKey, std::to_string(c.limit));
    }
    // Set for each row, though it is the markets that depend on it: without this switch their
    // exits are not counted at all. The map exits are counted without it in other tests.
    settings().SetString("RCONF_ADS_SKUP", "rcadsskup");
    ReadyAds();
    mapManager& hub = MakeHub();
    // A limit of 0 is expected to behave like 1, an attempt at each exit. The clamp also keeps the
    // division below from dividing by zero.
    const int every = c.limit < 1 ? 1 : c.limit;
    // Three full cycles show that the count starts over after each attempt. With a limit of 4
    // there are 12 exits, and the interstitials come at exits 4, 8 and 12.
    for (int exit = 1; exit <= 3 * every; ++exit) {
        // The previous interstitial is used up once shown, so a new one must be loaded before the
        // next exit. Otherwise the number of shows could fall behind the number of attempts, most
        // visibly with a limit of 1.
        WaitForInterstitial();
        (hub.*c.exit)();
        // Whole-number division gives the attempts due so far: with a limit of 4, exit 3 gives 0,
        // exits 4 to 7 give 1 and exit 8 gives 2.
        const int cycles = exit / every;
        EXPECT_EQ(Shows(c.placement), cycles) << "after exit " << exit;
        EXPECT_EQ(Events(c.event), cycles) << "after exit " << exit;
        // Longer than the 0.05 s after which the scripted interstitial closes, so the next exit
        // does not meet one that is still open.
        RunFor(0.2);
    }
}

// Each exit appears once with its built-in pace and at least once with a remote limit, which also
// ties each settings key to its own exit. The map rows add the edge limits 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Table, PacedExits,
    ::testing::Values(PacedCase{"MapDefault4", &mapManager::ShowInterstitial_ExitMap, nullptr, 4,
                                "Farm_Exit_Map", "ad_interstitial_mapexit", false},
                      PacedCase{"MapLimit2", &mapManager::ShowInterstitial_ExitMap,
                                "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", 2, "Farm_Exit_Map",
                                "ad_interstitial_mapexit", false},
                      PacedCase{"MapLimit1", &mapManager::ShowInterstitial_ExitMap,
                                "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", 1, "Farm_Exit_Map",
                                "ad_interstitial_mapexit", false},
                      PacedCase{"MapLimit0EveryExit", &mapManager::ShowInterstitial_ExitMap,
                                "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", 0, "Farm_Exit_Map",
                                "ad_interstitial_mapexit", false},
                      PacedCase{"TrainDefault3", &mapManager::ShowInterstitial_ExitTrain, nullptr,
                                3, "Farm_Exit_Train", "ad_interstitial_trainexit", false},
                      PacedCase{"TrainLimit4", &mapManager::ShowInterstitial_ExitTrain,
                                "RCONF_ADS_BETWEEN_TRAIN_EXIT", 4, "Farm_Exit_Train",
                                "ad_interstitial_trainexit", false},
                      PacedCase{"MarketDefault2", &mapManager::ShowInterstitial_ExitSkup, nullptr,
                                2, "Farm_Exit_Market", "ad_interstitial_skupexit", true},
                      PacedCase{"MarketLimit1", &mapManager::ShowInterstitial_ExitSkup,
                                "RCONF_ADS_BETWEEN_MARKET_EXIT", 1, "Farm_Exit_Market",
                                "ad_interstitial_skupexit", true},
                      PacedCase{"OilMarketDefault2", &mapManager::ShowInterstitial_ExitSkup_Oil,
                                nullptr, 2, "Farm_Exit_Market_Oil", "ad_intOpened_skupOilexit_2",
                                true},
                      PacedCase{"OilMarketLimit4", &mapManager::ShowInterstitial_ExitSkup_Oil,
                                "RCONF_ADS_BETWEEN_MARKETOIL_EXIT", 4, "Farm_Exit_Market_Oil",
                                "ad_intOpened_skupOilexit_2", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmAds, APacedAttemptWithoutAReadyAdStillResetsAndLogs) {
    mapManager& hub = MakeHub(); // ads never initialised: nothing is ready
    // Eight exits at the default pace of 4 make two attempts. Both are logged and both reset the
    // count, although nothing could be shown, so the event counts attempts and not ads seen.
    for (int i = 0; i < 8; ++i) {
        hub.ShowInterstitial_ExitMap();
    }
    EXPECT_EQ(Events("ad_interstitial_mapexit"), 2);
    EXPECT_EQ(hub.countAds_Map, 0);
    EXPECT_EQ(Shows("Farm_Exit_Map"), 0);
}

TEST_F(FarmAds, InterstitialsSwitchedOffRemotelyNeverShowButTheExitsAreCounted) {
    settings().SetString("RCONF_NOINTERSTITIAL_ADS", "rcniag");
    ReadyAds();
    mapManager& hub = MakeHub();
    WaitForInterstitial();
    // Four exits reach the default limit, so one attempt is due and its event is logged. The
    // remote switch stops just the show, which keeps the event count comparable with and without
    // interstitials.
    for (int i = 0; i < 4; ++i) {
        hub.ShowInterstitial_ExitMap();
    }
    hub.restartMap();
    EXPECT_EQ(Shows("Farm_Exit_Map"), 0);
    EXPECT_EQ(Shows("Restart_Farm"), 0);
    EXPECT_EQ(Events("ad_interstitial_mapexit"), 1);
}

TEST_F(FarmAds, MarketsWithoutTheRemoteSwitchNeitherCountNorLog) {
    ReadyAds();
    mapManager& hub = MakeHub();
    WaitForInterstitial();
    // Three rounds are more than the default market limit of 2, so counting in spite of the
    // missing switch would show up as an event or as a count left at 1.
    for (int i = 0; i < 3; ++i) {
        hub.Exit_Skup_Panel();
        hub.ShowInterstitial_ExitSkup_Oil();
    }
    EXPECT_EQ(hub.countAds_Map_Skup, 0);
    EXPECT_EQ(hub.countAds_Map_Skup_Oil, 0);
    EXPECT_EQ(Events("ad_interstitial_skupexit"), 0);
    EXPECT_EQ(Events("ad_intOpened_skupOilexit_2"), 0);
    settings().SetString("RCONF_ADS_SKUP", "rcadsskup");
    // The six calls made while the switch was off leave no credit. With the default of 2, the
    // first exit from here brings the count to 1 and the second shows the interstitial.
    hub.Exit_Skup_Panel();
    EXPECT_EQ(Shows("Farm_Exit_Market"), 0) << "the count starts at the first counted exit";
    hub.Exit_Skup_Panel();
    EXPECT_EQ(Shows("Farm_Exit_Market"), 1);
    EXPECT_EQ(Events("ad_interstitial_skupexit"), 1);
}

TEST_F(FarmAds, ARestartTriesTheRestartInterstitialEveryTime) {
    ReadyAds();
    mapManager& hub = MakeHub();
    WaitForInterstitial();
    // There is no pace to reach here: the very first restart already shows the interstitial,
    // unlike the exits above.
    hub.restartMap();
    EXPECT_EQ(Shows("Restart_Farm"), 1);
}

TEST_F(FarmAds, TheSceneStartPreloadsAnInterstitialAfterTwoSecondsOfGameTime) {
    ReadyAds();
    WaitForInterstitial();
    ads().interstitialAd()->SetReady(false); // the loaded one expired unnoticed
    const int before = ads().interstitialAd()->loadCalls();
    MakeHub();
    // Stopping the clock right after the hub is made separates game time from real time: three
    // seconds pass without a preload, so the delay is not measured on the real clock.
    engine::Time::SetTimeScale(0);
    RunFor(3);
    EXPECT_EQ(ads().interstitialAd()->loadCalls(), before) << "game time stood still";
    engine::Time::SetTimeScale(1);
    // 1.8 s of game time is still short of the two-second delay, and the further 0.3 s brings the
    // total to 2.1 s, just past it. The exact count of one more load also rules out a repeated
    // preload.
    RunFor(1.8);
    EXPECT_EQ(ads().interstitialAd()->loadCalls(), before);
    RunFor(0.3);
    EXPECT_EQ(ads().interstitialAd()->loadCalls(), before + 1);
}

// ---- The banner flasher

struct FlasherCase {
    const char* name;
    // Switches the two times below on. Without it they are ignored even when present, and the
    // fixed rhythm applies.
    bool custom;
    const char* show; // nullptr: absent
    // The second at which the banner returns, counted from the start of the cycle and not from the
    // moment it went off. It is therefore also the length of the cycle: with 30 and 40 the banner
    // is away for 10 s, and the next cycle starts at 40.
    const char* hide;
    // The game seconds at which the banner goes off and on again, in order.
    std::vector<double> changes;
};

class BannerFlasher : public FarmAds, public ::testing::WithParamInterface<FlasherCase> {
public:
    // The game times at which the banner's wish changed, within `seconds`.
    std::vector<double> Changes(double seconds) {
        std::vector<double> at;
        // The state at the start is the reference, so the list holds changes alone. With the
        // banner on at first, entries alternate between off and on.
        bool wanted = LevelPlayAds::GetBannerStatus().wanted;
        const double start = GameTime();
        while (GameTime() - start < seconds) {
            e->Frame(0.1f);
            const bool now = LevelPlayAds::GetBannerStatus().wanted;
            if (now != wanted) {
                // A change is noticed at the end of a 0.1 s frame, slightly late. Rounding to
                // whole seconds turns a reading such as 60.1 into 60, so the lists can be compared
                // exactly.
                at.push_back(std::round(GameTime() - start));
                wanted = now;
            }
        }
        return at;
    }
};

TEST_P(BannerFlasher, HidesAndShowsTheBannerOnTheGameClock) {
    const FlasherCase& c = GetParam();
    settings().SetString("Tutorial_Done", "td");
    settings().SetString("RCONF_BANNER_FLASHER", "rcnbafla");
    if (c.custom) {
        settings().SetString("RCONF_BANNER_FLASHER_CUSTOM", "rcnbaflaen");
    }
    if (c.show != nullptr) {
        settings().SetString("RCONF_BANNER_FLASHER_SHOWTIME", c.show);
    }
    if (c.hide != nullptr) {
        settings().SetString("RCONF_BANNER_FLASHER_HIDETIME", c.hide);
    }
    MakeHub();
    EXPECT_TRUE(BannerWanted());
    // 135 s covers two cycles of 65 s and ends before the next change, which would come at 190.
    // The 30 and 40 case fits three cycles, with its next change due at 150.
    EXPECT_EQ(Changes(135), c.changes);
}

// Off at 60 and on at 65, then the same again one cycle later: 65 + 60 = 125 and 65 + 65 = 130.
const std::vector<double> kFixedRhythm{60, 65, 125, 130};

// Custom times must be whole numbers above zero; zero, negative, fractional, unreadable and absent
// values give the default. Each time falls back by itself: a good 30 beside a bad "x" makes a
// cycle of 30 and 65, so the second round changes at 95 and 130.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerFlasher,
    ::testing::Values(FlasherCase{"Fixed", false, nullptr, nullptr, kFixedRhythm},
                      FlasherCase{"FixedIgnoresTheCustomTimes", false, "10", "20", kFixedRhythm},
                      FlasherCase{"CustomWithTheRemoteDefaults", true, "60", "65", kFixedRhythm},
                      FlasherCase{"Custom30And40", true, "30", "40", {30, 40, 70, 80, 110, 120}},
                      FlasherCase{"CustomZeroFallsBack", true, "0", "0", kFixedRhythm},
                      FlasherCase{"CustomNegativeFallsBack", true, "-5", "-1", kFixedRhythm},
                      FlasherCase{"CustomUnparsableFallsBack", true, "soon", "1.5", kFixedRhythm},
                      FlasherCase{"CustomAbsentFallsBack", true, nullptr, nullptr, kFixedRhythm},
                      FlasherCase{"CustomHideTimeAloneBad", true, "30", "x", {30, 65, 95, 130}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmAds, APauseDelaysTheFlasher) {
    settings().SetString("Tutorial_Done", "td");
    settings().SetString("RCONF_BANNER_FLASHER", "rcnbafla");
    mapManager& hub = MakeHub();
    RunFor(30);
    // At this point 30 s of the 60 s wait are used up. The 40 real seconds of the pause would
    // carry a real-time flasher past its limit; on the game clock, 29 s more still leave one to
    // go.
    hub.pauseMap();
    RunFor(40); // real time passes, game time does not
    hub.unpauseMap();
    EXPECT_TRUE(BannerWanted());
    RunFor(29);
    EXPECT_TRUE(BannerWanted()) << "59 s of game time";
    RunFor(2);
    EXPECT_FALSE(BannerWanted()) << "61 s of game time";
}

TEST_F(FarmAds, LeavingForTheMenuCancelsTheFlasher) {
    settings().SetString("RCONF_BANNER_FLASHER", "rcnbafla");
    mapManager& hub = MakeHub();
    // Both halves of the cycle are already scheduled when the hub starts, and they are looked up
    // by method name as text. Renaming either method means changing these strings as well.
    EXPECT_TRUE(hub.IsInvoking("Hide_Admob_Banner"));
    EXPECT_TRUE(hub.IsInvoking("Show_Admob_Banner"));
    hub.garageMap();
    EXPECT_FALSE(hub.IsInvoking("Hide_Admob_Banner"));
    EXPECT_FALSE(hub.IsInvoking("Show_Admob_Banner"));
}

TEST_F(FarmAds, AfterTheRemoveBannerRewardNothingShowsTheBannerAgain) {
    settings().SetString("Tutorial_Done", "td");
    settings().SetString("RCONF_BANNER_FLASHER", "rcnbafla");
    ReadyAds();
    mapManager& hub = MakeHub();
    Panel("RemoveBannerAdsPanel", hub.rembads_panel);
    RunFor(10);
    hub.Open_RemoveBannerAds_Panel();
    EXPECT_FALSE(BannerWanted());
    EXPECT_EQ(Events("rembads_panel_farm"), 1);
    // The reward arrives by placement name without a video having been shown, which is enough for
    // the router to pay it. The placement decides which offer is paid, so the text must match
    // exactly.
    ironSource_Rewarded::instance->RewardedVideoOnAdRewardedEvent("Rewarded_RemoveBannerAds_Farm");
    EXPECT_TRUE(timeInGame::bannerAdsRemoved);
    EXPECT_FALSE(hub.rembads_panel->activeSelf());
    // 150 s from here runs through two of the flasher's returns, at 65 and 130 s after the hub
    // started. Checking at each second would catch even a banner that is shown for only a few
    // seconds.
    for (int i = 0; i < 150; ++i) {
        RunFor(1);
        ASSERT_FALSE(LevelPlayAds::GetBannerStatus().wanted) << "at " << i << " s";
    }
    // Closing the egg dialog, closing the egg offer and ending a pause must respect the reward
    // too, as the flasher does.
    hub.ExitEgg_Dialog();
    hub.Exit_Egg_Offer_Panel();
    hub.unpauseMap();
    EXPECT_FALSE(BannerWanted());
}

TEST_F(FarmAds, DismissingTheRemoveBannerOfferIsRememberedForTheProcess) {
    mapManager& hub = MakeHub();
    Panel("RemoveBannerAdsPanel", hub.rembads_panel);
    hub.Open_RemoveBannerAds_Panel();
    EXPECT_TRUE(hub.rembads_panel->activeSelf());
    hub.Exit_RemoveBannerAds_Panel_Dismissed();
    EXPECT_FALSE(hub.rembads_panel->activeSelf());
    // The dismissal is kept in a static member, so it outlives this hub and its scene but not the
    // process.
    EXPECT_TRUE(FarmRewardHub::dismissed_popup_city);
    EXPECT_TRUE(BannerWanted());
    EXPECT_EQ(Events("rembads_panel_dismissed_farm"), 1);
}

// ---- The pets trial offer

struct PetsGate {
    const char* name;
    // Runs after Offer has made all the conditions hold and before the pet panel is opened, so a
    // closed row breaks exactly one condition and shows that this one alone is enough to stop the
    // offer.
    std::function<void(FarmAds&, mapManager&)> change;
    bool opens;
};

class PetsOffer : public FarmAds, public ::testing::WithParamInterface<PetsGate> {
public:
    mapManager& Offer() {
        settings().SetString("RCONF_PETS_OFFERS", "rcpo");
        // Six of the seven pets are owned, the closest case in which the offer still makes sense.
        // Unlocking the seventh in a gate row then shuts it.
        for (int n = 1; n <= 6; ++n) {
            settings().SetString("Pet_" + std::to_string(n) + "_Unlocked", "u");
        }
        ReadyAds();
        mapManager& hub = MakeHub();
        Panel("PetsOfferPanel", hub.pets_offer_Panel);
        Panel("PetsOfferWatchButton", hub.pets_offer_RV_button);
        return hub;
    }
};

TEST_P(PetsOffer, OpensTwoSecondsAfterThePetPanelOnlyWhenEveryConditionHolds) {
    mapManager& hub = Offer();
    GetParam().change(*this, hub);
    hub.Open_PetSelect_Panel();
    // 1.9 s and then 0.2 s more bracket the two-second delay, so an offer that opens too early
    // fails as well as one that opens too late.
    RunFor(1.9);
    EXPECT_FALSE(hub.pets_offer_Panel->activeSelf());
    RunFor(0.2);
    EXPECT_EQ(hub.pets_offer_Panel->activeSelf(), GetParam().opens);
    EXPECT_EQ(Events("panel_pets_offer"), GetParam().opens ? 1 : 0);
    if (GetParam().opens) {
        EXPECT_FALSE(hub.pets_offer_RV_button->activeSelf());
        // The panel has been open for about 0.1 s by now, so another 1.05 s is safely past the one
        // second after which the watch button appears.
        RunFor(1.05);
        EXPECT_TRUE(hub.pets_offer_RV_button->activeSelf()) << "the watch button after 1 s";
    }
}

// The dismissal limit is tested on both sides: three stored dismissals still allow the offer, four
// end it. The flag for this process and the stored count block it independently of each other.
INSTANTIATE_TEST_SUITE_P(
    Gates, PetsOffer,
    ::testing::Values(
        PetsGate{"AllHold", [](FarmAds&, mapManager&) {}, true},
        PetsGate{"ThreeDismissalsStillOpen",
                 [](FarmAds& t, mapManager&) { t.settings().SetInt("PETS_OFFER_DISMISSED", 3); },
                 true},
        PetsGate{"NoRemoteSwitch",
                 [](FarmAds& t, mapManager&) { t.settings().DeleteKey("RCONF_PETS_OFFERS"); },
                 false},
        PetsGate{"NoVideo", [](FarmAds& t, mapManager&) { t.ads().rewardedAd()->SetReady(false); },
                 false},
        PetsGate{"AllSevenPetsOwned",
                 [](FarmAds& t, mapManager&) { t.settings().SetString("Pet_7_Unlocked", "u"); },
                 false},
        PetsGate{"FourDismissals",
                 [](FarmAds& t, mapManager&) { t.settings().SetInt("PETS_OFFER_DISMISSED", 4); },
                 false},
        PetsGate{"DismissedInThisProcess",
                 [](FarmAds&, mapManager&) { mapManager::pets_offer_dismissed = true; }, false},
        PetsGate{"TrialAlreadyGranted",
                 [](FarmAds&, mapManager& hub) { hub.pets_unlocked_by_offer = true; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test on a parameterised fixture. It has no parameter, so neither it nor Offer may call
// GetParam().
TEST_F(PetsOffer, ADismissalCountsAndAWatchedVideoGrantsTheTrialAndClearsTheCount) {
    mapManager& hub = Offer();
    hub.Open_Pet_Offer_Panel();
    hub.Exit_Pet_Offer_Panel_Dismissed();
    EXPECT_FALSE(hub.pets_offer_Panel->activeSelf());
    EXPECT_TRUE(mapManager::pets_offer_dismissed);
    EXPECT_EQ(settings().GetInt("PETS_OFFER_DISMISSED"), 1);
    EXPECT_EQ(Events("pets_offer_dismissed"), 1);
    // The second dismissal shows that the stored count is added to and not simply set to 1. It
    // also gives the reward further down a value of 2 to clear.
    hub.Exit_Pet_Offer_Panel_Dismissed();
    EXPECT_EQ(settings().GetInt("PETS_OFFER_DISMISSED"), 2);

    hub.Open_Pet_Offer_Panel();
    hub.Watch_Video_PetOffer_Button();
    EXPECT_EQ(Events("pets_offer_watchvideo_button"), 1);
    // The silent show leaves the reward pending: the placement is recorded, and nothing is granted
    // until the reward event arrives.
    ASSERT_TRUE(LevelPlayAds::PendingReward().has_value());
    EXPECT_EQ(LevelPlayAds::PendingReward()->Placement, "Rewarded_Unlock_Trial_Pets");
    ironSource_Rewarded::instance->RewardedVideoOnAdRewardedEvent("Rewarded_Unlock_Trial_Pets");
    EXPECT_TRUE(hub.pets_unlocked_by_offer);
    EXPECT_FALSE(hub.pets_offer_Panel->activeSelf());
    EXPECT_EQ(settings().GetInt("PETS_OFFER_DISMISSED"), 0);
    // The trial activates all seven pets, including the seventh, which Offer left locked. The
    // expected values run from "p1a" to "p7a".
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(settings().GetString("Pet_" + std::to_string(n) + "_Active"),
                  "p" + std::to_string(n) + "a");
    }
    EXPECT_EQ(Events("pets_offer_watchvideo_completed"), 1);
}

// ---- The extra-eggs offer

class EggsOffer : public FarmAds {
public:
    mapManager& Offer() {
        settings().SetString("RCONF_EGGS_OFFERS", "rceo");
        ReadyAds();
        mapManager& hub = MakeHub();
        Panel("EggsOfferPanel", hub.eggs_offer_Panel);
        Panel("EggsOfferWatchButton", hub.eggs_offer_RV_button);
        hub.eggs_5_img = ImageObject("Eggs5", hub.eggs_offer_Panel.get(), false);
        hub.eggs_10_img = ImageObject("Eggs10", hub.eggs_offer_Panel.get(), false);
        hub.eggs_amount_txt = TextObject("EggsOfferText", hub.eggs_offer_Panel.get());
        hub.DialogEgg = Object("DialogEgg", nullptr, false);
        hub.sound_shiny = engine::AudioClip::Find("farm_shiny");
        return hub;
    }
    // Ten eggs collected, the dialog closed.
    void TenEggs(mapManager& hub) {
        // The order matters: the eggs must be collected while the dialog is being handled, because
        // it is closing the dialog afterwards that opens the offer. Closing it without
        // Eggs_collected leads to no offer.
        hub.ShowEgg_Dialog();
        hub.Eggs_collected();
        hub.ExitEgg_Dialog();
    }
};

struct EggsGate {
    const char* name;
    std::function<void(engine::Settings&)> change;
    bool opens;
};

class EggsOfferGates : public EggsOffer, public ::testing::WithParamInterface<EggsGate> {};

TEST_P(EggsOfferGates, OpensAfterTheTenthEggsDialogOnlyWhenEveryConditionHolds) {
    mapManager& hub = Offer();
    // The gate is changed before the eggs are collected, since the conditions are judged when the
    // dialog closes and there is no delay to wait for, unlike the pets offer.
    GetParam().change(settings());
    TenEggs(hub);
    EXPECT_EQ(hub.eggs_offer_Panel->activeSelf(), GetParam().opens);
    EXPECT_EQ(Events("panel_eggs_offer"), GetParam().opens ? 1 : 0);
}

// The limit is one higher than for the pets: four stored dismissals still open this offer and five
// stop it.
INSTANTIATE_TEST_SUITE_P(
    Gates, EggsOfferGates,
    ::testing::Values(
        EggsGate{"AllHold", [](engine::Settings&) {}, true},
        EggsGate{"FourDismissalsStillOpen",
                 [](engine::Settings& s) { s.SetInt("EGGS_OFFER_DISMISSED", 4); }, true},
        EggsGate{"FiveDismissals", [](engine::Settings& s) { s.SetInt("EGGS_OFFER_DISMISSED", 5); },
                 false},
        EggsGate{"NoRemoteSwitch", [](engine::Settings& s) { s.DeleteKey("RCONF_EGGS_OFFERS"); },
                 false},
        EggsGate{"DismissedInThisProcess",
                 [](engine::Settings&) { mapManager::eggs_offer_dismissed = true; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EggsOffer, NoVideoNoOffer) {
    mapManager& hub = Offer();
    // Kept apart from the gate table because a gate there receives the settings alone and cannot
    // reach the rewarded ad.
    ads().rewardedAd()->SetReady(false);
    RunFor(0.3);
    TenEggs(hub);
    EXPECT_FALSE(hub.eggs_offer_Panel->activeSelf());
}

TEST_F(EggsOffer, TheDialogReachedThroughItsTriggerNeverOpensTheOffer) {
    mapManager& hub = Offer();
    hub.ShowEgg_Dialog();
    EXPECT_TRUE(hub.DialogEgg->activeSelf());
    EXPECT_FALSE(BannerWanted());
    hub.ExitEgg_Dialog();
    EXPECT_FALSE(hub.DialogEgg->activeSelf());
    EXPECT_FALSE(hub.eggs_offer_Panel->activeSelf());
    TenEggs(hub);
    EXPECT_TRUE(hub.eggs_offer_Panel->activeSelf());
    hub.Exit_Egg_Offer_Panel_Dismissed();
    // The dismissal has just set this flag, which would block the offer by itself. Clearing it
    // leaves the used-up ten eggs as the reason the offer stays closed; the stored count is at 1,
    // well below the limit of five.
    mapManager::eggs_offer_dismissed = false;
    hub.ShowEgg_Dialog();
    hub.ExitEgg_Dialog();
    EXPECT_FALSE(hub.eggs_offer_Panel->activeSelf()) << "the ten eggs led to one offer only";
}

struct EggsAmountCase {
    const char* name;
    const char* remote; // nullptr: absent
    int amount;
    // The ten-egg picture stands for any amount above five, so it goes with 6 as well as with 10.
    // Exactly one of the two pictures is active.
    bool tenPicture;
};

class EggsAmounts : public EggsOffer, public ::testing::WithParamInterface<EggsAmountCase> {};

TEST_P(EggsAmounts, TheOfferShowsAndPaysTheRemoteAmount) {
    const EggsAmountCase& c = GetParam();
    if (c.remote != nullptr) {
        settings().SetString("RCONF_EGGS_AMOUNT", c.remote);
    }
    // A starting score other than zero tells adding apart from overwriting, and shows that a
    // negative remote amount takes nothing away.
    settings().SetInt("SaveEggScore", 40);
    mapManager& hub = Offer();
    TenEggs(hub);
    ASSERT_TRUE(hub.eggs_offer_Panel->activeSelf());
    EXPECT_FALSE(BannerWanted());
    EXPECT_EQ(hub.eggs_10_img->activeSelf(), c.tenPicture);
    EXPECT_EQ(hub.eggs_5_img->activeSelf(), !c.tenPicture);
    EXPECT_EQ(TextOf(hub.eggs_amount_txt), "GET <color=yellow><size=35>" +
                                               std::to_string(c.amount) +
                                               "</size></color> MORE FOR FREE!");
    EXPECT_EQ(Plays("farm_shiny"), 1u);
    EXPECT_FALSE(hub.eggs_offer_RV_button->activeSelf());
    RunFor(1.05);
    EXPECT_TRUE(hub.eggs_offer_RV_button->activeSelf());
    // Set after the offer is open, so that the zero expected after the reward proves a reset and
    // not a count that was never touched.
    settings().SetInt("EGGS_OFFER_DISMISSED", 3);
    hub.Watch_Video_EggOffer_Button();
    EXPECT_EQ(Events("eggs_offer_watchvideo_button"), 1);
    ironSource_Rewarded::instance->RewardedVideoOnAdRewardedEvent("Rewarded_Extra_Eggs");
    // With "10" the score goes from 40 to 50, and with "-20" it stays at 40. The sum contains the
    // offer's eggs alone, none from the ten collected before it.
    EXPECT_EQ(settings().GetInt("SaveEggScore"), 40 + c.amount) << "never fewer eggs";
    EXPECT_FALSE(hub.eggs_offer_Panel->activeSelf());
    EXPECT_TRUE(BannerWanted());
    EXPECT_EQ(settings().GetInt("EGGS_OFFER_DISMISSED"), 0);
    EXPECT_EQ(Events("eggs_offer_watchvideo_completed"), 1);
}

// Text that is not a whole number gives the default of five, so "7.5" pays 5 and not 7. A negative
// number is readable and is raised to 0 instead of being replaced by the default.
INSTANTIATE_TEST_SUITE_P(Table, EggsAmounts,
                         ::testing::Values(EggsAmountCase{"AbsentGivesFive", nullptr, 5, false},
                                           EggsAmountCase{"Five", "5", 5, false},
                                           EggsAmountCase{"SixShowsTheTenPicture", "6", 6, true},
                                           EggsAmountCase{"Ten", "10", 10, true},
                                           EggsAmountCase{"UnparsableGivesFive", "lots", 5, false},
                                           EggsAmountCase{"FractionGivesFive", "7.5", 5, false},
                                           EggsAmountCase{"NegativeGivesNone", "-20", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EggsOffer, ADismissalCountsForTheInstallationAndTheProcess) {
    mapManager& hub = Offer();
    TenEggs(hub);
    hub.Exit_Egg_Offer_Panel_Dismissed();
    EXPECT_FALSE(hub.eggs_offer_Panel->activeSelf());
    EXPECT_TRUE(BannerWanted());
    // Two separate records: the static flag stops the offer for the rest of this process, while
    // the stored count builds up over later runs until it reaches the limit.
    EXPECT_TRUE(mapManager::eggs_offer_dismissed);
    EXPECT_EQ(settings().GetInt("EGGS_OFFER_DISMISSED"), 1);
    EXPECT_EQ(Events("eggs_offer_dismissed"), 1);
}

// ---- Billboards and cross-promotion

TEST_F(FarmAds, BillboardActivationsLogTwiceAndMayTakeTheBannersPlace) {
    settings().SetString("Tutorial_Done", "td");
    mapManager& hub = MakeHub();
    EXPECT_TRUE(BannerWanted());
    // Five activations log two events: after the second, further calls do nothing.
    for (int i = 0; i < 5; ++i) {
        hub.Activation_Event_Anzu_AB_Test();
    }
    EXPECT_EQ(Events("activation_event_anzu_prod"), 2);
    EXPECT_FALSE(hub.anzuAdsVisible) << "without the remote rule the banner stays";
    EXPECT_TRUE(BannerWanted());

    // The remote rule arrives when both activations are used up, so it has no effect on the next
    // call. It is read during an activation and not watched in between.
    settings().SetString("RCONF_ANZU_BANNER_DISABLE", "rcanbadi");
    hub.Activation_Event_Anzu_AB_Test();
    EXPECT_FALSE(hub.anzuAdsVisible) << "a third activation changes nothing";
    // Setting the counter back to zero makes the next activation count again. Now that the rule is
    // present, this one hides the banner and marks the billboards as visible.
    hub.activ_anzu_event_cooldown = 0;
    hub.Activation_Event_Anzu_AB_Test();
    EXPECT_TRUE(hub.anzuAdsVisible);
    EXPECT_FALSE(BannerWanted());
    // This is the method the flasher schedules by name, so calling it directly checks that a
    // pending return cannot bring the banner back either.
    hub.Show_Admob_Banner();
    EXPECT_FALSE(BannerWanted()) << "no banner beside the billboards for the rest of the scene";
}

struct PromoCase {
    const char* name;
    void (mapManager::*button)();
    const char* package;
    // The settings key and value that record the visit to the sibling game. Both are nullptr for
    // the links that are not checked for such a mark.
    const char* key;
    const char* value;
    const char* event;
};

class FarmCrossPromo : public FarmAds, public ::testing::WithParamInterface<PromoCase> {};

TEST_P(FarmCrossPromo, OpensTheSiblingsStorePage) {
    const PromoCase& c = GetParam();
    mapManager& hub = MakeHub();
    (hub.*c.button)();
    const auto& opened = engine::Links::Of(*e).opened();
    ASSERT_EQ(opened.size(), 1u);
    // The equals signs and ampersands inside the referrer are written as %3D and %26. Unescaped,
    // they would split it into separate parameters of the store link, and the campaign data would
    // no longer be one value.
    EXPECT_EQ(opened[0], std::string("market://details?id=") + c.package +
                             "&referrer=utm_source%3DKVT%26utm_medium%3DCrosspromo%26anid%3Dadmob");
    if (c.key != nullptr) {
        EXPECT_EQ(settings().GetString(c.key), c.value);
    }
    EXPECT_EQ(Events(c.event), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FarmCrossPromo,
    ::testing::Values(PromoCase{"QWL", &mapManager::QWL_GP, "com.vornak.RimRoar", "WasInQWL",
                                "wirq", "crosspromo_qwl"},
                      PromoCase{"GJT", &mapManager::GJT_GP, "com.vornak.GravelJet", "WasInGJT",
                                "wigt", "crosspromo_gjt"},
                      PromoCase{"DRCU", &mapManager::DRCU_GP, "com.vornak.Dreadcube.Zombie.Shooter",
                                nullptr, nullptr, "crosspromo_dreadcube"},
                      PromoCase{"WFY", &mapManager::WFY_GP, "com.vornak.WheelFury", nullptr,
                                nullptr, "crosspromo_wfy"},
                      PromoCase{"DRCU2", &mapManager::DRCU2_GP, "com.vornak.Dreadcube2", nullptr,
                                nullptr, "crosspromo_dreadcube2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmAds, TheQualityTestSetsLevelZeroAndOne) {
    mapManager& hub = MakeHub();
    hub.TestAnizo();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    // The two levels differ, so the second check cannot pass on the level left behind by the first
    // call.
    hub.TestAnizoOn();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

} // namespace
