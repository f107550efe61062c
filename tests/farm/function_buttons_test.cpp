// The farm HUD's function buttons: each vehicle's button set on the farm and
// elsewhere, the tank fill on both looks of the pipe button, the blinking
// full tank with its notice, and the detach and release buttons.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "farm/FarmHubs.h"
#include "farm/featuresGUIController.h"
#include "farm/koszenieScript.h"

using farm_test::FarmFixture;

namespace {

// The eight function buttons, in this order in the tables below.
constexpr std::array<const char*, 8> kButtons = {"HEADER_DOWN", "HEADER_UP",      "PIPE_OPEN",
                                                 "PIPE_CLOSE",  "HORN",           "DETACH",
                                                 "BackhoeArm",  "BACKHOE_RELEASE"};

// An index into buttons means the same button as in kButtons, and the tests use plain numbers for
// it: 2 and 3 are the two looks of the pipe button, 5 is detach and 7 is release. tanks holds the
// Bizon's, the CornHarv's and the Class's tank in that order.
class FunctionButtons : public FarmFixture {
public:
    featuresGUIController* hud = nullptr;
    std::array<engine::GameObject*, 8> buttons{};
    koszenieScript* tanks[3] = {};

    // The HUD component with its buttons (all `shown`), the three harvesters'
    // tanks and the hub; started with "selectedCar" = `car`.
    featuresGUIController& Make(int car, bool withHub = true) {
        // Stored before the HUD is switched on, because the component reads the vehicle when it
        // starts. A second Make in the same test passes false for withHub, so that no second hub
        // is created; it replaces hud, buttons and tanks with new objects.
        settings().SetInt("selectedCar", car);
        if (withHub) {
            MakeHub().sound_warning = engine::AudioClip::Find("farm_warning");
        }
        engine::GameObject& gui = Object("GameGUI");
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            buttons[i] = &ImageObject(kButtons[i], &gui);
        }
        for (int k = 0; k < 3; ++k) {
            tanks[k] = &Object("Cutter" + std::to_string(k)).AddComponent<koszenieScript>();
        }
        // Inactive until every reference is set, so the first choice of buttons at start already
        // finds them. Tests that need all buttons in a known state call ShowAll afterwards, since
        // this start has already changed them.
        engine::GameObject& o = Object("featuresGUIController", nullptr, false);
        hud = &o.AddComponent<featuresGUIController>();
        hud->header_button = buttons[0];
        hud->header_button_closed = buttons[1];
        hud->pipe_button = buttons[2];
        hud->pipe_button_closed = buttons[3];
        hud->horn_button = buttons[4];
        hud->detach_button = buttons[5];
        hud->backhoeSlider = buttons[6];
        hud->backhoeRelease_button = buttons[7];
        hud->tankFull_UI = Object("TankFull", &gui, false);
        hud->koszenie_bizon = tanks[0];
        hud->koszenie_corn = tanks[1];
        hud->koszenie_class = tanks[2];
        // Each picture is named after its own field, so a failed check on Picture tells directly
        // which fill level was chosen.
        hud->pipe_0_0 = "pipe_0_0";
        hud->pipe_0_25 = "pipe_0_25";
        hud->pipe_0_5 = "pipe_0_5";
        hud->pipe_0_75 = "pipe_0_75";
        hud->pipe_1_0 = "pipe_1_0";
        o.SetActive(true);
        e->Frame(0.02f);
        return *hud;
    }
    void ShowAll(bool shown) {
        for (engine::GameObject* b : buttons) {
            b->SetActive(shown);
        }
    }
    std::string Visible() const {
        std::string out;
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            if (buttons[i]->activeSelf()) {
                out += (out.empty() ? "" : " ") + std::string(kButtons[i]);
            }
        }
        return out;
    }
    std::string Picture(int button) const {
        return buttons[static_cast<std::size_t>(button)]->GetComponent<engine::ui::Image>()->sprite;
    }
    float Alpha(int button) const {
        return buttons[static_cast<std::size_t>(button)]
            ->GetComponent<engine::ui::Image>()
            ->alpha();
    }
    void Run(float seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 0.5 s gives 25 frames even
        // if the float quotient falls just below 25.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            e->Frame(0.02f);
        }
    }
};

