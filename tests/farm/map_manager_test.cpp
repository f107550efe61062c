// The farm hub's start sequence, pause and resume, the panels' back-key
// states, the nitro button and the session parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/audio/Audio.h"
#include "services/RewardHubs.h"

using farm_test::FarmFixture;

namespace {

// One row of stored settings and the HUD state they must lead to. The four flags are the expected
// activeSelf of the fixture's nitro, handbrake, arrows and arrowsObj objects.
struct StartCase {
    std::string name;
    std::vector<std::string> keys; // present before the start ("selectedCar" set separately)
    int selectedCar;
    bool nitro, handbrake, arrows, arrowsObj;
};

class FarmStart : public FarmFixture, public ::testing::WithParamInterface<StartCase> {};

} // namespace

TEST_P(FarmStart, SwitchesTheHudFromTheStoredSettings) {
    const StartCase& c = GetParam();
    // All settings go in before MakeHub, because the hub reads them while it starts. Later changes
    // need an explicit call, as the nitro tests below make.
    for (const std::string& key : c.keys) {
        settings().SetString(key, "x");
    }
    settings().SetInt("selectedCar", c.selectedCar);
    MakeHub();
    EXPECT_EQ(nitro->activeSelf(), c.nitro);
    EXPECT_EQ(handbrake->activeSelf(), c.handbrake);
    EXPECT_EQ(arrows->activeSelf(), c.arrows);
    EXPECT_EQ(arrowsObj->activeSelf(), c.arrowsObj);
    // The hub writes this marker itself at its start when none is stored. A marker from an earlier
    // start keeps its value, which a test further down checks.
    EXPECT_EQ(settings().GetString("City_Unlocked"), "ciun");
    EXPECT_FLOAT_EQ(e->time().timeScale, 1);
}

