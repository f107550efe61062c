// The power-engine panel: refused until the 24-hour countdown has ended,
// unlocked once after it, and the per-vehicle switches that keep exactly
// one key of their pair.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "garage/RewardsFixture.h"

namespace garage_test {
namespace {

// Takes the power-engine feature from the locked panel through its countdown to the unlock, and
// then through the switches each vehicle gets. The tests share one path into the garage, with the
// pickup chosen and the customisation panel open. Time moves in two ways: Advance shifts the clock
// that the countdown reads, and RunFor runs frames so that labels and colours can catch up. A test
// that moves the clock therefore runs frames before it checks the screen.
class PowerEngineFixture : public RewardsFixture {
public:
    // The garage with the pickup chosen, and its customisation panel open.
    void OpenCustomisation() {
        settings().SetInt("selectedCar", 2);
        settings().SetInt("PICKUP", 1);
        OpenGarage();
        RunFor(0.2);
        Tap("button_customization_button");
    }
    // Used to see the red flash on the timer after a refused unlock.
    engine::Color TimerColour() {
        return Object("TimerAds")->GetComponent<engine::ui::Text>()->color;
    }
};

// Taps the same unlock button on both sides of the limit: one second early it must store nothing
// and log nothing, and after the last second it must store the key and close the panel.
TEST_F(PowerEngineFixture, RefusedOneSecondBeforeTheEndThenUnlockedOnce) {
    OpenCustomisation();
    ASSERT_TRUE(Active("button_power_engine_global"));
    EXPECT_FALSE(Active("button_power_engine_Hummer_off")) << "no switch before the unlock";
    EXPECT_FALSE(Active("button_power_engine_Hummer_on"));
    Tap("button_power_engine_global");
    EXPECT_TRUE(Active("PowerEnginePanel"));
    EXPECT_FALSE(Active("CustomizationPanel"));
    EXPECT_TRUE(BackKey().inPE);
    EXPECT_EQ(Count("panel_powerengine"), 1);
    EXPECT_TRUE(Active("text_notready_unlock_PowerEngine"));

    // The label still shows one second after 1.1 seconds of frames, so running frames does not use
    // up the countdown. They only give the label time to refresh.
    Advance(Hours(24) - Seconds(1));
    RunFor(1.1);
    EXPECT_EQ(Text("TimerAds"), "00:00:01");
    // The count so far is kept so that the check below sees this one refusal, whatever was played
    // before.
    const std::size_t denied = Plays("menu_access_denied");
    Tap("UnlockPowerEngineButton");
    EXPECT_FALSE(settings().HasKey("PowerEngine_Unlocked"));
    EXPECT_EQ(Plays("menu_access_denied"), denied + 1);
    EXPECT_EQ(TimerColour(), engine::Color(1, 0, 0, 1));
    // The red lasts less than a quarter of a second before the timer's yellow returns.
    RunFor(0.25);
    EXPECT_EQ(TimerColour(), engine::Color(1, 0.89f, 0, 1));
    EXPECT_EQ(Count("unlocked_power_engine"), 0);

    // The final second ends the countdown. The finished flag is stored and the two texts change
    // places before anyone taps.
    Advance(Seconds(1));
    RunFor(1.1);
    EXPECT_EQ(settings().GetString("Timer_Finished"), "tff");
    EXPECT_TRUE(Active("text_ready_unlock_PowerEngine"));
    EXPECT_FALSE(Active("text_notready_unlock_PowerEngine"));
    EXPECT_EQ(Text("TimerAds"), "00:00:00");
    Tap("UnlockPowerEngineButton");
    EXPECT_EQ(settings().GetString("PowerEngine_Unlocked"), "peunl");
    EXPECT_FALSE(Active("PowerEnginePanel"));
    EXPECT_TRUE(Active("CustomizationPanel"));
    EXPECT_TRUE(BackKey().inCustomization);
    EXPECT_FALSE(Active("button_power_engine_global"));
    EXPECT_TRUE(Active("button_power_engine_Hummer_off")) << "the pickup's switch, off at first";
    const sdk::LoggedEvent* ev = Event("unlocked_power_engine");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "power_engine");
    EXPECT_EQ(TextParam(*ev, "method"), "timer");
    EXPECT_EQ(TextParam(*ev, "currency_type"), "none");
    // An unlock by the timer costs nothing, so the price and balance parameters are absent from
    // the event rather than sent as zero.
    EXPECT_EQ(services_test::Param(*ev, "price"), nullptr);
    EXPECT_EQ(services_test::Param(*ev, "balance"), nullptr);
}

// With a start 30 hours back and the finished flag stored, the panel must be ready without the
// countdown running again.
TEST_F(PowerEngineFixture, ReadyAtTheMenuStartWhenTheCountdownEndedEarlier) {
    settings().SetString("Timer_Finished", "tff");
    StoreStart("AdsTimer", Hours(30));
    OpenCustomisation();
    // The panel has not been opened here, so each text's own active flag is read, which a closed
    // parent does not change.
    EXPECT_TRUE(Object("text_ready_unlock_PowerEngine")->activeSelf());
    EXPECT_FALSE(Object("text_notready_unlock_PowerEngine")->activeSelf());
    EXPECT_FALSE(Timers().ads24h.running);
}

// Opening the panel hides the customisation, so leaving it with the back key has to bring the
// customisation back as well.
TEST_F(PowerEngineFixture, TheBackKeyLeavesThePanelForTheCustomisation) {
    OpenCustomisation();
    Tap("button_power_engine_global");
    BackKey().WhereIam();
    EXPECT_FALSE(Active("PowerEnginePanel"));
    EXPECT_TRUE(Active("CustomizationPanel"));
}

// One flag is enough for the result: when onStored is true the on key must exist and the off key
// must not, and when false the reverse.
struct ToggleCase {
    const char* name;
    std::vector<const char*> taps; // PE_* operations, in order
    const char* onKey;
    const char* offKey;
    bool onStored;
};

class PowerEngineSwitches : public PowerEngineFixture,
                            public ::testing::WithParamInterface<ToggleCase> {};

// Checking both keys rules out two bad ends at once, both keys stored and neither stored. For on
// followed by off, the on key must be gone and the off key present.
TEST_P(PowerEngineSwitches, KeepOnlyTheLastChosenKeyOfThePair) {
    const ToggleCase& c = GetParam();
    OpenCustomisation();
    // The operations are looked up by name so that the cases can list them as text. A misspelt
    // name makes at() throw and fails the test instead of skipping a step.
    const std::map<std::string, void (garage::*)()> ops = {
        {"PE_Dodge_On", &garage::PE_Dodge_On},   {"PE_Dodge_Off", &garage::PE_Dodge_Off},
        {"PE_Hummer_On", &garage::PE_Hummer_On}, {"PE_Hummer_Off", &garage::PE_Hummer_Off},
        {"PE_Shelby_On", &garage::PE_Shelby_On}, {"PE_Shelby_Off", &garage::PE_Shelby_Off},
    };
    for (const char* op : c.taps) {
        (Hub().*ops.at(op))();
    }
    EXPECT_EQ(settings().HasKey(c.onKey), c.onStored);
    EXPECT_EQ(settings().HasKey(c.offKey), !c.onStored);
}

// The cases cover a first choice with nothing stored, a change in either direction and a return to
// the first choice.
INSTANTIATE_TEST_SUITE_P(
    Toggles, PowerEngineSwitches,
    ::testing::Values(
        ToggleCase{"HummerOn", {"PE_Hummer_On"}, "PE_Hummer_On", "PE_Hummer_Off", true},
        ToggleCase{"HummerOnOff", {"PE_Hummer_On", "PE_Hummer_Off"}, "PE_Hummer_On",
                   "PE_Hummer_Off", false},
        ToggleCase{"HummerOnOffOn", {"PE_Hummer_On", "PE_Hummer_Off", "PE_Hummer_On"},
                   "PE_Hummer_On", "PE_Hummer_Off", true},
        ToggleCase{"ShelbyOffOn", {"PE_Shelby_Off", "PE_Shelby_On"}, "PE_Shelby_On",
                   "PE_Shelby_Off", true},
        ToggleCase{"DodgeOnOff", {"PE_Dodge_On", "PE_Dodge_Off"}, "PE_Dodge_On", "PE_Dodge_Off",
                   false}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

// The unlock is stored up front, so the switch is there without waiting for the countdown. Each
// button is named after the state it shows, so tapping the "off" button turns the engine on, and
// the two buttons then swap.
TEST_F(PowerEngineFixture, ThePickupsSwitchButtonsFlipTheStoredState) {
    settings().SetString("PowerEngine_Unlocked", "peunl");
    OpenCustomisation();
    ASSERT_TRUE(Active("button_power_engine_Hummer_off"));
    Tap("button_power_engine_Hummer_off");
    EXPECT_EQ(settings().GetString("PE_Hummer_On"), "peHummeron");
    EXPECT_FALSE(settings().HasKey("PE_Hummer_Off"));
    EXPECT_TRUE(Active("button_power_engine_Hummer_on"));
    EXPECT_FALSE(Active("button_power_engine_Hummer_off"));
    Tap("button_power_engine_Hummer_on");
    EXPECT_EQ(settings().GetString("PE_Hummer_Off"), "peHummeroff");
    EXPECT_FALSE(settings().HasKey("PE_Hummer_On"));
}

} // namespace
} // namespace garage_test
