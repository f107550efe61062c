// The garage's customisation panel: which group and buttons each vehicle
// shows, the power-engine entries, closing, and the part keys written even
// when the scene cannot show the part.
#include <gtest/gtest.h>

#include "customisation/CustomisationFixture.h"

using namespace customisation_test;

namespace {

// Opens the garage's customisation panel and compares which buttons are active with tables of
// expected states. The parameterised suite checks each vehicle twice: with no part keys stored,
// then again after closing the panel, writing the row's keys and reopening. Separate tests cover
// the power-engine unlock, closing, a missing scene object and analytics. Where the vehicle
// matters it is selected before the garage opens. A group's position in this table is its vehicle
// index.
const char* const kGroups[9] = {"buttons_custom_Hummer", "buttons_custom_Dodge",
                                "buttons_custom_Pickup", "buttons_custom_CornHarv",
                                "buttons_custom_Backhoe", "buttons_custom_Shelby",
                                "buttons_custom_Modern", "buttons_custom_Cabrio",
                                "buttons_custom_Class"};

// A toggle drawn as two buttons, of which exactly one is expected at a time. Power-engine pairs
// are the exception: neither shows until PowerEngine_Unlocked is stored.
struct Pair {
    const char* on;
    const char* off;
    const char* key;  // the key the selector tests
    bool onWithKey;   // key present shows the _on button (rims, power engine)
};

// One row of the suite. The vehicle number is both the argument of Select and the index into
// kGroups, so the row named JD, number 5, expects buttons_custom_Shelby.
struct GroupCase {
    const char* name;
    int vehicle;
    std::vector<Pair> pairs;
    bool powerEngineEntry; // the power-engine entry before its unlock
};

class GroupCases : public CustomisationFixture, public ::testing::WithParamInterface<GroupCase> {
public:
    void OpenPanel() {
        Select(GetParam().vehicle);
        OpenGarage();
        Tap("button_customization_button");
    }
    // Only compares. The caller must already have stored or left out the keys and opened the panel
    // afterwards; keysPresent says which of the two it did.
    void ExpectPairs(bool keysPresent) {
        for (const Pair& p : GetParam().pairs) {
            // rfind with position 0 can match only at the start, so it works as a prefix test:
            // PE_Hummer_On gives 0, Bizon_Roof_Off gives npos. The suite itself never stores the
            // unlock, so its two PE_ pairs take this branch in both passes, which also shows that
            // a stored PE_ key alone does not bring up the switch.
            if (std::string(p.key).rfind("PE_", 0) == 0 && !settings().HasKey("PowerEngine_Unlocked")) {
                // The power-engine switches come with its unlock.
                EXPECT_FALSE(Active(p.on)) << p.on;
                EXPECT_FALSE(Active(p.off)) << p.off;
                continue;
            }
            // Roofs have onWithKey false: without the key false == false shows _on, with the key
            // false == true shows _off. Rims have it true and come out the other way round.
            const bool onShown = p.onWithKey == keysPresent;
            EXPECT_EQ(Active(p.on), onShown) << p.on;
            EXPECT_EQ(Active(p.off), !onShown) << p.off;
            // The power-engine toggles get their buttons with the power engine.
            if (std::string(p.key).rfind("PE_", 0) != 0) {
                EXPECT_TRUE(Tappable(onShown ? p.on : p.off)) << (onShown ? p.on : p.off);
            }
        }
    }
};

TEST_P(GroupCases, OnlyTheVehiclesGroupShowsWithTheStoredStates) {
    const GroupCase& c = GetParam();
    OpenPanel();
    EXPECT_TRUE(Active("CustomizationPanel"));
    for (int g = 0; g < 9; ++g) {
        EXPECT_EQ(Active(kGroups[g]), g == c.vehicle) << kGroups[g];
    }
    EXPECT_EQ(Active("button_power_engine_global"), c.powerEngineEntry);
    EXPECT_FALSE(Active("left"));
    EXPECT_FALSE(Active("right"));
    EXPECT_FALSE(Active("button_customization_button"));
    EXPECT_TRUE(BackKey().inCustomization);
    ExpectPairs(false);

    // The keys are written while the panel is closed, so the second pass tests what the panel
    // reads when it opens. Empty values suffice because only a key's presence counts.
    Hub().Exit_Customization_Panel();
    for (const Pair& p : c.pairs) {
        settings().SetString(p.key, "");
    }
    Tap("button_customization_button");
    ExpectPairs(true);
}

// Only vehicles 2 and 7 have a PE_ pair, and only they expect the power-engine entry. The lambda
// makes the row's name the test's suffix, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryVehicle, GroupCases,
    ::testing::Values(
        GroupCase{"Ursus", 0,
                  {{"button_bumpers_on", "button_bumpers_off", "Ursus_Roof_Off", false},
                   {"button_goldrims_Hummer_on", "button_goldrims_Hummer_off", "Ursus_BlackRims_On",
                    true}},
                  false},
        GroupCase{"Bizon", 1,
                  {{"button_hoodengine_on", "button_hoodengine_off", "Bizon_Header_Off", false},
                   {"button_roof_on", "button_roof_off", "Bizon_Roof_Off", false},
                   {"button_goldrims_on", "button_goldrims_off", "Bizon_BlackRims_On", true}},
                  false},
        GroupCase{"Pickup", 2,
                  {{"button_goldrims_Pickup_on", "button_goldrims_Pickup_off", "GoldRims_Pickup_On",
                    true},
                   {"button_power_engine_Hummer_on", "button_power_engine_Hummer_off",
                    "PE_Hummer_On", true}},
                  true},
        GroupCase{"CornHarv", 3,
                  {{"button_CornHarv_header_on", "button_CornHarv_header_off", "CornHarv_Header_Off",
                    false},
                   {"button_CornHarv_roof_on", "button_CornHarv_roof_off", "CornHarv_Roof_Off", false},
                   {"button_blackrims_on", "button_blackrims_off", "CornHarv_BlackRims_On", true}},
                  false},
        GroupCase{"Backhoe", 4,
                  {{"button_Backhoe_roof_on", "button_Backhoe_roof_off", "Backhoe_Roof_Off", false},
                   {"button_Backhoe_blackrims_on", "button_Backhoe_blackrims_off",
                    "BlackRims_Backhoe_On", true}},
                  false},
        GroupCase{"JD", 5,
                  {{"button_stripes_on", "button_stripes_off", "JD_Roof_Off", false},
                   {"button_goldrims_Shelby_on", "button_goldrims_Shelby_off", "GoldRims_JD_On", true}},
                  false},
        GroupCase{"Modern", 6,
                  {{"button_Modern_roof_on", "button_Modern_roof_off", "Modern_Roof_Off", false},
                   {"button_goldrims_Modern_on", "button_goldrims_Modern_off", "GoldRims_Modern_On",
                    true}},
                  false},
        GroupCase{"Cabrio", 7,
                  {{"button_goldrims_Cabrio_on", "button_goldrims_Cabrio_off", "GoldRims_Cabrio_On",
                    true},
                   {"button_power_engine_Shelby_on", "button_power_engine_Shelby_off",
                    "PE_Shelby_On", true}},
                  true},
        GroupCase{"Class", 8,
                  {{"button_Class_header_on", "button_Class_header_off", "Class_Header_Off", false},
                   {"button_Class_roof_on", "button_Class_roof_off", "Class_Roof_Off", false},
                   {"button_Class_blackrims_on", "button_Class_blackrims_off", "Class_BlackRims_On",
                    true}},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomisationFixture, ThePowerEngineEntriesFollowItsUnlock) {
    Select(2);
    OpenGarage();
    Tap("button_customization_button");
    EXPECT_TRUE(Active("button_power_engine_global"));
    EXPECT_FALSE(Active("button_PE_global_Hummer"));
    Hub().Exit_Customization_Panel();

    settings().SetString("PowerEngine_Unlocked", "peun");
    Tap("button_customization_button");
    EXPECT_FALSE(Active("button_power_engine_global"));
    EXPECT_FALSE(Active("button_PE_global_Dodge"));
    EXPECT_TRUE(Active("button_PE_global_Hummer"));
    EXPECT_TRUE(Active("button_PE_global_Shelby"));

    // The unlock's own refresh runs the selectors of seven vehicles.
    settings().SetString("PE_Hummer_On", "");
    // Each of these two keys would turn its pair to the _off button if that vehicle's selector
    // ran, so the buttons checked below tell which selectors the refresh reached.
    settings().SetString("Ursus_Roof_Off", "");
    settings().SetString("Class_Roof_Off", "");
    Hub().Customization_Button_Selector_Unlocked();
    EXPECT_TRUE(Active("button_power_engine_Hummer_on"));
    // activeSelf reads the button's own flag, which matters here because vehicle 2 is selected and
    // the groups of the other vehicles are hidden.
    EXPECT_TRUE(Object("button_bumpers_off")->activeSelf()) << "the Ursus selector ran";
    EXPECT_TRUE(Object("button_Class_roof_on")->activeSelf()) << "the Class selector did not run";
}

TEST_F(CustomisationFixture, ClosingPutsTheArrowsByTheVehicle) {
    struct Case {
        int vehicle;
        bool left;
        bool right;
    };
    // The first, a middle and the last vehicle: at 0 there is nothing to the left, at 8 nothing to
    // the right, and at 4 both arrows return.
    for (const Case c : {Case{0, false, true}, Case{4, true, true}, Case{8, true, false}}) {
        SCOPED_TRACE(c.vehicle);
        Select(c.vehicle);
        OpenGarage();
        Tap("button_customization_button");
        Tap("CustomizationBackButton");
        EXPECT_FALSE(Active("CustomizationPanel"));
        EXPECT_TRUE(Active("button_customization_button"));
        EXPECT_EQ(Active("left"), c.left);
        EXPECT_EQ(Active("right"), c.right);
        EXPECT_TRUE(BackKey().inMotoChoose);
        EXPECT_FALSE(BackKey().inCustomization);
    }
}

TEST_F(CustomisationFixture, TheBackKeyClosesThePanel) {
    Select(1);
    OpenGarage();
    Tap("button_customization_button");
    // The press gets a frame of its own before the release is queued. GarageMenu staying active
    // below shows that one press goes back one level only.
    e->input().QueueKey("Escape", true);
    e->Frame();
    e->input().QueueKey("Escape", false);
    RunFor(0.1);
    EXPECT_FALSE(Active("CustomizationPanel"));
    EXPECT_TRUE(Active("GarageMenu"));
}

TEST_F(CustomisationFixture, APartKeyIsStoredEvenWhenTheSceneCannotShowThePart) {
    Select(1);
    OpenGarage();
    Tap("button_customization_button");
    e->Destroy(Object("customizationController"));
    RunFor(0.1);
    log.Clear();
    // The button names the current state, so tapping _on takes the roof off and stores the Off
    // key.
    Tap("button_roof_on");
    EXPECT_EQ(settings().GetString("Bizon_Roof_Off", "<absent>"), "Bizonroofoff");
    EXPECT_TRUE(Active("button_roof_off"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no customizationController")) << log.Dump();
    // Paint differs from parts: without the controller no colour key is written.
    Tap("Color_Red");
    EXPECT_FALSE(settings().HasKey("Color_Red_Dodge")) << "nothing painted, nothing stored";
}

TEST_F(CustomisationFixture, EveryOpeningIsLoggedWhileAnalyticsIsReady) {
    OpenGarage();
    Tap("button_customization_button");
    Hub().Exit_Customization_Panel();
    Tap("button_customization_button");
    Hub().Exit_Customization_Panel();
    // The third opening happens with analytics off, so the count stays at the two logged before.
    firebase_init_kvt::SetAnalyticsReady(false);
    Tap("button_customization_button");
    EXPECT_EQ(Count("panel_customization"), 2);
    EXPECT_GE(Plays("menu_plop"), 6u);
}

} // namespace