// Nitro needs the UnlockedWheelie key and a suitable vehicle: cars 1, 3, 4 and 8 hide it even when
// unlocked, while 0 and 7 show it. In the last row the pickup has no such key, so nitro stays off.
// Steer_Tilt hides arrows and Arrows_Done hides arrowsObj, independently of each other.
INSTANTIATE_TEST_SUITE_P(
    Settings, FarmStart,
    ::testing::Values(
        StartCase{"FirstStartEver", {}, 0, false, false, true, true},
        StartCase{"WheelieOnATractor", {"UnlockedWheelie", "Arrows_Done"}, 0, true, false, true, false},
        StartCase{"WheelieOnTheBizon", {"UnlockedWheelie"}, 1, false, false, true, true},
        StartCase{"WheelieOnTheCornHarv", {"UnlockedWheelie"}, 3, false, false, true, true},
        StartCase{"WheelieOnTheBackhoe", {"UnlockedWheelie"}, 4, false, false, true, true},
        StartCase{"WheelieOnTheClass", {"UnlockedWheelie"}, 8, false, false, true, true},
        StartCase{"WheelieOnTheCabrio", {"UnlockedWheelie"}, 7, true, false, true, true},
        StartCase{"HandbrakeAndTilt", {"UnlockedHandbrake", "Steer_Tilt"}, 2, false, true, false, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(FarmStart, KeepsAFarmUnlockMarkerWrittenBefore) {
    settings().SetString("City_Unlocked", "earlier");
    MakeHub();
    EXPECT_EQ(settings().GetString("City_Unlocked"), "earlier");
}

TEST_F(FarmStart, RegistersWithTheRewardRouterAndTheBackKey) {
    mapManager& hub = MakeHub();
    // The router holds the hub by its FarmRewardHub base, so the hub pointer is cast to that base
    // before the two are compared.
    EXPECT_EQ(RewardHubs::farm.get(), static_cast<FarmRewardHub*>(&hub));
    EXPECT_EQ(mapManager::Instance.get(), &hub);
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
}

TEST_F(FarmStart, QualityPicksTheFarDistanceAndWeatherTheLights) {
    settings().SetString("Hi_Quality", "x");
    settings().SetString("Weather_Rain", "x");
    engine::GameObject& camObject = Object("Camera");
    engine::Camera& cam = camObject.AddComponent<engine::Camera>();
    engine::GameObject& lights = Object("CityLights", nullptr, false);
    engine::GameObject& fire = Object("Campfire", nullptr, false);
    // Built by hand and inactive, so that the camera and lights can be bound before activation
    // lets the hub start. On an active object the start code could run with these references still
    // empty. The lights and the fire begin switched off, which makes their later true the hub's
    // doing.
    engine::GameObject& hubObject = Object("hub", nullptr, false);
    mapManager& hub = hubObject.AddComponent<mapManager>();
    hub.cameraMap = engine::Ref<engine::Camera>(&cam);
    hub.city_lights = lights;
    hub.Campfire = fire;
    hubObject.SetActive(true);
    e->Frame(0.02f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 400);
    EXPECT_TRUE(lights.activeSelf());
    EXPECT_TRUE(fire.activeSelf());
}

TEST_F(FarmStart, LowQualityHasTheShortFarDistance) {
    engine::GameObject& camObject = Object("Camera");
    engine::Camera& cam = camObject.AddComponent<engine::Camera>();
    engine::GameObject& hubObject = Object("hub", nullptr, false);
    // With no quality key stored, the start code takes the short distance: 230 here against 400 in
    // the high quality test above.
    hubObject.AddComponent<mapManager>().cameraMap = engine::Ref<engine::Camera>(&cam);
    hubObject.SetActive(true);
    e->Frame(0.02f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 230);
}

TEST_F(FarmStart, RemoteAdPacingFallsBackOnItsDefaults) {
    // The values are stored as text. "5" is a number and is used, "three" is not and leaves the
    // default of 3, and the two keys that are absent give their defaults of 4 and 2. A bad value
    // therefore costs just its own setting.
    settings().SetString("RCONF_ADS_BETWEEN_MARKET_EXIT", "5");
    settings().SetString("RCONF_ADS_BETWEEN_TRAIN_EXIT", "three");
    mapManager& hub = MakeHub();
    EXPECT_EQ(hub.Int_ads_count_between_map_exit, 4);
    EXPECT_EQ(hub.Int_ads_between_market_exit, 5);
    EXPECT_EQ(hub.Int_ads_between_marketoil_exit, 2);
    EXPECT_EQ(hub.Int_ads_between_train_exit, 3);
}

// ---- The nitro button after a vehicle change and its dimming.

namespace {

struct NitroCase {
    std::string name;
    bool unlocked;
    int selectedCar;
    bool shown;
};

class FarmNitro : public FarmFixture, public ::testing::WithParamInterface<NitroCase> {};

} // namespace

TEST_P(FarmNitro, ShowsTheButtonOnlyForAVehicleThatMayUseIt) {
    const NitroCase& c = GetParam();
    if (c.unlocked) {
        settings().SetString("UnlockedWheelie", "x");
    }
    // The hub starts with car 2 and the car is changed afterwards, so the result comes from
    // NOS_Checker and not from the start code. In an unlocked row for car 1 the button is first
    // shown for car 2 and must then be hidden.
    settings().SetInt("selectedCar", 2);
    mapManager& hub = MakeHub();
    settings().SetInt("selectedCar", c.selectedCar);
    hub.NOS_Checker();
    EXPECT_EQ(nitro->activeSelf(), c.shown);
}

// The same four vehicles as at the start, 1, 3, 4 and 8, may not use nitro. The locked row uses
// car 2, which may, so there the missing key alone keeps the button hidden.
INSTANTIATE_TEST_SUITE_P(Vehicles, FarmNitro,
                         ::testing::Values(NitroCase{"LockedStaysHidden", false, 2, false},
                                           NitroCase{"Ursus", true, 0, true},
                                           NitroCase{"Bizon", true, 1, false},
                                           NitroCase{"Pickup", true, 2, true},
                                           NitroCase{"CornHarv", true, 3, false},
                                           NitroCase{"Backhoe", true, 4, false},
                                           NitroCase{"JD", true, 5, true},
                                           NitroCase{"Modern", true, 6, true},
                                           NitroCase{"Cabrio", true, 7, true},
                                           NitroCase{"Class", true, 8, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FarmNitro, DimsAndRestoresTheUnlockedButton) {
    settings().SetString("UnlockedWheelie", "x");
    mapManager& hub = MakeHub();
    auto* image = nitro->GetComponent<engine::ui::Image>();
    // Dimming changes the image's alpha and not whether the object is active, so the button stays
    // on the screen at 0.3 until it is restored to full.
    hub.WheelieDisabledMap();
    EXPECT_FLOAT_EQ(image->alpha(), 0.3f);
    hub.WheelieEnabledMap();
    EXPECT_FLOAT_EQ(image->alpha(), 1.0f);
}

TEST_F(FarmNitro, LeavesALockedButtonAlone) {
    mapManager& hub = MakeHub();
    // Without the unlock key the call must not touch the image, so its alpha keeps the starting
    // value of 1.
    hub.WheelieDisabledMap();
    EXPECT_FLOAT_EQ(nitro->GetComponent<engine::ui::Image>()->alpha(), 1.0f);
}

// ---- Pause, resume and the panels.

class FarmPause : public FarmFixture {};

TEST_F(FarmPause, PausesAndResumesTheSession) {
    settings().SetInt("SaveFarmScore", 1200);
    settings().SetInt("SaveEggScore", 7);
    settings().SetInt("SaveOilScore", 30);
    // The stored volume is what resuming goes back to. Pausing sets the listener to 0 and leaves
    // this setting alone, so 0.6 can be read again afterwards.
    settings().SetFloat("volume", 0.6f);
    mapManager& hub = MakeHub();
    firebase_init_kvt::SetAnalyticsReady(true);
    hub.pauseMap();
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_FALSE(gameGUI->activeSelf());
    // The three totals are read from the settings when the panel opens. The farm total carries its
    // unit, while the eggs and the oil are bare numbers.
    EXPECT_EQ(TextOf(hub.pause_farmscore_txt), "1200 KG");
    EXPECT_EQ(TextOf(hub.pause_eggscore_txt), "7");
    EXPECT_EQ(TextOf(hub.pause_oilscore_txt), "30");
    // Time stands still during a pause, so anything driven by scaled time waits until unpauseMap
    // sets the scale back to 1. A way out of the pause that skips this would leave the farm
    // frozen.
    EXPECT_FLOAT_EQ(e->time().timeScale, 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_TRUE(returnButton::Instance->inPaused);
    EXPECT_EQ(Events("farm_pause"), 1);

    hub.unpauseMap();
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_FLOAT_EQ(e->time().timeScale, 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.6f);
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
    EXPECT_EQ(Events("farm_unpause"), 1);
}

TEST_F(FarmPause, ResumeWithoutAStoredVolumeIsFullVolume) {
    mapManager& hub = MakeHub();
    hub.pauseMap();
    hub.unpauseMap();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(FarmPause, NoEventsBeforeAnalyticsIsReady) {
    // Analytics is deliberately not made ready here. Pause and resume must still work, but their
    // events are dropped and not kept for later.
    mapManager& hub = MakeHub();
    hub.pauseMap();
    hub.unpauseMap();
    EXPECT_EQ(Events("farm_pause"), 0);
    EXPECT_EQ(Events("farm_unpause"), 0);
}

TEST_F(FarmPause, TheCarPanelDeclaresItselfToTheBackKey) {
    mapManager& hub = MakeHub();
    engine::GameObject& panel = Object("SelectCarPanel", nullptr, false);
    hub.selectCarPanel = panel;
    hub.Open_CarSelect_Panel();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(gameGUI->activeSelf());
    // The back key acts on the state held in returnButton, so opening the panel has to set its own
    // flag and closing it has to return to inGamePlay. Without that, the key would still answer
    // for the previous screen.
    EXPECT_TRUE(returnButton::Instance->inCarSelect);
    hub.Exit_CarSelect_Panel();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
}

TEST_F(FarmPause, ThePetPanelFromThePauseResumesFirstAndOpensOnce) {
    mapManager& hub = MakeHub();
    firebase_init_kvt::SetAnalyticsReady(true);
    engine::GameObject& panel = Object("SelectPetPanel", nullptr, false);
    hub.selectPetPanel = panel;
    // Starts from a paused farm, so opening the pet panel has to undo the pause on its way: the
    // time scale returns to 1 and one farm_unpause is logged.
    hub.pauseMap();
    hub.Open_PetSelectMenu_Panel();
    EXPECT_FLOAT_EQ(e->time().timeScale, 1);
    EXPECT_EQ(Events("farm_unpause"), 1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(gameGUI->activeSelf());
    EXPECT_TRUE(hub.isPetPanel);
    EXPECT_TRUE(returnButton::Instance->inPetSelect);
    // The second call meets isPetPanel already set and does nothing, so petPanel_menu is still
    // logged once. Closing the panel clears the flag, which allows it to be opened again.
    hub.Open_PetSelectMenu_Panel();
    EXPECT_EQ(Events("petPanel_menu"), 1);
    hub.Exit_PetSelect_Panel();
    EXPECT_FALSE(hub.isPetPanel);
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
}

// ---- Session parameters.

TEST_F(FarmPause, SessionParametersCountFromTheStart) {
    // These totals are in place when the hub starts and become the baseline of the session. The
    // values stored further down are compared with them when the session ends.
    settings().SetInt("SaveFarmScore", 1000);
    settings().SetInt("SaveEggScore", 20);
    settings().SetInt("SaveOilScore", 5);
    mapManager& hub = MakeHub();
    firebase_init_kvt::SetAnalyticsReady(true);
    // Three and a half seconds are reported as 3, so the fraction is cut off and not rounded. The
    // other values are end minus start: 1400 - 1000 = 400, 12 - 20 = -8 and 25 - 5 = 20. The egg
    // figure is a net change and may be negative.
    RunFor(3.5);
    settings().SetInt("SaveFarmScore", 1400);
    settings().SetInt("SaveEggScore", 12); // a pet bought for more eggs than were collected
    settings().SetInt("SaveOilScore", 25);
    hub.restartMap();
    EXPECT_EQ(IntParam("farm_restart", "session_sec"), 3);
    EXPECT_EQ(IntParam("farm_restart", "kgs_earned"), 400);
    EXPECT_EQ(IntParam("farm_restart", "eggs_net"), -8);
    EXPECT_EQ(IntParam("farm_restart", "oil_earned"), 20);
    EXPECT_FLOAT_EQ(e->time().timeScale, 1);
}

TEST_F(FarmPause, BackToTheMenuLogsTheSessionAndShowsTheLoadingScreen) {
    mapManager& hub = MakeHub();
    engine::GameObject& loading = Object("LoadingScreen", nullptr, false);
    hub.loadingScreenMap = loading;
    firebase_init_kvt::SetAnalyticsReady(true);
    hub.garageMap();
    EXPECT_TRUE(loading.activeSelf());
    // Fatal, because the next line reads through the pointer and LastEvent gives null when no such
    // event was logged. Of the parameters, just their number is checked here.
    ASSERT_NE(LastEvent("farm_backtomenu"), nullptr);
    EXPECT_EQ(LastEvent("farm_backtomenu")->parameters.size(), 4u);
}
