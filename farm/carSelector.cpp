/*
 * Keeps the shown vehicle in car_number, which the arrows and ShowCar change, and makes it the
 * stored selection in Select_Button_Activate. The number runs from 1 to 9, while the setting, the
 * unlock keys, the trial flags and both vectors use an index one lower, so every crossing between
 * them adds or subtracts one. Start restores the number and the trial before it sets the arrows.
 * IsSelectable holds the lock rule and is asked twice, when the button is shown and again when it
 * is pressed.
 */
#include "farm/carSelector.h"

#include "customisation/skinsControllerLevel.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "farm/FarmUi.h"
#include "farm/featuresGUIController.h"
#include "farm/mapManager.h"
#include "farm/triggerBounce.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "onfoot/VehicleLocks.h"
#include "onfoot/VehicleSwitch.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleHubs.h"

using farm_ui::SetActive;

// The strings are the names under which scene data and button calls reach these members, so
// renaming one here breaks its link.
void carSelector::Describe(engine::Fields<carSelector>& f) {
    f.Field("leftButton", &carSelector::leftButton)
        .Field("rightButton", &carSelector::rightButton)
        .Field("selectButton", &carSelector::selectButton)
        .Field("lockedButton", &carSelector::lockedButton)
        .Field("car_name", &carSelector::car_name)
        .Field("car_name_string", &carSelector::car_name_string)
        .Field("defaultCam", &carSelector::defaultCam)
        .Field("cam_car", &carSelector::cam_car)
        .Field("icoWheat", &carSelector::icoWheat)
        .Field("icoCorn", &carSelector::icoCorn)
        .Field("icoRice", &carSelector::icoRice);
    f.Method("Arrow_Left", &carSelector::Arrow_Left)
        .Method("Arrow_Right", &carSelector::Arrow_Right)
        .Method("SelectButton", &carSelector::SelectButton)
        .Method("Car_1", &carSelector::Car_1)
        .Method("Car_2", &carSelector::Car_2)
        .Method("Car_3", &carSelector::Car_3)
        .Method("Car_4", &carSelector::Car_4)
        .Method("Car_5", &carSelector::Car_5)
        .Method("Car_6", &carSelector::Car_6)
        .Method("Car_7", &carSelector::Car_7)
        .Method("Car_8", &carSelector::Car_8)
        .Method("Car_9", &carSelector::Car_9)
        .Method("leftRightButtonHandler", &carSelector::leftRightButtonHandler)
        .Method("Select_Button_Activate", &carSelector::Select_Button_Activate)
        .Method("Default_Camera_On", &carSelector::Default_Camera_On)
        .Method("SyncToSelectedCar", &carSelector::SyncToSelectedCar)
        .Method("Check_Offer_Cars", &carSelector::Check_Offer_Cars);
}

void carSelector::Awake() {
    Instance = this;
}

void carSelector::Start() {
    // A wrongly wired scene is reported once; every use skips what is missing.
    if (cam_car.size() != kVehicleCount) {
        engine::Log::Error("carSelector: cam_car holds " + std::to_string(cam_car.size()) +
                           " preview cameras, not 9; the missing ones are skipped");
    }
    if (car_name_string.size() != kVehicleCount) {
        engine::Log::Error("carSelector: car_name_string holds " +
                           std::to_string(car_name_string.size()) +
                           " names, not 9; the missing ones show no name");
    }
    // The number must be read before leftRightButtonHandler, which derives the arrows and crop
    // icons from it. No preview is shown yet at this point.
    ReadSelectedCar();
    Check_Offer_Cars();
    leftRightButtonHandler();
}

void carSelector::ReadSelectedCar() {
    const std::int32_t stored = engine().settings().GetInt("selectedCar", 0);
    if (stored < 0 || stored >= kVehicleCount) {
        // A damaged store: the carousel starts at the first vehicle rather
        // than at a position its arrows and select button cannot leave.
        engine::Log::Warning("carSelector: \"selectedCar\" " + std::to_string(stored) +
                             " is no vehicle; the carousel starts at the first");
        car_number = 1;
        return;
    }
    // A stored 4 becomes car_number 5.
    car_number = stored + 1;
}

// Returns a pointer to the member rather than its value, so the same lookup serves both reading a
// trial and granting one.
bool carSelector::*carSelector::TrialFlag(int index) {
    switch (index) {
    case 3:
        return &carSelector::testCarEnabled_cornharv;
    case 4:
        return &carSelector::testCarEnabled_backhoe;
    case 5:
        return &carSelector::testCarEnabled_jd;
    case 6:
        return &carSelector::testCarEnabled_modern;
    case 7:
        return &carSelector::testCarEnabled_cabrio;
    case 8:
        return &carSelector::testCarEnabled_classy;
    default:
        return nullptr;
    }
}

// A selected vehicle whose unlock key is absent can only be on trial, so its flag is raised again
// after each scene load.
void carSelector::Check_Offer_Cars() {
    const engine::Settings& prefs = engine().settings();
    const std::int32_t selected = prefs.GetInt("selectedCar", 0);
    bool carSelector::*trial = TrialFlag(selected);
    // The null test has to come first: it also rejects a stored index outside the key table before
    // that table is indexed.
    if (trial != nullptr &&
        !prefs.HasKey(VehicleLocks::UnlockKeys[static_cast<std::size_t>(selected)])) {
        this->*trial = true;
    }
}

// An index without a trial flag is ignored. The buttons on screen keep their state until
// SelectButton runs again.
void carSelector::GrantFarmTrial(int index) {
    if (bool carSelector::*trial = TrialFlag(index)) {
        this->*trial = true;
    }
}

