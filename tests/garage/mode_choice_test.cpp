// The mode panel: the three modes storing their keys and loading their
// scenes, the demolition lock, the farm's unlock by video, the menu
// interstitials and a double tap.
#include "garage/GarageFixture.h"

namespace garage_test {
namespace {

// Taps through the mode panel and follows each choice from stored key to loaded scene. The helpers
// open the panel by way of the garage menu and list which mode keys are stored; a chosen mode must
// leave just its own. A scene loads after a short delay, so the tests move simulated time forward
// to look before and after it. Locks, remote keys and ready ads are set up before the panel opens,
// because earlier screens may already depend on them.
class ModeChoice : public GarageFixture {
public:
    void OpenModes() {
        OpenGarage();
        Tap("RaceButton");
        ASSERT_TRUE(Active("location panel"));
    }
    std::vector<std::string> ModeKeys() {
        // Keys are collected in the fixed order of the loop, so the result does not depend on the
        // order in which they were stored.
        std::vector<std::string> keys;
        for (const char* k : {"Race_Gameplay", "Demolishion_Gameplay", "City_Gameplay"}) {
            if (settings().HasKey(k)) {
                keys.emplace_back(k);
            }
        }
        return keys;
    }
};

struct ModeCase {
    const char* name;
    const char* button;
    std::vector<const char*> keysBefore;
    const char* modeKey;  // "" when none is stored
    const char* scene;    // "Garage" when nothing loads
    bool videoPanel;
};

class Modes : public ModeChoice, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, StoreTheirKeyAndLoadTheirScene) {
    const ModeCase& c = GetParam();
    for (const char* k : c.keysBefore) {
        // The demolition lock has its own helper, while the other keys count by being present, so
        // any text will do.
        if (std::string_view(k) == "RCONF_DEMOLITION_LOCKED") {
            RemoteDemolitionLock();
        } else {
            settings().SetString(k, "x");
        }
    }
    // An old race choice is planted first. A choice of demolition or farm must remove it, and a
    // refused one must leave it untouched.
    settings().SetString("Race_Gameplay", "ra");
    if (c.videoPanel) {
        ReadyAds();
    }
    OpenModes();
    Tap(c.button);
    if (*c.modeKey != 0) {
        EXPECT_EQ(ModeKeys(), std::vector<std::string>{c.modeKey});
    } else {
        EXPECT_EQ(ModeKeys(), std::vector<std::string>{"Race_Gameplay"}) << "nothing stored";
    }
    EXPECT_EQ(Active("VideoAdsPanel"), c.videoPanel);
    // At 0.1 s the 0.15 s delay is still running; the next step brings the total to 0.4 s, well
    // past it.
    RunFor(0.1);
    EXPECT_EQ(Scene(), "Garage") << "the load waits 0.15 s";
    RunFor(0.3);
    EXPECT_EQ(Scene(), c.scene);
    EXPECT_EQ(settings().GetInt("selectedCar", 0), 0) << "the vehicle stays chosen";
}

// The locked farm depends on the ads: without a ready video the mode opens anyway, with one the
// video panel appears and the scene stays. City_Gameplay is stored in both cases. For demolition,
// the key DEMOLITION_ALWAYS_UNLOCKED overrides the remote lock.
INSTANTIATE_TEST_SUITE_P(
    Garage, Modes,
    ::testing::Values(
        ModeCase{"race", "RaceModeButton", {}, "Race_Gameplay", "Desert", false},
        ModeCase{"demolitionUnlocked", "DemolitionModeButton", {}, "Demolishion_Gameplay",
                 "Desert", false},
        ModeCase{"demolitionLocked", "DemolitionModeButton", {"RCONF_DEMOLITION_LOCKED"}, "",
                 "Garage", false},
        ModeCase{"demolitionLockLifted", "DemolitionModeButton",
                 {"RCONF_DEMOLITION_LOCKED", "DEMOLITION_ALWAYS_UNLOCKED"},
                 "Demolishion_Gameplay", "Desert", false},
        ModeCase{"farmUnlocked", "FarmModeButton", {"City_Unlocked"}, "City_Gameplay",
                 "A_MainMap", false},
        ModeCase{"farmLockedWithoutVideo", "FarmModeButton", {}, "City_Gameplay", "A_MainMap",
                 false},
        ModeCase{"farmLockedWithVideo", "FarmModeButton", {}, "City_Gameplay", "Garage", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeChoice, ALockedDemolitionRefusesWithTheMessage) {
    RemoteDemolitionLock();
    OpenModes();
    Tap("DemolitionModeButton");
    EXPECT_EQ(Plays("menu_access_denied"), 1u);
    EXPECT_EQ(Text("DemolitionLockedText"),
              "PLAY OTHER MODES TO UNLOCK <color=red>DEMOLITION</color>");
    EXPECT_FALSE(Hub().loadPending);
    RunFor(1.0);
    Tap("DemolitionModeButton");
    // The second tap comes at 1.0 s and this step ends at 2.05 s. That is past 2 s from the first
    // tap but only 1.05 s from the second, so a restarted timer would still show the text.
    RunFor(1.05);
    EXPECT_EQ(Text("DemolitionLockedText"), "") << "2 s after the first tap, not the second";
    Tap("DemolitionModeButton");
    EXPECT_NE(Text("DemolitionLockedText"), "") << "the message works again";
}

TEST_F(ModeChoice, TheRefusalMessageWorksAgainAfterLeavingTheMenuDuringIt) {
    RemoteDemolitionLock();
    OpenModes();
    Tap("DemolitionModeButton");
    // The flag is static and outlives the scene. If leaving the menu in mid-message left it set,
    // the next visit could never show the message.
    ASSERT_TRUE(GameModeOrderManager::showTextOnce);
    ReturnToMenu();
    e->Frame();
    Tap("PlayButton");
    Tap("RaceButton");
    Tap("DemolitionModeButton");
    EXPECT_EQ(Text("DemolitionLockedText"),
              "PLAY OTHER MODES TO UNLOCK <color=red>DEMOLITION</color>");
}

TEST_F(ModeChoice, ADoubleTapLaunchesOnce) {
    ReadyAds();
    OpenModes();
    Tap("RaceModeButton");
    // The repeated tap and the tap on another mode fall within the load delay, so both must be
    // ignored: one race interstitial, no farm one, and the race scene loads.
    Tap("RaceModeButton");
    Tap("FarmModeButton");
    EXPECT_EQ(ads().interstitialAd()->showsOf("Menu_Race"), 1);
    EXPECT_EQ(ads().interstitialAd()->showsOf("Menu_Farm"), 0);
    RunFor(0.3);
    EXPECT_EQ(Scene(), "Desert");
}

TEST_F(ModeChoice, InterstitialSuppressors) {
    struct Case {
        const char* name;
        std::function<void(ModeChoice&)> set;
        int shows;
    };
    // The first row is the control: with nothing set the interstitial shows once, which proves
    // that the zeros below come from the suppressor and not from missing ads.
    const std::vector<Case> cases = {
        {"none", [](ModeChoice&) {}, 1},
        {"dontShowAd", [](ModeChoice& f) { f.Hub().DontShowAdOnLoadLevel(); }, 0},
        {"remoteOff",
         [](ModeChoice& f) { f.settings().SetString("RCONF_NOINTERSTITIAL_ADS", "x"); }, 0},
        {"dailyRewardVideo", [](ModeChoice& f) { f.Hub().DailyRewardAdShown(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ReadyAds();
        OpenModes();
        // The suppressor is applied after the panel opens and before the tap, since two of the
        // rows call the live hub.
        c.set(*this);
        Tap("RaceModeButton");
        EXPECT_EQ(ads().interstitialAd()->showsOf("Menu_Race"), c.shows);
    }
}

TEST_F(ModeChoice, TheFarmAfterItsVideoLoadsWithoutAnInterstitial) {
    ReadyAds();
    OpenModes();
    Tap("FarmModeButton");
    ASSERT_TRUE(Active("VideoAdsPanel"));
    EXPECT_TRUE(BackKey().inVideoAds);
    EXPECT_EQ(Count("panel_unlock_farm"), 1);
    Tap("WatchVideoFarmButton");
    // The pending reward is optional and is read on the next line, so its absence must end the
    // test here.
    ASSERT_TRUE(LevelPlayAds::PendingReward().has_value());
    EXPECT_EQ(LevelPlayAds::PendingReward()->Placement, "Rewarded_Unlock_FarmMode");
    // The reward router pays the menu hub.
    Hub().WatchedAdGarage();
    EXPECT_EQ(settings().GetString("City_Unlocked"), "ciun");
    EXPECT_FALSE(Active("VideoAdsPanel"));
    EXPECT_EQ(ModeKeys(), std::vector<std::string>{"City_Gameplay"});
    EXPECT_EQ(Count("unlock_farm_watchvideo_completed"), 1);
    RunFor(0.3);
    EXPECT_EQ(Scene(), "A_MainMap");
    // An interstitial was ready all along, so zero means that the watched video suppressed it.
    EXPECT_EQ(ads().interstitialAd()->showsOf("Menu_Farm"), 0);
}

TEST_F(ModeChoice, FirstTapEventsOnlyForAPlayerWithoutProgress) {
    OpenModes();
    Tap("FarmModeButton");
    EXPECT_EQ(Count("gamemode_farm_firstmode"), 1);
    // No ads were made ready, so the farm opens without its video and the second event records
    // that.
    EXPECT_EQ(Count("gamemode_farm_firstmode_noRV"), 1);
    EXPECT_EQ(settings().GetString("FirstGameModeTap"), "figamota");

    TearDown();
    SetUp();
    // This key counts as earlier progress: the ordinary race event is still logged, but the
    // first-mode event is not.
    settings().SetString("RaceDialogOK", "x");
    OpenModes();
    Tap("RaceModeButton");
    EXPECT_EQ(Count("gamemode_race_firstmode"), 0);
    EXPECT_EQ(Count("gamemode_race"), 1);
}

} // namespace
} // namespace garage_test

namespace garage_test {
namespace {

TEST_F(ModeChoice, BackFromTheModePanelReturnsToTheVehicleChooser) {
    OpenModes();
    // Opening the mode panel hides the race button, so its return below shows that the chooser was
    // restored as well as the panel closed.
    EXPECT_FALSE(Active("RaceButton"));
    Tap("LocationBackButton");
    EXPECT_FALSE(Active("location panel"));
    EXPECT_TRUE(Active("RaceButton"));
    EXPECT_TRUE(Active("CarNumber"));
    EXPECT_TRUE(BackKey().inMotoChoose);
}

} // namespace
} // namespace garage_test
