// Leaving the vehicle and getting back in on the farm map itself: the exit,
// the left vehicle braked and parked, entering it again or another vehicle
// (the hand-off with the vehicle switch), falls, the vehicle choice and the
// scene's end during a walk, the walking HUD and the torch.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "engine/GameObject.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "farm/FarmFixture.h"
#include "onfoot/FarmerCameraRig.h"
#include "onfoot/FarmerController.h"
#include "onfoot/FarmerSkin.h"
#include "onfoot/FarmerTorch.h"
#include "onfoot/OnFootState.h"
#include "onfoot/OnFootUi.h"
#include "onfoot/VehicleEnterExit.h"
#include "services/ServicesFixture.h"
#include "startup/firebase_init_kvt.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/VehicleCamera.h"

namespace {

using engine::Vec3;

// Fixture for walks on the real farm scene. Load() starts the scene and fills `holder` and `ui`;
// the helpers then find vehicles, the farmer and HUD objects by index or name. Both pointers
// belong to the loaded scene and must not be used once another one is loaded.
class WalkOnFarm : public farm_test::FarmFixture {
public:
    // A player past the farm tutorial (a new one meets its intro first).
    void SetUp() override {
        // The base goes first, because the settings used on the next line come from it.
        FarmFixture::SetUp();
        settings().SetString("Tutorial_Done", "tudo");
    }
    void TearDown() override {
        // The walking state is static and outlives the engine. It is ended here even if a test
        // stopped halfway through a walk, so the next test starts without one.
        OnFootState::EndWalk();
        FarmFixture::TearDown();
    }

    // The farm with the walk switched on, `vehicle` driven.
    void Load(int vehicle = 0) {
        // This and the settings below have to be in place before the scene loads. Loaded without
        // the walk's flag, the farm has no VehicleEnterExit at all, as the first test shows.
        firebase_init_kvt::SetAnalyticsReady(true);
        settings().SetString(OnFootState::FlagKey, "rcwalk");
        settings().SetInt("selectedCar", vehicle);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        // 40 frames of 0.02 s are 0.8 s.
        Frames(40); // the vehicle's second activation step is over
        holder = VehicleEnterExit::Instance.get();
        ASSERT_NE(holder, nullptr) << log.Dump();
        ui = OnFootUi::Instance.get();
        ASSERT_NE(ui, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(0.02f);
        }
    }
    // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 39.999 would be cut to
    // 39 frames instead of 40.
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }

    VehicleControl* Vehicle(int i) {
        return AddCarSimulator::Instance.get()
            ->vehicleControlObj[static_cast<std::size_t>(i)]
            .get();
    }
    engine::Rigidbody* Body(int i) {
        return AddCarSimulator::Instance.get()->rigidbodyObj[static_cast<std::size_t>(i)].get();
    }
    engine::GameObject* Shell() { return holder->farmer.get(); }
    engine::Rigidbody* FarmerBody() { return Shell()->GetComponent<engine::Rigidbody>(); }
    // Asks for activity in the hierarchy, so an element under a hidden parent counts as hidden. An
    // object that is not found counts as not shown.
    bool Shown(const char* name) {
        const engine::GameObject* o = e->Find(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // Clicks the button at once, without a frame, so tests can check the result on the next line.
    // False means there is no such object, it has no Button, or the click was not accepted.
    bool Tap(const char* name) {
        engine::GameObject* o = e->Find(name);
        engine::ui::Button* b = o != nullptr ? o->GetComponent<engine::ui::Button>() : nullptr;
        return b != nullptr && b->Click();
    }
    // Counts over the vehicle indexes 0 to 8. Tests use it to show that a switch leaves exactly
    // one vehicle driving.
    int EnabledVehicles() {
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            n += Vehicle(i)->enabled() ? 1 : 0;
        }
        return n;
    }
    // Puts the farmer beside vehicle `i` (on its +z side) and lets the HUD poll.
    void StandBeside(int i) {
        const Vec3 at = Body(i)->position();
        // 2.6 m to the side and 5 cm above the ground. The velocity is cleared as well, so that
        // speed from before the move does not carry him away during the ten frames that follow.
        FarmerBody()->SetPosition({at.x, 0.05f, at.z + 2.6f});
        FarmerBody()->SetVelocity(Vec3::zero());
        Seconds(0.2f);
    }
    int Count(const std::string& event) {
        const auto names = EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), event));
    }
    std::optional<sdk::LoggedEvent> Last(const std::string& event) {
        std::optional<sdk::LoggedEvent> found;
        // Runs through the whole list and keeps overwriting, so the latest event of that name
        // remains. The result is empty when there was none.
        for (const sdk::LoggedEvent& ev : analytics().events()) {
            if (ev.name == event) {
                found = ev;
            }
        }
        return found;
    }
    // A parameter of the event as text ("" when absent).
    static std::string ParamText(const std::optional<sdk::LoggedEvent>& ev, const char* name) {
        // A missing event and a missing parameter both end as the empty text, so a test can pass
        // the result of Last() on without checking it first.
        const sdk::AnalyticsParameter* p = ev ? services_test::Param(*ev, name) : nullptr;
        if (p == nullptr) {
            return "";
        }
        if (const auto* t = std::get_if<std::string>(&p->value)) {
            return *t;
        }
        // Whole numbers and doubles print differently: 3 becomes "3" as an integer but "3.000000"
        // as a double. A comparison with "3" therefore also checks the type that was logged.
        if (const auto* i = std::get_if<std::int64_t>(&p->value)) {
            return std::to_string(*i);
        }
        return std::to_string(std::get<double>(p->value));
    }

    VehicleEnterExit* holder = nullptr;
    OnFootUi* ui = nullptr;
};

