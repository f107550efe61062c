// The menu hub's creation and start: the repair of a bad stored vehicle,
// what every visit rewrites, the start panel, play and the back key on each
// menu screen.
#include "garage/GarageFixture.h"

namespace garage_test {
namespace {

// Starts the menu from chosen stored settings and checks what its creation repairs, what a visit
// rewrites and where the back key leads. Two parameterised suites carry the tables: one stores a
// vehicle index before the menu opens, the other brings a screen to the front and then presses
// back. Each case holds a function that prepares its own situation, so one test body serves the
// whole table. Settings must be stored before the menu is opened, because creation reads them.
struct StoredIndex {
    const char* name;
    std::function<void(engine::Settings&)> store;
    int expected;
    bool repaired;
};

class StoredVehicle : public GarageFixture, public ::testing::WithParamInterface<StoredIndex> {};

TEST_P(StoredVehicle, IsRepairedAtCreationWhenOutsideTheList) {
    const StoredIndex& c = GetParam();
    c.store(settings());
    Open();
    // The repaired index is written back to the settings as well as held in the hub, so the next
    // launch does not meet the bad value again.
    EXPECT_EQ(StoredCar(), c.expected);
    EXPECT_EQ(Hub().selectedMoto, c.expected);
    EXPECT_EQ(log.Contains("the stored vehicle index is outside the vehicle list"), c.repaired);
    EXPECT_EQ(log.Contains("garage: stored selectedCar was"), c.repaired);
    const Car* car = Hub().CarAt(c.expected);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(Text("car name"), car->carName);
    // The label is one-based: index 8 must read "9/9" and the repaired index 1 must read "2/9".
    EXPECT_EQ(Text("CarNumber"), std::to_string(c.expected + 1) + "/9");
    // The children of CarModels stand in the same order as the vehicle list, so the index picks
    // both the data and the visible model.
    EXPECT_TRUE(Active(Object("CarModels")->child(static_cast<std::size_t>(c.expected))->name()));
}

// Valid indices run from 0 to 8. The cases take the values just outside (9 and -1), a value of the
// wrong type, the upper edge 8, and a missing key. Bad values become 1, while a missing key means
// 0 and logs no repair.
INSTANTIATE_TEST_SUITE_P(
    Garage, StoredVehicle,
    ::testing::Values(
        StoredIndex{"nine", [](engine::Settings& s) { s.SetInt("selectedCar", 9); }, 1, true},
        StoredIndex{"minusOne", [](engine::Settings& s) { s.SetInt("selectedCar", -1); }, 1, true},
        StoredIndex{"text", [](engine::Settings& s) { s.SetString("selectedCar", "x"); }, 1, true},
        StoredIndex{"absent", [](engine::Settings&) {}, 0, false},
        StoredIndex{"eight", [](engine::Settings& s) { s.SetInt("selectedCar", 8); }, 8, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GarageFixture, EveryVisitRewritesTheStartKeysAndShowsTheStartPanel) {
    // Each of these starts with a value the menu must replace, so a pass cannot come from a key
    // that was already right.
    settings().SetInt("URSUS", 0);
    settings().SetInt("BIZON", 999);
    settings().SetString("Pickup_Unlocked", "other");
    settings().SetInt("Time_InGame", 7);
    settings().SetString("AnimalLover_Badge", "alb");
    settings().SetString("DemolishionDialogOK", "x");
    Open();
    EXPECT_EQ(settings().GetInt("URSUS", -1), 1);
    EXPECT_EQ(settings().GetInt("BIZON", -1), 1);
    EXPECT_EQ(settings().GetString("Pickup_Unlocked"), "vp");
    EXPECT_EQ(settings().GetInt("Time_InGame", -1), 200);
    EXPECT_EQ(settings().GetString("DEMOLITION_ALWAYS_UNLOCKED"), "dmunl");
    EXPECT_TRUE(Active("Start panel"));
    EXPECT_TRUE(Active("AnimalLoverBadge"));
    EXPECT_FALSE(Active("GarageMenu"));
    EXPECT_FALSE(Active("location panel"));
    EXPECT_FALSE(Active("loading"));
    EXPECT_TRUE(BackKey().inMainMenu);
    EXPECT_EQ(Hub().cars[2].carPrice, 0) << "the pickup's price less the 200 of Time_InGame";
}

TEST_F(GarageFixture, PlayOpensTheGarageMenuWithItsDefaults) {
    // This remote key is what makes play store UnlockedWheelie; the second half leaves it out and
    // expects no such key.
    settings().SetString("RCONF_NOS_ENABLED", "x");
    Open();
    Tap("PlayButton");
    EXPECT_FALSE(Active("Start panel"));
    EXPECT_TRUE(Active("GarageMenu"));
    EXPECT_TRUE(BackKey().inMotoChoose);
    EXPECT_EQ(settings().GetString("Steer_Arrows"), "2");
    EXPECT_EQ(settings().GetString("UnlockedWheelie"), "uwh");
    EXPECT_EQ(Plays("menu_plop"), 1u);

    // A player who steers by tilt keeps it.
    TearDown();
    SetUp();
    settings().SetString("Steer_Tilt", "on");
    OpenGarage();
    EXPECT_FALSE(settings().HasKey("Steer_Arrows"));
    EXPECT_FALSE(settings().HasKey("UnlockedWheelie"));
}

TEST_F(GarageFixture, TheGameServiceSwitchHidesTheButtonsWhileTheMenuIsOpen) {
    Open();
    settings().SetString("RCONF_NO_GPGS_NEW", "nogpgsn");
    // The call goes through the start-up handle, the way a service reaches the menu without
    // knowing its class.
    StartupHubs::menu->Set_No_GPGS();
    EXPECT_FALSE(Active("AchievementsButton"));
    EXPECT_FALSE(Active("LeaderboardsButton"));
    settings().DeleteKey("RCONF_NO_GPGS_NEW");
    StartupHubs::menu->Set_No_GPGS();
    // Clearing the switch must not bring the buttons back: the method hides them and does not undo
    // that.
    EXPECT_FALSE(Active("AchievementsButton")) << "shown again only on the next visit";
}

// ---- The back key on each menu screen

struct BackCase {
    const char* name;
    std::function<void(GarageFixture&)> open;
    const char* hiddenAfterBack; // "" when nothing closes
    // A pointer to a member lets each row name the flag that must be true after back is pressed;
    // the test applies it to the live back-key object.
    bool returnButton::*stateAfterBack;
};

class MenuBackKey : public GarageFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MenuBackKey, ClosesTheScreenOnTopAndDeclaresTheOneBelow) {
    const BackCase& c = GetParam();
    Open();
    // The fixture passes itself in, so the row's function can tap, show panels or clear references
    // in this very menu.
    c.open(*this);
    BackKey().WhereIam();
    // An empty name marks a screen that has nothing to close, so only the declared state is
    // checked.
    if (*c.hiddenAfterBack != 0) {
        EXPECT_FALSE(Active(c.hiddenAfterBack));
    }
    EXPECT_TRUE(BackKey().*c.stateAfterBack);
}

// Back leads one level down: from the vehicle chooser or the cabrio offer to the start panel's
// state, from the farm video or steering panel to the mode panel's state. The mode panel itself
// stays in its own state.
INSTANTIATE_TEST_SUITE_P(
    Garage, MenuBackKey,
    ::testing::Values(
        BackCase{"vehicleChooserToStartPanel", [](GarageFixture& f) { f.Tap("PlayButton"); },
                 "GarageMenu", &returnButton::inMainMenu},
        BackCase{"modePanelStays",
                 [](GarageFixture& f) {
                     f.Tap("PlayButton");
                     f.Tap("RaceButton");
                 },
                 "", &returnButton::inLocation},
        BackCase{"farmVideoPanelToModePanel",
                 [](GarageFixture& f) {
                     f.Tap("PlayButton");
                     f.Tap("RaceButton");
                     // The panel is shown and declared by hand, so the case needs no video ready
                     // to play.
                     f.Hub().videoAdsPanel->SetActive(true);
                     f.BackKey().ImInVideoAds();
                 },
                 "VideoAdsPanel", &returnButton::inLocation},
        BackCase{"cabrioOfferToMainMenu",
                 [](GarageFixture& f) { f.Hub().Open_CabrioOffer_Panel(); }, "CabrioOfferPanel",
                 &returnButton::inMainMenu},
        BackCase{"steeringToModePanel",
                 [](GarageFixture& f) {
                     f.Tap("PlayButton");
                     f.Hub().steeringPanel->SetActive(true);
                     f.BackKey().ImInSteering();
                 },
                 "steering panel", &returnButton::inLocation},
        BackCase{"startPanelWithoutQuitPanel", [](GarageFixture& f) { f.Hub().quitPanel = {}; }, "",
                 &returnButton::inMainMenu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GarageFixture, TheModePanelOpenedAfterTheFarmVideoPanelIsShown) {
    OpenGarage();
    Tap("RaceButton");
    Hub().videoAdsPanel->SetActive(true);
    // The mode panel is hidden first, so it can be visible afterwards only if the back key showed
    // it again.
    Hub().locationPanel->SetActive(false);
    BackKey().ImInVideoAds();
    BackKey().WhereIam();
    EXPECT_TRUE(Active("location panel"));
    EXPECT_EQ(Count("unlock_farm_dismissed"), 1);
}

} // namespace
} // namespace garage_test
