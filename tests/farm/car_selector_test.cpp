// The farm's vehicle carousel: the lock rule with unlock keys and trials,
// the browse arrows, crop icons and previews, and, on the farm map itself,
// the vehicle change a selection runs (ending with exactly one vehicle
// driven, the function buttons and trampolines following it).
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "farm/carSelector.h"
#include "farm/featuresGUIController.h"
#include "farm/triggerBounce.h"
#include "navigation/returnButton.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "onfoot/VehicleSwitch.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/VehicleCamera.h"

using farm_test::FarmFixture;

namespace {

// Indexed by the stored vehicle index, which is car_number - 1: car_number 6 uses entry 5,
// "JD_Unlocked". The first two vehicles are open without a key, so their entries are null and must
// not be handed to SetString.
const char* const kUnlockKeys[9] = {
    nullptr,       nullptr,           "Pickup_Unlocked", "CornHarv_Unlocked", "Backhoe_Unlocked",
    "JD_Unlocked", "Modern_Unlocked", "Cabrio_Unlocked", "Classy_Unlocked"};

// The carousel alone, without the farm map: its buttons, crop icons, name text and nine preview
// cameras are made by hand, so the lock and browse rules are tested apart from the vehicle change.
class FarmCarousel : public FarmFixture {
public:
    carSelector* cars = nullptr;
    engine::GameObject* previews[9] = {};
    engine::GameObject* defaultCam = nullptr;