TEST_F(WalkOnFarm, TheExitButtonShowsWhileDrivingOnlyWithTheWalkOn) {
    settings().SetInt("selectedCar", 0);
    // Loaded by hand because Load() would switch the walk on. The later Load() loads the same
    // scene again, this time with the flag set.
    ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
    Frames(5);
    EXPECT_FALSE(Shown("ExitCarButton")) << "the walk is off";
    EXPECT_EQ(VehicleEnterExit::Instance.get(), nullptr);
    Load();
    EXPECT_TRUE(Shown("ExitCarButton"));
    EXPECT_FALSE(Shown("FarmerControls"));
    EXPECT_FALSE(Shown("EnterCarButton"));
}

TEST_F(WalkOnFarm, LeavingAMovingTractorBrakesItAndParksItOnceCalm) {
    Load(0);
    VehicleControl* ursus = Vehicle(0);
    // Set to something other than touch, so that the change to touch on leaving and the return to
    // tilt after parking can both be seen.
    ursus->controlMode = ControlMode::tilt;
    ursus->accelFwd = 1;
    Seconds(3);
    // From m/s to km/h. The limit of 20 km/h is about 5.56 m/s.
    const float kmh = Body(0)->velocity().magnitude() * 3.6f;
    ASSERT_GT(kmh, 20) << "fast enough for the jump-out";
    ASSERT_TRUE(Tap("ExitCarButton"));

    EXPECT_TRUE(OnFootState::IsWalking());
    EXPECT_TRUE(Shell()->activeSelf());
    EXPECT_EQ(Shell()->layer(), OnFootState::FarmerLayer);
    // The exit itself happened within the tap; the animator needs a frame before its new state can
    // be read.
    Frames(1);
    EXPECT_EQ(Shell()->GetComponent<engine::Animator>()->currentState(), "JumpCar");
    EXPECT_EQ(ursus->accelFwd, 0) << "the held pedal was let go";
    EXPECT_TRUE(ursus->brake);
    EXPECT_EQ(ursus->controlMode, ControlMode::touch) << "it reads the braked inputs";
    EXPECT_FALSE(AddCarSimulator::Instance.get()->citizenObj[0].get()->activeSelf())
        << "the driver is out";
    EXPECT_TRUE(holder->settling());
    EXPECT_EQ(Count("walk_start"), 1);
    EXPECT_EQ(ParamText(Last("walk_start"), "vehicle_id"), "vehicle_0");
    // The walking HUD instead of the driving one.
    EXPECT_FALSE(Shown("ExitCarButton"));
    EXPECT_FALSE(Shown("GAS"));
    EXPECT_FALSE(Shown("HEADER_DOWN"));
    EXPECT_TRUE(Shown("FarmerControls"));
    EXPECT_TRUE(Shown("JumpButton"));
    EXPECT_TRUE(Shown("PAUSE"));
    EXPECT_FALSE(Shown("TorchButton")) << "daylight";

    // Braked from the speed it had, then parked after half a second of calm.
    float lowest = 1e9f;
    // At most 500 frames, or 10 s. The bound keeps a vehicle that never comes to rest from hanging
    // the test; the check after the loop then reports it.
    for (int i = 0; i < 500 && holder->settling(); ++i) {
        Frames(1);
        lowest = std::min(lowest, Body(0)->velocity().magnitude());
    }
    EXPECT_FALSE(holder->settling());
    EXPECT_FALSE(ursus->enabled());
    EXPECT_TRUE(Body(0)->isKinematic());
    EXPECT_EQ(Body(0)->velocity().magnitude(), 0);
    EXPECT_FALSE(ursus->brake) << "parked: inputs cleared";
    EXPECT_EQ(ursus->controlMode, ControlMode::tilt) << "its steering mode is back";
    // Kept to show that the parked body really stays put: two seconds later it may have moved less
    // than 1 cm.
    const Vec3 parkedAt = Body(0)->position();
    Seconds(2);
    EXPECT_LT(engine::Distance(Body(0)->position(), parkedAt), 0.01f);
}