// What FunctionSelector does to each button: 'S' shows it, 'H' hides it,
// '-' leaves it as it was (checked from all shown and from all hidden).
struct ButtonCase {
    const char* name;
    int car;
    bool farm;
    // Needs exactly eight letters, because the test reads one for each entry of kButtons.
    const char* effect; // one letter per button of kButtons
};

class ButtonSet : public FunctionButtons, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonSet, ShowsAndHidesExactlyTheVehiclesButtons) {
    const ButtonCase& c = GetParam();
    // No driving camera here: the tractors' detach button is left to it.
    Make(c.car);
    hud->LevelName = c.farm ? "A_MainMap" : "Desert";
    // One starting state is not enough: from all shown, a button left alone looks like one that is
    // shown, and from all hidden like one that is hidden. Only both runs together tell '-' from
    // 'S' and 'H'.
    for (const bool before : {true, false}) {
        ShowAll(before);
        hud->FunctionSelector();
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            const bool expected = c.effect[i] == 'S' ? true : c.effect[i] == 'H' ? false : before;
            EXPECT_EQ(buttons[i]->activeSelf(), expected)
                << kButtons[i] << " (all " << (before ? "shown" : "hidden") << " before)";
        }
    }
}

// On the farm each known vehicle sets nearly the whole row, while elsewhere the harvesters touch
// only three buttons and the tractors and pickups none. The backhoe's horn is hidden on the farm
// but shown on the road. Numbers without a vehicle, 9 and -1, change nothing. The release button
// is '-' in every row, since it has its own show and hide calls.
INSTANTIATE_TEST_SUITE_P(Vehicles, ButtonSet,
                         testing::Values(
                             //                                          HD HU PO PC HO DE AR RE
                             ButtonCase{"Farm_Ursus", 0, true, /*    */ "HHHHS-H-"},
                             ButtonCase{"Farm_Bizon", 1, true, /*    */ "SHSHHHH-"},
                             ButtonCase{"Farm_Pickup", 2, true, /*   */ "HHHHSHH-"},
                             ButtonCase{"Farm_CornHarv", 3, true, /* */ "SHSHHHH-"},
                             ButtonCase{"Farm_Backhoe", 4, true, /*  */ "HHHHH-S-"},
                             ButtonCase{"Farm_JD", 5, true, /*       */ "HHHHS-H-"},
                             ButtonCase{"Farm_Modern", 6, true, /*   */ "HHHHS-H-"},
                             ButtonCase{"Farm_Cabrio", 7, true, /*   */ "HHHHSHH-"},
                             ButtonCase{"Farm_Class", 8, true, /*    */ "SHSHHHH-"},
                             ButtonCase{"Farm_NoVehicle9", 9, true, /* */ "--------"},
                             ButtonCase{"Farm_NoVehicleMinus1", -1, true, "--------"},
                             ButtonCase{"Road_Ursus", 0, false, /*   */ "--------"},
                             ButtonCase{"Road_Bizon", 1, false, /*   */ "S-S-H---"},
                             ButtonCase{"Road_Pickup", 2, false, /*  */ "--------"},
                             ButtonCase{"Road_CornHarv", 3, false, /**/ "S-S-H---"},
                             ButtonCase{"Road_Backhoe", 4, false, /* */ "----S---"},
                             ButtonCase{"Road_JD", 5, false, /*      */ "--------"},
                             ButtonCase{"Road_Cabrio", 7, false, /*  */ "--------"},
                             ButtonCase{"Road_Class", 8, false, /*   */ "S-S-H---"}),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

// Built without Make, with only the horn button set, so the start also has to cope with references
// that were left empty. The horn begins shown and must be hidden by the start itself, with no call
// to FunctionSelector from the test.
TEST_F(FunctionButtons, StartsWithTheStoredVehiclesButtonsAndRegistersItself) {
    settings().SetInt("selectedCar", 1);
    engine::GameObject& o = Object("hud", nullptr, false);
    featuresGUIController& h = o.AddComponent<featuresGUIController>();
    engine::GameObject& horn = Object("HORN_TEST");
    h.horn_button = horn;
    o.SetActive(true);
    e->Frame(0.02f);
    EXPECT_EQ(h.LevelName, engine::SceneManager::ActiveSceneName());
    EXPECT_EQ(h.carNumber, 1);
    EXPECT_FALSE(horn.activeSelf()) << "the Bizon has no horn";
    EXPECT_EQ(featuresGUIController::Instance.get(), &h);
    // The hubs hold the component through its interfaces, so h is cast to the same interface
    // before the pointers are compared.
    EXPECT_EQ(FarmHubs::hud.get(), static_cast<FarmHud*>(&h));
    EXPECT_EQ(FarmMachineHubs::functionButtons.get(), static_cast<FarmFunctionButtons*>(&h));
}

// Two tanks are filled with different amounts, so reading the wrong harvester's tank can be
// noticed. The CornHarv keeps its load in klos_cornAmount, not in klosAmount, and 100 there
// selects the half-full picture on both looks of the button.
TEST_F(FunctionButtons, OnTheFarmAHarvesterShowsItsOwnTankOnThePipeButtons) {
    Make(3);
    hud->LevelName = "A_MainMap";
    tanks[0]->klosAmount = 150;      // the Bizon's tank is not the one shown
    tanks[1]->klos_cornAmount = 100; // the CornHarv's: between half and three quarters
    hud->FunctionSelector();
    EXPECT_EQ(Picture(2), "pipe_0_5");
    EXPECT_EQ(Picture(3), "pipe_0_5");
    // Off the farm the buttons show without a refresh of the tank.
    Make(3, false);
    hud->LevelName = "Desert";
    hud->FunctionSelector();
    EXPECT_EQ(Picture(2), "");
}

struct FillCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing and get
    // the HUD as their argument.
    void (*op)(featuresGUIController&);
    const char* picture;
};