    // Takes the stored index, counted from 0, while car_number counts from 1: Make(5) starts the
    // carousel at car_number 6. A second call in one test builds a new carousel and points cars,
    // previews and defaultCam at the new objects.
    carSelector& Make(int selectedCar) {
        settings().SetInt("selectedCar", selectedCar);
        engine::GameObject& panel = Object("SelectCarPanel");
        engine::GameObject& o = Object("CarSelector", nullptr, false);
        cars = &o.AddComponent<carSelector>();
        cars->leftButton = Object("CAR_LEFT", &panel);
        cars->rightButton = Object("CAR_RIGHT", &panel);
        cars->selectButton = Object("SELECT_CAR", &panel);
        cars->lockedButton = Object("CarLocked", &panel);
        cars->icoWheat = Object("IcoWheat", &panel);
        cars->icoCorn = Object("IcoCorn", &panel);
        cars->icoRice = Object("IcoRice", &panel);
        cars->car_name = TextObject("CarName", &panel).GetComponent<engine::ui::Text>();
        defaultCam = &Object("DefaultCam");
        cars->defaultCam = *defaultCam;
        // Nine cameras and nine names, because the carousel logs an error for any other count.
        // Entry i belongs to car_number i + 1.
        for (int i = 0; i < 9; ++i) {
            previews[i] = &Object("CarCam" + std::to_string(i + 1), nullptr, false);
            cars->cam_car.emplace_back(previews[i]);
            cars->car_name_string.push_back("CAR " + std::to_string(i + 1));
        }
        // Activated after the wiring, so the carousel's start finds its references and the stored
        // vehicle. The frame that follows lets it start.
        o.SetActive(true);
        e->Frame(0.02f);
        return *cars;
    }
    // Reads the object's own flag, whatever its parents' state. The map fixture's function of the
    // same name looks at the whole hierarchy instead.
    bool Shown(const engine::ObjectRef& o) const { return o->activeSelf(); }
};

// The lock rule by car_number, with the vehicle's unlock key, its trial or neither.
struct LockCase {
    const char* name;
    // Counts from 1, like car_number. The key table and GrantFarmTrial take this value minus 1.
    int carNumber;
    bool withKey;
    bool withTrial;
    bool selectable;
};

class LockRule : public FarmCarousel, public testing::WithParamInterface<LockCase> {};

TEST_P(LockRule, ShowsTheSelectButtonOnlyForASelectableVehicle) {
    const LockCase& c = GetParam();
    // Starts on the Ursus, which needs no trial. Starting on a locked vehicle could grant it the
    // menu's trial and spoil the locked rows.
    Make(0);
    if (c.withKey) {
        // The key is written after the carousel has started, so these rows also show that the lock
        // follows the current setting and not a value read at start.
        settings().SetString(kUnlockKeys[c.carNumber - 1], "unlocked");
    }
    if (c.withTrial) {
        cars->GrantFarmTrial(c.carNumber - 1);
    }
    EXPECT_EQ(cars->IsSelectable(c.carNumber), c.selectable);
    // Set directly, without browsing, so SelectButton has to work out both buttons from car_number
    // alone. Exactly one of the two may show.
    cars->car_number = c.carNumber;
    cars->SelectButton();
    EXPECT_EQ(Shown(cars->selectButton), c.selectable);
    EXPECT_EQ(Shown(cars->lockedButton), !c.selectable);
}

// The first two vehicles are open with neither key nor trial. The Pickup opens with its key but
// stays locked when a trial is granted. The later vehicles are locked by default, and their rows
// open them with a key or a trial.
INSTANTIATE_TEST_SUITE_P(Vehicles, LockRule,
                         testing::Values(LockCase{"Ursus", 1, false, false, true},
                                         LockCase{"Bizon", 2, false, false, true},
                                         LockCase{"PickupLocked", 3, false, false, false},
                                         LockCase{"PickupKey", 3, true, false, true},
                                         LockCase{"PickupHasNoTrial", 3, false, true, false},
                                         LockCase{"CornHarvLocked", 4, false, false, false},
                                         LockCase{"CornHarvKey", 4, true, false, true},
                                         LockCase{"CornHarvTrial", 4, false, true, true},
                                         LockCase{"BackhoeLocked", 5, false, false, false},
                                         LockCase{"BackhoeTrial", 5, false, true, true},
                                         LockCase{"JDKey", 6, true, false, true},
                                         LockCase{"JDLocked", 6, false, false, false},
                                         LockCase{"ModernTrial", 7, false, true, true},
                                         LockCase{"ModernLocked", 7, false, false, false},
                                         LockCase{"CabrioKey", 8, true, false, true},
                                         LockCase{"CabrioLocked", 8, false, false, false},
                                         LockCase{"ClassTrial", 9, false, true, true},
                                         LockCase{"ClassKey", 9, true, false, true},
                                         LockCase{"ClassLocked", 9, false, false, false}),
                         [](const testing::TestParamInfo<LockCase>& info) {
                             // The row's name becomes part of the test's name, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(FarmCarousel, TheVehicleBroughtFromTheMenuStaysSelectableForThisSceneLoad) {
    // Stored index 5 is car_number 6. No key is set, so what makes it selectable is the trial the
    // carousel gives the stored vehicle at its start.
    Make(5); // the JD on the menu's trial, not unlocked
    EXPECT_EQ(cars->car_number, 6);
    EXPECT_TRUE(cars->testCarEnabled_jd);
    cars->SelectButton();
    EXPECT_TRUE(Shown(cars->selectButton));
    // An unlocked vehicle gets no trial.
    settings().SetString("Modern_Unlocked", "unlocked");
    // The key is already there when this second carousel starts on the Modern, so it has no reason
    // to set the trial flag.
    Make(6);
    EXPECT_FALSE(cars->testCarEnabled_modern);
    // Nor the Pickup, which has none.
    Make(2);
    // Being the stored vehicle is not enough for car_number 3: without its key it stays locked.
    EXPECT_FALSE(cars->IsSelectable(3));
}

TEST_F(FarmCarousel, AGrantedTrialCoversOnlyVehiclesThreeToEight) {
    Make(0);
    // The argument is the index counted from 0, so 2 means the Pickup, car_number 3, and the grant
    // has no effect.
    cars->GrantFarmTrial(2);
    EXPECT_FALSE(cars->IsSelectable(3));
    // Neither 9 nor -1 is an index of the nine vehicles. Both are ignored, and the valid grant
    // after them still works: index 7 opens car_number 8.
    cars->GrantFarmTrial(9);
    cars->GrantFarmTrial(-1);
    cars->GrantFarmTrial(7);
    EXPECT_TRUE(cars->IsSelectable(8));
    // Checking the neighbours as well shows that the bad indices did not open some other vehicle.
    // The loop starts at 4 because 1 and 2 are open anyway and 3 was checked above.
    for (int n = 4; n <= 9; ++n) {
        EXPECT_EQ(cars->IsSelectable(n), n == 8) << n;
    }
}

TEST_F(FarmCarousel, TheArrowsStopAtBothEndsAndTheIconsShowTheVehiclesCrops) {
    // Index 0 is the first vehicle, so there is nothing to the left and the left arrow is hidden.
    Make(0);
    EXPECT_FALSE(Shown(cars->leftButton));
    EXPECT_TRUE(Shown(cars->rightButton));
    EXPECT_FALSE(Shown(cars->icoWheat));
    cars->Arrow_Right(); // the Bizon
    EXPECT_EQ(cars->car_number, 2);
    EXPECT_TRUE(Shown(cars->leftButton));
    EXPECT_TRUE(Shown(cars->icoWheat));
    EXPECT_FALSE(Shown(cars->icoCorn));
    EXPECT_TRUE(Shown(cars->icoRice));
    cars->Arrow_Right(); // the Pickup: no crops
    EXPECT_FALSE(Shown(cars->icoWheat));
    EXPECT_FALSE(Shown(cars->icoCorn));
    EXPECT_FALSE(Shown(cars->icoRice));
    cars->Arrow_Right(); // the CornHarv: corn only
    EXPECT_FALSE(Shown(cars->icoWheat));
    EXPECT_TRUE(Shown(cars->icoCorn));
    EXPECT_FALSE(Shown(cars->icoRice));
    // Three steps have led from 1 to 4, and five more reach 9, the last, where the right arrow
    // disappears.
    for (int i = 0; i < 5; ++i) {
        cars->Arrow_Right();
    }
    EXPECT_EQ(cars->car_number, 9); // the Class: wheat only
    EXPECT_FALSE(Shown(cars->rightButton));
    EXPECT_TRUE(Shown(cars->icoWheat));
    EXPECT_FALSE(Shown(cars->icoCorn));
    EXPECT_FALSE(Shown(cars->icoRice));
}

TEST_F(FarmCarousel, APreviewShowsOneVehiclesCameraAndNameUntilTheDefaultCameraReturns) {
    Make(0);
    cars->Arrow_Right();
    EXPECT_FALSE(defaultCam->activeSelf());
    for (int i = 0; i < 9; ++i) {
        // Preview 1 belongs to car_number 2. Going through all nine shows that no second camera
        // stays on.
        EXPECT_EQ(previews[i]->activeSelf(), i == 1) << i;
    }
    EXPECT_EQ(TextOf(cars->car_name->gameObject()), "CAR 2");
    // Jumps straight to a vehicle without the arrows. The camera shown before has to go off,
    // although it is not the neighbour of the new one.
    cars->Car_7();
    EXPECT_EQ(cars->car_number, 7);
    EXPECT_TRUE(previews[6]->activeSelf());
    EXPECT_FALSE(previews[1]->activeSelf());
    // Ends the preview: the default camera comes back and all nine previews go off.
    cars->Default_Camera_On();
    EXPECT_TRUE(defaultCam->activeSelf());
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(previews[i]->activeSelf()) << i;
    }
}

TEST_F(FarmCarousel, ADamagedStoredVehicleStartsTheCarouselAtTheFirst) {
    // Valid stored indices are 0 to 8. With 12 the carousel logs a warning and falls back to
    // car_number 1.
    Make(12);
    EXPECT_EQ(cars->car_number, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is no vehicle"));
    cars->Arrow_Right();
    EXPECT_EQ(cars->car_number, 2) << "the arrows still work";
    // Changing the setting alone does not move a running carousel; SyncToSelectedCar reads it
    // again. Index 3 gives car_number 4, the CornHarv, and its corn icon.
    settings().SetInt("selectedCar", 3);
    cars->SyncToSelectedCar();
    EXPECT_EQ(cars->car_number, 4);
    EXPECT_TRUE(Shown(cars->icoCorn));
}

TEST_F(FarmCarousel, AWronglyWiredSceneIsReportedAndSkipped) {
    settings().SetInt("selectedCar", 0);
    engine::GameObject& o = Object("CarSelector", nullptr, false);
    // Built without Make, with one camera, no names and no buttons or icons, so the missing
    // references are met as well as the wrong counts.
    cars = &o.AddComponent<carSelector>();
    cars->cam_car.emplace_back(&Object("OnlyCam", nullptr, false));
    o.SetActive(true);
    e->Frame(0.02f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "preview cameras, not 9"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "names, not 9"));
    // Asks for the ninth camera and name where there is one camera and no name. The position still
    // changes; the missing parts are skipped.
    cars->Car_9(); // no such camera nor name: nothing breaks
    EXPECT_EQ(cars->car_number, 9);
}

// ---- On the farm map itself

class CarouselOnFarm : public FarmFixture {
public:
    void TearDown() override {
        // The walking state is static and would carry over into the next test. It is ended before
        // the base teardown, while the loaded map is still there.
        OnFootState::EndWalk();
        FarmFixture::TearDown();
    }
    // The vehicle index counts from 0. The settings are written before the scene is loaded, so its
    // objects find them when they start. An ASSERT in here leaves this function alone: the calling
    // test goes on, possibly with cars still null.
    void Load(int vehicle, bool walk = false, bool trampolines = false) {
        if (walk) {
            settings().SetString(OnFootState::FlagKey, "rcwalk");
        }
        if (trampolines) {
            settings().SetString("RCONF_TRAMPOLINES", "1");
        }
        settings().SetInt("selectedCar", vehicle);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        Seconds(3.2f); // activated, and the trampolines have looked up the vehicle
        cars = carSelector::Instance.get();
        ASSERT_NE(cars, nullptr) << log.Dump();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(0.02f);
        }
    }
    // Rounds to the nearest whole frame of 0.02 s: 3.2 s is 160 frames and 0.7 s is 35. Without
    // the added half, a quotient just below a whole number would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
    // Gives false when the object or its button is missing or the click is not accepted. It runs
    // no frame afterwards, so what a test checks right after a tap has happened within the click
    // itself.
    bool Tap(const char* name) {
        engine::GameObject* o = e->Find(name);
        engine::ui::Button* b = o != nullptr ? o->GetComponent<engine::ui::Button>() : nullptr;
        return b != nullptr && b->Click();
    }
    // Needs the parents to be active too, so a button in a closed panel counts as hidden. A name
    // that is not found also gives false, so check the spelling when expecting false.
    bool Shown(const char* name) {
        const engine::GameObject* o = e->Find(name);
        return o != nullptr && o->activeInHierarchy();
    }
    VehicleControl* Vehicle(int i) {
        return AddCarSimulator::Instance->vehicleControlObj[static_cast<std::size_t>(i)].get();
    }
    engine::Rigidbody* Body(int i) {
        return AddCarSimulator::Instance->rigidbodyObj[static_cast<std::size_t>(i)].get();
    }
    // The vehicles whose controller runs and whose body is simulated.
    std::string Driven() {
        // Lists the vehicles by index, with c for an enabled controller and b for a body that is
        // not kinematic, and a space after each. "1cb " is the Bizon fully driven and nothing
        // else. A half finished change would show as "1c " or "1b ", or as a second entry.
        std::string out;
        for (int i = 0; i < 9; ++i) {
            if (Vehicle(i)->enabled() || !Body(i)->isKinematic()) {
                out += std::to_string(i) + (Vehicle(i)->enabled() ? "c" : "") +
                       (Body(i)->isKinematic() ? "" : "b") + " ";
            }
        }
        return out;
    }