TEST_F(WalkOnFarm, EnteringTheParkedTractorAgainDrivesItAndRestoresTheHud) {
    Load(0);
    engine::GameObject* sounds = AddCarSimulator::Instance.get()->soundsObj[0].get();
    ASSERT_TRUE(sounds->activeSelf());
    ASSERT_TRUE(Tap("ExitCarButton"));
    // The tractor was standing when he left it, so two seconds cover the calm period after which
    // it is parked.
    Seconds(2);
    ASSERT_TRUE(Body(0)->isKinematic()) << "parked";
    EXPECT_TRUE(Shown("EnterCarButton")) << "he stands beside it";
    EXPECT_EQ(holder->vehicleButton(), VehicleButton::Enter);
    Seconds(1);
    ASSERT_TRUE(Tap("EnterCarButton"));

    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_FALSE(Shell()->activeSelf());
    EXPECT_TRUE(Vehicle(0)->enabled());
    EXPECT_FALSE(Body(0)->isKinematic());
    EXPECT_EQ(EnabledVehicles(), 1);
    EXPECT_TRUE(sounds->activeSelf());
    EXPECT_TRUE(AddCarSimulator::Instance.get()->citizenObj[0].get()->activeSelf());
    EXPECT_TRUE(Shown("GAS"));
    EXPECT_TRUE(Shown("ExitCarButton"));
    EXPECT_FALSE(Shown("FarmerControls"));
    // The HUD gets back the state each element had before the walk. Showing everything on return
    // would fail here.
    EXPECT_FALSE(Shown("BRAKE")) << "hidden before the walk, hidden after it";
    EXPECT_EQ(Count("walk_enter_vehicle"), 1);
    const auto end = Last("walk_end");
    EXPECT_EQ(ParamText(end, "end_reason"), "enter");
    // The walk lasted 2 s and then 1 s, 150 frames in all. The text without decimals also means
    // that the seconds were logged as an integer.
    EXPECT_EQ(ParamText(end, "secs"), "3");

    // And out again: the same shell.
    engine::GameObject* shell = Shell();
    ASSERT_TRUE(Tap("ExitCarButton"));
    EXPECT_EQ(Shell(), shell);
    EXPECT_TRUE(OnFootState::IsWalking());
}