bool carSelector::IsSelectable(int carNumber) const {
    if (carNumber < 1 || carNumber > kVehicleCount) {
        return false;
    }
    const int index = carNumber - 1;
    const char* key = VehicleLocks::UnlockKeys[static_cast<std::size_t>(index)];
    // A null key marks a vehicle that needs no unlocking. For the others the key's presence
    // counts, not its value.
    if (key == nullptr || engine().settings().HasKey(key)) {
        return true;
    }
    return HasTrial(index);
}

bool carSelector::HasTrial(int index) const {
    bool carSelector::*trial = TrialFlag(index);
    return trial != nullptr && this->*trial;
}

// The guard looks at the number before the step. The ends are kept by leftRightButtonHandler,
// which hides the left arrow at 1 and the right arrow at 9.
void carSelector::Arrow_Left() {
    if (car_number < 1 || car_number > kVehicleCount) {
        return;
    }
    --car_number;
    leftRightButtonHandler();
    SelectButton();
}

void carSelector::Arrow_Right() {
    if (car_number < 1 || car_number > kVehicleCount) {
        return;
    }
    ++car_number;
    // The arrows and icons follow the new number first, then SelectButton updates the lock state
    // and the preview.
    leftRightButtonHandler();
    SelectButton();
}

void carSelector::SelectButton() {
    if (car_number < 1 || car_number > kVehicleCount) {
        return;
    }
    const bool selectable = IsSelectable(car_number);
    // Exactly one of the two is requested active, so a locked vehicle can be viewed but offers no
    // select button.
    SetActive(selectButton, selectable);
    SetActive(lockedButton, !selectable);
    ShowCar(car_number);
}

// Expects n in 1..9. It changes the preview, the number and the name, but leaves the arrows, crop
// icons and select button as they are.
void carSelector::ShowCar(int n) {
    SetActive(defaultCam, false);
    for (std::size_t j = 0; j < cam_car.size(); ++j) {
        // Going through all cameras turns off the previous one without having to remember it: n =
        // 3 leaves only entry 2 active.
        SetActive(cam_car[j], static_cast<int>(j) == n - 1);
    }
    car_number = n;
    if (engine::ui::Text* name = car_name.get()) {
        const auto i = static_cast<std::size_t>(n - 1);
        // A short name list gives an empty text instead of leaving the previous vehicle's name on
        // screen.
        name->text = i < car_name_string.size() ? car_name_string[i] : std::string();
    }
}

void carSelector::leftRightButtonHandler() {
    SetActive(leftButton, car_number > 1);
    SetActive(rightButton, car_number != kVehicleCount);
    // Vehicle 2 shows both wheat and rice, vehicle 9 wheat only and vehicle 4 corn only.
    SetActive(icoWheat, car_number == 9 || car_number == 2);
    SetActive(icoCorn, car_number == 4);
    SetActive(icoRice, car_number == 2);
}

// The reverse of ShowCar: the default camera comes on and every preview goes off, while car_number
// stays.
void carSelector::Default_Camera_On() {
    SetActive(defaultCam, true);
    for (const engine::ObjectRef& cam : cam_car) {
        SetActive(cam, false);
    }
}

// Drops a vehicle that was browsed to but not selected by going back to the stored one.
void carSelector::SyncToSelectedCar() {
    ReadSelectedCar();
    leftRightButtonHandler();
}

// A number out of range skips only the selection itself; the walk, panel and refresh steps still
// run.
void carSelector::Select_Button_Activate() {
    const bool inRange = car_number >= 1 && car_number <= kVehicleCount;
    // The select button is shown only for selectable vehicles; a call that
    // reaches here for a locked one by any other way changes nothing.
    if (inRange && !IsSelectable(car_number)) {
        engine::Log::Warning("carSelector: vehicle " + std::to_string(car_number) +
                             " is locked; it is not selected");
        return;
    }
    // 1. A walking farmer gets back into a vehicle first.
    if (OnFootState::IsWalking()) {
        VehicleEnterExit::EndWalkForSelect(car_number - 1);
    }
    // 2.
    if (inRange) {
        // The setting is written even when no simulator exists, so the choice is kept for the next
        // read of it.
        engine().settings().SetInt("selectedCar", car_number - 1);
        if (AddCarSimulator* sim = AddCarSimulator::Instance.get()) {
            VehicleSwitch::CallCar(*sim, car_number - 1);
        }
    }
    // 3. - 5.
    Default_Camera_On();
    mapManager* hub = mapManager::Instance.get();
    if (hub != nullptr) {
        hub->Exit_CarSelect_Panel();
        hub->NOS_Checker();
    }
    // 6. The calls above may have ended the camera hub (a broken scene); look it up now.
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        // The camera, HUD, skin and trampoline refreshes come after CallCar, so that they see the
        // new vehicle. Each hub is optional and is skipped when absent.
        cam->Target_Choose();
        cam->SwitchView_Choose();
        cam->Speedometer_Choose();
    }
    // 7. - 11.
    if (featuresGUIController* hud = featuresGUIController::Instance.get()) {
        hud->FunctionSelector();
    }
    if (skinsControllerLevel* skins = skinsControllerLevel::Instance.get()) {
        skins->Check_Skin_OnLevelStart();
    }
    if (trampolineManager* trampolines = trampolineManager::Instance.get()) {
        trampolines->Check_Car_Trampolines();
    }
    if (FarmAirTime* airTime = VehicleHubs::farmAirTime.get()) {
        airTime->StopTimer();
    }
    // 12. The vehicle-choice camera flag goes off 0.75 s later.
    StartCoroutine(VehicleSwitch::CamCarOffLater());
}