    carSelector* cars = nullptr;
};

TEST_F(CarouselOnFarm, SwitchingFromTheBizonToTheUrsusEndsWithOnlyTheUrsusDriven) {
    Load(1, false, true);
    ASSERT_EQ(Driven(), "1cb ");
    ASSERT_TRUE(Shown("HEADER_DOWN"));
    ASSERT_FALSE(Shown("HORN"));
    ASSERT_TRUE(Tap("CARS"));
    EXPECT_TRUE(Shown("SelectCarPanel"));
    EXPECT_FALSE(Shown("GameGUI"));
    EXPECT_TRUE(returnButton::Instance->inCarSelect);
    VehicleCamera* cam = VehicleCamera::Instance.get();
    EXPECT_TRUE(cam->isCarCamChooseOn);
    // Opening the panel puts the carousel on the vehicle being driven: stored index 1 is position
    // 2.
    EXPECT_EQ(cars->car_number, 2);
    EXPECT_TRUE(Shown("CarCam_BIZON"));
    EXPECT_FALSE(Shown("DefaultCam"));
    ASSERT_TRUE(Tap("CAR_LEFT"));
    EXPECT_EQ(cars->car_number, 1);
    EXPECT_TRUE(Shown("CarCam_URSUS"));
    EXPECT_FALSE(Shown("CAR_LEFT"));
    EXPECT_EQ(TextOf(cars->car_name->gameObject()), "URSUS");
    ASSERT_TRUE(Tap("SELECT_CAR"));

    // No frame has run since the tap, so the setting, the panels and the cameras have to be right
    // as soon as the selection returns.
    EXPECT_EQ(settings().GetInt("selectedCar"), 0);
    EXPECT_FALSE(Shown("SelectCarPanel"));
    EXPECT_TRUE(Shown("GameGUI"));
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
    EXPECT_TRUE(Shown("DefaultCam"));
    EXPECT_FALSE(Shown("CarCam_URSUS"));
    // The function buttons follow the new vehicle at once.
    EXPECT_TRUE(Shown("HORN"));
    EXPECT_FALSE(Shown("HEADER_DOWN"));
    EXPECT_FALSE(Shown("PIPE_OPEN"));
    EXPECT_EQ(cam->targetObj.get(), &Vehicle(0)->gameObject());
    // The trampolines point at the Ursus now.
    const triggerBounce* t = e->Find("Trampoline")->GetComponent<triggerBounce>();
    EXPECT_EQ(t->rb_car.get(), Body(0));
    // The camera flag goes 0.75 s later, not before.
    Seconds(0.7f);
    EXPECT_TRUE(cam->isCarCamChooseOn);
    Seconds(0.1f);
    EXPECT_FALSE(cam->isCarCamChooseOn);
    // Checked after the delay, so that a late step of the change switching the Bizon back on would
    // show here.
    EXPECT_EQ(Driven(), "0cb ") << "exactly one vehicle driven";
}