TEST_F(WalkOnFarm, WalkingIntoAnotherVehicleSwitchesAndTheLeftOneIsHandedOffAndParked) {
    Load(0);
    VehicleControl* ursus = Vehicle(0);
    ursus->controlMode = ControlMode::tilt;
    ursus->accelFwd = 1;
    Seconds(2);
    ASSERT_TRUE(Tap("ExitCarButton"));
    // The case needs a vehicle that is still braking when another one is entered. Had it been
    // parked already, there would be nothing to hand over.
    ASSERT_TRUE(holder->settling()) << "still rolling";
    StandBeside(1); // the Bizon
    ASSERT_EQ(holder->vehicleButton(), VehicleButton::Enter);
    ASSERT_TRUE(Tap("EnterCarButton"));

    EXPECT_FALSE(OnFootState::IsWalking());
    // The choice is stored as soon as he gets in, before the switch has finished its second step.
    EXPECT_EQ(settings().GetInt("selectedCar"), 1);
    EXPECT_EQ(holder->pendingHandOffs(), 1) << "the Ursus was still settling";
    Frames(2);
    EXPECT_TRUE(ursus->brake) << "braked until the switch parks it";
    EXPECT_TRUE(VehicleCamera::Instance.get()->isCarCamChooseOn);
    EXPECT_EQ(ParamText(Last("walk_enter_vehicle"), "vehicle_id"), "vehicle_1");
    // The two events name different vehicles: walk_enter_vehicle the one he got into, walk_end the
    // one he had left.
    EXPECT_EQ(ParamText(Last("walk_end"), "vehicle_id"), "vehicle_0");

    // Another 40 frames, the same time Load() allows for a vehicle's second activation step. Up to
    // then the old vehicle stays braked; afterwards it is parked with its inputs and steering mode
    // restored.
    Seconds(0.8f);
    EXPECT_EQ(holder->pendingHandOffs(), 0) << "the switch parked it";
    EXPECT_FALSE(ursus->enabled());
    EXPECT_TRUE(Body(0)->isKinematic());
    EXPECT_FALSE(ursus->brake);
    EXPECT_EQ(ursus->controlMode, ControlMode::tilt);
    EXPECT_TRUE(Vehicle(1)->enabled());
    EXPECT_FALSE(Body(1)->isKinematic());
    EXPECT_EQ(EnabledVehicles(), 1);
    EXPECT_FALSE(VehicleCamera::Instance.get()->isCarCamChooseOn);
    EXPECT_EQ(VehicleCamera::Instance.get()->carScript.get(), Vehicle(1));
    EXPECT_TRUE(Shown("GAS"));
}

TEST_F(WalkOnFarm, ALockedVehicleIsNotEntered) {
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    Seconds(1);
    StandBeside(3); // the CornHarv, not unlocked
    EXPECT_EQ(holder->vehicleButton(), VehicleButton::Locked);
    EXPECT_TRUE(Shown("CarLockedButton"));
    EXPECT_FALSE(Shown("EnterCarButton"));
    // Called directly, since the enter button is hidden. The refusal must come from the method
    // itself and not just from the HUD.
    holder->EnterFromButton();
    EXPECT_TRUE(OnFootState::IsWalking());
    EXPECT_EQ(settings().GetInt("selectedCar"), 0);
}

TEST_F(WalkOnFarm, AFallIsPutBackBesideTheVehicleAndASecondOneIntoIt) {
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    Seconds(1);
    // 30 m below ground level and well away from the vehicle, so that being found within 4 m of it
    // proves he was moved.
    FarmerBody()->SetPosition({40, -30, 40});
    Frames(2);
    EXPECT_TRUE(OnFootState::IsWalking());
    EXPECT_LT(engine::Distance(FarmerBody()->position(), Body(0)->position()), 4.0f);
    EXPECT_EQ(Count("walk_teleport"), 1);
    EXPECT_EQ(ParamText(Last("walk_teleport"), "reason"), "fall");
    Seconds(1);
    // One second after the first rescue still counts as right after it. Another place beside the
    // vehicle would risk the same fall, so this time the walk ends inside the vehicle.
    FarmerBody()->SetPosition({40, -30, 40});
    Frames(2);
    EXPECT_FALSE(OnFootState::IsWalking()) << "put into the vehicle";
    EXPECT_TRUE(Vehicle(0)->enabled());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "OnFoot: he fell again right after a teleport; he is put into the "
                             "vehicle"));
}

TEST_F(WalkOnFarm, TheVehicleChoiceEndsTheWalkEvenWhenTheLeftVehicleIsGone) {
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    Seconds(1);
    // Gone after the next frame. From here on the test must not touch Vehicle(0) or Body(0), and
    // the end of the walk has to manage without them.
    e->Destroy(&Vehicle(0)->gameObject());
    Frames(1);
    VehicleEnterExit::EndWalkForSelect(1);
    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_FALSE(Shell()->activeSelf());
    EXPECT_FALSE(holder->walkActive());
    EXPECT_EQ(ParamText(Last("walk_end"), "end_reason"), "car_select");
    EXPECT_TRUE(Shown("GAS")) << "the driving HUD is back";
}

TEST_F(WalkOnFarm, TheChoiceOfTheVehicleHeLeftCountsAsEnteringIt) {
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    Seconds(1);
    // The index equals the vehicle he left, so the walk ends with the reason "enter". Index 1 in
    // the test above gives "car_select" for the same call.
    VehicleEnterExit::EndWalkForSelect(0);
    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_EQ(Count("walk_enter_vehicle"), 1);
    EXPECT_EQ(ParamText(Last("walk_end"), "end_reason"), "enter");
}