class PipeFill : public FunctionButtons, public testing::WithParamInterface<FillCase> {};

TEST_P(PipeFill, SetsThePictureOfBothPipeLooks) {
    Make(1);
    GetParam().op(*hud);
    EXPECT_EQ(Picture(2), GetParam().picture);
    EXPECT_EQ(Picture(3), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PipeFill,
    testing::Values(
        FillCase{"Empty", [](featuresGUIController& h) { h.Pipe_Empty(); }, "pipe_0_0"},
        // The names count what is left: 075 shows the quarter-full picture.
        FillCase{"Left075", [](featuresGUIController& h) { h.HeaderButton_Color_075(); },
                 "pipe_0_25"},
        FillCase{"Left05", [](featuresGUIController& h) { h.HeaderButton_Color_05(); }, "pipe_0_5"},
        FillCase{"Left025", [](featuresGUIController& h) { h.HeaderButton_Color_025(); },
                 "pipe_0_75"},
        FillCase{"Full", [](featuresGUIController& h) { h.HeaderButton_Color_0(); }, "pipe_1_0"}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// The blink starts transparent and changes every half second, which makes one full blink a second:
// alpha 0, 1, 0, 1 at about 0, 0.5, 1 and 1.5 s. invokeOnce guards the start, so the second call
// neither restarts this rhythm nor plays the warning again. The notice has its own time of 2 s and
// goes while the tank is still full.
TEST_F(FunctionButtons, AFullTankBlinksOnceASecondWithOneNotice) {
    Make(1);
    hud->Blink_Pipe();
    EXPECT_TRUE(hud->invokeOnce);
    EXPECT_TRUE(hud->tankFull_UI->activeSelf());
    EXPECT_EQ(Plays("farm_warning"), 1u);
    e->Frame(0.02f);
    EXPECT_EQ(Picture(2), "pipe_1_0");
    EXPECT_FLOAT_EQ(Alpha(2), 0);
    EXPECT_FLOAT_EQ(Alpha(3), 0);
    hud->Blink_Pipe(); // already blinking: no second blink, no second notice
    Run(0.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    EXPECT_EQ(Plays("farm_warning"), 1u);
    Run(0.5f); // 2 s after the tank filled the notice goes
    EXPECT_FALSE(hud->tankFull_UI->activeSelf());
    // Emptied: the blink ends opaque; the next full tank blinks and warns again.
    hud->Pipe_Empty();
    EXPECT_FALSE(hud->invokeOnce);
    Run(1.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    EXPECT_EQ(Picture(2), "pipe_0_0");
    hud->Blink_Pipe();
    EXPECT_EQ(Plays("farm_warning"), 2u);
    EXPECT_TRUE(hud->tankFull_UI->activeSelf());
    e->Frame(0.02f);
    EXPECT_FLOAT_EQ(Alpha(2), 0);
    // Cancelling makes the button opaque at once, before another frame runs, so it cannot stay
    // invisible when it is stopped in the transparent half of a blink.
    hud->Cancel_Blink_Pipe();
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    Run(1.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    EXPECT_FALSE(hud->invokeOnce);
}

TEST_F(FunctionButtons, APauseFreezesTheBlinkAndTheNotice) {
    Make(1);
    hud->Blink_Pipe();
    e->Frame(0.02f);
    ASSERT_FLOAT_EQ(Alpha(2), 0);
    // Frames still run with a time scale of 0, but no game time passes, so five seconds of them
    // move neither the blink nor the notice. Both go on where they stopped: the next half second
    // brings the button back, and another 1.6 s take the notice past its 2 s.
    engine::Time::SetTimeScale(0);
    Run(5);
    EXPECT_FLOAT_EQ(Alpha(2), 0);
    EXPECT_TRUE(hud->tankFull_UI->activeSelf());
    engine::Time::SetTimeScale(1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 1);
    Run(1.6f);
    EXPECT_FALSE(hud->tankFull_UI->activeSelf());
}

// Counts the calls for each finger hint. It is a component so that it can be added to an object,
// and implements FarmFingerHints so that it can be registered in FarmHubs.
class PipeFinger : public engine::Component, public FarmFingerHints {
public:
    int header = 0;
    int pipe = 0;
    void PointAt_Finger_Header() override { ++header; }
    void PointAt_Finger_Pipe() override { ++pipe; }
};

TEST_F(FunctionButtons, TheFirstFullTanksAskForThePipeFingerUntilItWasShown) {
    Make(1);
    PipeFinger& finger = Object("Fingers").AddComponent<PipeFinger>();
    FarmHubs::fingers = engine::Ref<FarmFingerHints>(&finger);
    hud->Blink_Pipe();
    EXPECT_EQ(finger.pipe, 1);
    // Without emptying the tank first, the second Blink_Pipe would be ignored as already blinking,
    // and the count would stay at 1 for the wrong reason. Now only the stored key can hold the
    // finger back.
    hud->Pipe_Empty();
    settings().SetString(featuresGUIController::kPipeFingerKey, "pfd");
    hud->Blink_Pipe();
    EXPECT_EQ(finger.pipe, 1);
    EXPECT_EQ(finger.header, 0);
}

// These calls work on their buttons at once, with no frame in between and without
// FunctionSelector, which leaves the release button alone for every vehicle and the detach button
// alone for the tractors.
TEST_F(FunctionButtons, DetachAndReleaseButtonsFollowTheirCallers) {
    Make(0);
    hud->Detach_Machine_Button_Activate();
    EXPECT_TRUE(buttons[5]->activeSelf());
    hud->Detach_Machine_Button_Deactivate();
    EXPECT_FALSE(buttons[5]->activeSelf());
    hud->ShowButton_Release();
    EXPECT_TRUE(buttons[7]->activeSelf());
    hud->HideButton_Release();
    EXPECT_FALSE(buttons[7]->activeSelf());
}

} // namespace