TEST_F(CarouselOnFarm, ALockedVehicleIsNeverSelectedWhateverCallsTheSelection) {
    Load(0);
    ASSERT_TRUE(Tap("CARS"));
    ASSERT_TRUE(Tap("CAR_RIGHT"));
    ASSERT_TRUE(Tap("CAR_RIGHT")); // the Pickup, locked
    EXPECT_FALSE(Shown("SELECT_CAR"));
    EXPECT_TRUE(Shown("CarLocked"));
    // The button is hidden, so the method is called directly: it has to apply the lock rule itself
    // and not rely on the button being out of reach.
    cars->Select_Button_Activate(); // a stray call (a scene binding, a stale position)
    EXPECT_EQ(settings().GetInt("selectedCar"), 0);
    EXPECT_TRUE(Shown("SelectCarPanel")) << "nothing happened";
    // A selection finishes part of its work later, so a second passes before checking that the
    // Ursus is still the one driven.
    Seconds(1);
    EXPECT_EQ(Driven(), "0cb ");
}

TEST_F(CarouselOnFarm, ClosingWithoutAChoiceRestoresTheHudAndTheCamera) {
    Load(1);
    ASSERT_TRUE(Tap("CARS"));
    ASSERT_TRUE(Tap("CAR_RIGHT"));
    ASSERT_TRUE(Tap("CLOSE_CARS"));
    EXPECT_FALSE(Shown("SelectCarPanel"));
    EXPECT_TRUE(Shown("GameGUI"));
    EXPECT_TRUE(Shown("DefaultCam"));
    EXPECT_FALSE(Shown("CarCam_PICKUP"));
    // Closing clears the camera flag at once, unlike a selection, which leaves it set for 0.75 s.
    EXPECT_FALSE(VehicleCamera::Instance->isCarCamChooseOn);
    EXPECT_TRUE(Shown("HEADER_DOWN")) << "the Bizon's buttons, the header's raised look";
    EXPECT_FALSE(Shown("HEADER_UP"));
    // Browsing moved the carousel to the Pickup, but the stored vehicle changes on a selection,
    // not on an arrow.
    EXPECT_EQ(settings().GetInt("selectedCar"), 1);
}