TEST_F(WalkOnFarm, LeavingTheFarmDuringAWalkEndsIt) {
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    Seconds(1);
    // Replaces the scene, after which `holder` no longer points to a live object. The checks below
    // go through static state and the event log instead.
    ASSERT_TRUE(e->LoadSceneNow("Garage"));
    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_FALSE(OnFootState::GraceActive());
    EXPECT_EQ(VehicleEnterExit::Instance.get(), nullptr);
    EXPECT_EQ(ParamText(Last("walk_end"), "end_reason"), "scene_change");
}

TEST_F(WalkOnFarm, AtNightTheTorchButtonShowsAndTheFirstTorchIsLoggedOnce) {
    // Set before Load(), so that the scene starts at night. In daylight the torch button stays
    // hidden.
    settings().SetString("Weather_Night", "wn");
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    Frames(1);
    EXPECT_TRUE(Shown("TorchButton"));
    FarmerTorch* torch = Shell()->GetComponent<FarmerTorch>();
    ASSERT_NE(torch, nullptr);
    EXPECT_FALSE(torch->IsOn());
    ASSERT_TRUE(Tap("TorchButton"));
    EXPECT_TRUE(torch->IsOn());
    Tap("TorchButton");
    // The three taps turn the torch on, off and on again. It is therefore burning when he gets in,
    // which gives the last check its meaning, while the event is still logged once.
    Tap("TorchButton");
    EXPECT_EQ(Count("walk_torch"), 1);
    Seconds(1);
    ASSERT_TRUE(Tap("EnterCarButton"));
    EXPECT_FALSE(torch->IsOn()) << "off in the vehicle";
}

TEST_F(WalkOnFarm, TheCameraButtonCyclesTheWalkingViewsWhileHeWalks) {
    Load(0);
    VehicleCamera* cam = VehicleCamera::Instance.get();
    ASSERT_TRUE(Tap("CAMERA"));
    // The tap before makes sure the button works for the driving camera. This value must then
    // survive the taps made during the walk.
    const int drivingView = cam->Switch;
    ASSERT_TRUE(Tap("ExitCarButton"));
    Frames(2);
    FarmerCameraRig* rig = FarmerCameraRig::Instance.get();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(ui->cameraRedirected());
    const int walkingView = rig->view();
    ASSERT_TRUE(Tap("CAMERA"));
    // The views go round: after the last one, ViewCount - 1, comes 0.
    EXPECT_EQ(rig->view(), (walkingView + 1) % FarmerCameraRig::ViewCount);
    EXPECT_EQ(cam->Switch, drivingView) << "the driving camera keeps its view";
    Seconds(1);
    ASSERT_TRUE(Tap("EnterCarButton"));
    EXPECT_FALSE(ui->cameraRedirected());
    const int viewAfter = rig->view();
    ASSERT_TRUE(Tap("CAMERA"));
    EXPECT_NE(cam->Switch, drivingView);
    EXPECT_EQ(rig->view(), viewAfter);
    // A second walk hands it over again, once.
    ASSERT_TRUE(Tap("ExitCarButton"));
    Frames(2);
    const int before = rig->view();
    ASSERT_TRUE(Tap("CAMERA"));
    // If the button were handed over twice on the second walk, one tap would move the view by two.
    EXPECT_EQ(rig->view(), (before + 1) % FarmerCameraRig::ViewCount) << "one view a tap";
}

TEST_F(WalkOnFarm, TheFarmerWearsTheChosenSkin) {
    // Two skins are marked as chosen. Number 3 is the one worn, although 7 was marked first.
    settings().SetString("7_choosed", "c");
    settings().SetString("3_choosed", "c");
    Load(0);
    ASSERT_TRUE(Tap("ExitCarButton"));
    FarmerSkin* skin = Shell()->GetComponent<FarmerSkin>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Current(), 3);
    // 0 and 21 are refused, and a refused number leaves the worn skin unchanged.
    EXPECT_FALSE(skin->Apply(0));
    EXPECT_FALSE(skin->Apply(21));
    EXPECT_EQ(skin->Current(), 3);
}

// One speed and the expected way out. `name` becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct JumpCase {
    const char* name;
    float kmh;
    bool jumpsOut;
};