TEST_F(CarouselOnFarm, AnOutOfRangePositionSkipsTheVehicleChangeButClosesThePanel) {
    Load(1);
    ASSERT_TRUE(Tap("CARS"));
    // Positions run from 1 to 9, so 10 stands for no vehicle. Unlike a locked vehicle, which
    // leaves the panel open, this closes it and brings the HUD back, and the Bizon stays driven.
    cars->car_number = 10;
    cars->Select_Button_Activate();
    EXPECT_EQ(settings().GetInt("selectedCar"), 1);
    EXPECT_FALSE(Shown("SelectCarPanel"));
    EXPECT_TRUE(Shown("GameGUI"));
    Seconds(1);
    EXPECT_EQ(Driven(), "1cb ");
}

TEST_F(CarouselOnFarm, SelectingWhileWalkingEndsTheWalkFirst) {
    Load(0, true);
    ASSERT_TRUE(Tap("ExitCarButton"));
    // Getting out takes time, so the walking state is checked after a second and not right after
    // the tap.
    Seconds(1);
    ASSERT_TRUE(OnFootState::IsWalking());
    ASSERT_TRUE(Tap("CARS"));
    ASSERT_TRUE(Tap("CAR_RIGHT")); // the Bizon
    ASSERT_TRUE(Tap("SELECT_CAR"));
    // The walk is already over when the tap returns. Otherwise the farmer would still be on foot
    // while the Bizon became the driven vehicle.
    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_EQ(settings().GetInt("selectedCar"), 1);
    EXPECT_TRUE(Shown("HEADER_DOWN"));
    Seconds(1);
    EXPECT_EQ(Driven(), "1cb ");
}

TEST_F(CarouselOnFarm, TheWalkingFarmersTrialAndVehicleSwitchReachTheCarousel) {
    Load(0, true);
    // The grant goes through the enter and exit component, which takes the index counted from 0: 6
    // is car_number 7 in the carousel.
    VehicleEnterExit::Instance->GrantFarmTrial(6);
    EXPECT_TRUE(cars->IsSelectable(7));
    // Getting into the Bizon on foot switches vehicles: the carousel and
    // the buttons follow.
    VehicleSwitch::Run(1);
    EXPECT_EQ(cars->car_number, 2);
    EXPECT_TRUE(Shown("HEADER_DOWN"));
}

} // namespace