// The fixture already is a gtest class, so the parameter comes in through WithParamInterface and
// not through TestWithParam, which would add a second Test base.
class WalkOnFarmJump : public WalkOnFarm, public testing::WithParamInterface<JumpCase> {};

TEST_P(WalkOnFarmJump, JumpsOutOfAVehicleFasterThanTwentyKmh) {
    const JumpCase& c = GetParam();
    Load(0);
    // From km/h to m/s, so 25 becomes about 6.94. Exit() follows without a frame in between, so
    // physics cannot slow the vehicle before its speed is read.
    Body(0)->SetVelocity({-c.kmh / 3.6f, 0, 0});
    holder->Exit();
    Frames(1);
    // Compares two truth values, so one line covers both outcomes. Exactly 20 km/h must still be a
    // normal exit.
    EXPECT_EQ(Shell()->GetComponent<engine::Animator>()->currentState() == "JumpCar", c.jumpsOut);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WalkOnFarmJump,
                         testing::Values(JumpCase{"AtRest", 0, false},
                                         JumpCase{"TwentyExactly", 20, false},
                                         JumpCase{"TwentyFive", 25, true}),
                         [](const testing::TestParamInfo<JumpCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(WalkOnFarm, AVehicleThatFallsFarBelowWhereItWasLeftIsPutBackAndParked) {
    Load(0);
    const Vec3 left = Body(0)->position();
    ASSERT_TRUE(Tap("ExitCarButton"));
    ASSERT_TRUE(holder->settling());
    // Moved 120 m down while it is still settling, which is when the left vehicle is being
    // watched. x and z stay the same, so the later checks on them show that it returns to where it
    // was left.
    Body(0)->SetPosition({left.x, left.y - 120, left.z});
    Frames(2);
    EXPECT_FALSE(holder->settling());
    EXPECT_TRUE(Body(0)->isKinematic());
    EXPECT_NEAR(Body(0)->position().x, left.x, 0.01f);
    EXPECT_NEAR(Body(0)->position().z, left.z, 0.01f);
    EXPECT_GT(Body(0)->position().y, 0) << "on the ground again";
    EXPECT_LT(Body(0)->position().y, left.y + 2);
}

TEST_F(WalkOnFarm, AVehicleTheSwitchDoesNotParkInTwoSecondsIsParkedWithAWarning) {
    Load(0);
    VehicleControl* ursus = Vehicle(0);
    ursus->accelFwd = 1;
    Seconds(2);
    ASSERT_TRUE(Tap("ExitCarButton"));
    StandBeside(1);
    ASSERT_TRUE(Tap("EnterCarButton"));
    // The switch's second step never comes.
    AddCarSimulator::Instance.get()->StopAllCoroutines();
    // The two waits lie on either side of the two-second limit: after 1.5 s the hand-off is still
    // pending, after 2.5 s it has been dealt with.
    Seconds(1.5f);
    EXPECT_EQ(holder->pendingHandOffs(), 1);
    EXPECT_TRUE(ursus->enabled());
    Seconds(1);
    EXPECT_EQ(holder->pendingHandOffs(), 0);
    EXPECT_FALSE(ursus->enabled());
    EXPECT_TRUE(Body(0)->isKinematic());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "OnFoot: KVT did not park vehicle 0 in time; it is parked here"));
}

TEST_F(WalkOnFarm, EnteringTheLeftVehicleWhileItSettlesKeepsItDriving) {
    Load(0);
    VehicleControl* ursus = Vehicle(0);
    ursus->controlMode = ControlMode::tilt;
    ursus->accelFwd = 1;
    Seconds(2);
    ASSERT_TRUE(Tap("ExitCarButton"));
    // A tenth of a second is too short for a tractor at this speed to stop, so he gets back in
    // while the brake is still on.
    Frames(5);
    ASSERT_TRUE(holder->settling());
    holder->EnterFromButton();
    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_FALSE(holder->settling());
    EXPECT_TRUE(ursus->enabled());
    EXPECT_FALSE(Body(0)->isKinematic());
    EXPECT_EQ(ursus->controlMode, ControlMode::tilt);
    EXPECT_FALSE(ursus->brake);
    // The steering mode is restored but the pedal is not: the gas held before he got out must not
    // drive the tractor off by itself.
    EXPECT_EQ(ursus->accelFwd, 0);
}

} // namespace
