/*
 * Shows and hides the HUD's vehicle buttons, draws the tank fill and runs the timed hints. Awake
 * publishes the component, then Start stores the scene name and calls FunctionSelector(), which
 * picks the buttons from the stored vehicle number. Fill changes set a picture on both pipe
 * buttons, while a full tank adds two repeating timers guarded by invokeOnce. The hints share the
 * routine Hint(), and the flag passed to it decides which hints exclude one another. Missing
 * panels, hubs or animators are skipped.
 */
#include "farm/featuresGUIController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "farm/FarmUi.h"
#include "farm/koszenieScript.h"
#include "farm/mapManager.h"
#include "vehicles/VehicleCamera.h"

using farm_ui::SetActive;

void featuresGUIController::Describe(engine::Fields<featuresGUIController>& f) {
    f.Field("backhoeSlider", &featuresGUIController::backhoeSlider)
        .Field("backhoeRelease_button", &featuresGUIController::backhoeRelease_button)
        .Field("header_button", &featuresGUIController::header_button)
        .Field("header_button_closed", &featuresGUIController::header_button_closed)
        .Field("pipe_button", &featuresGUIController::pipe_button)
        .Field("pipe_button_closed", &featuresGUIController::pipe_button_closed)
        .Field("horn_button", &featuresGUIController::horn_button)
        .Field("detach_button", &featuresGUIController::detach_button)
        .Field("tankFull_UI", &featuresGUIController::tankFull_UI)
        .Field("harvest_tut_UI", &featuresGUIController::harvest_tut_UI)
        .Field("wheatWarning_UI", &featuresGUIController::wheatWarning_UI)
        .Field("cornWarning_UI", &featuresGUIController::cornWarning_UI)
        .Field("riceWarning_UI", &featuresGUIController::riceWarning_UI)
        .Field("waterField_UI", &featuresGUIController::waterField_UI)
        .Field("sellCrops_UI", &featuresGUIController::sellCrops_UI)
        .Field("sellHay_UI", &featuresGUIController::sellHay_UI)
        .Field("seedRice_UI", &featuresGUIController::seedRice_UI)
        .Field("readyRice_UI", &featuresGUIController::readyRice_UI)
        .Field("animalLover_UI", &featuresGUIController::animalLover_UI)
        .Field("AnimalLover_Badge_UI", &featuresGUIController::AnimalLover_Badge_UI)
        .Field("koszenie_bizon", &featuresGUIController::koszenie_bizon)
        .Field("koszenie_corn", &featuresGUIController::koszenie_corn)
        .Field("koszenie_class", &featuresGUIController::koszenie_class)
        .Field("_animator_map", &featuresGUIController::_animator_map)
        .Field("pipe_0_0", &featuresGUIController::pipe_0_0)
        .Field("pipe_0_25", &featuresGUIController::pipe_0_25)
        .Field("pipe_0_5", &featuresGUIController::pipe_0_5)
        .Field("pipe_0_75", &featuresGUIController::pipe_0_75)
        .Field("pipe_1_0", &featuresGUIController::pipe_1_0);
    // Blink_Pipe_Full_0 and Blink_Pipe_Full_1 are also started and cancelled by these strings, so
    // a rename has to reach the InvokeRepeating and CancelInvoke calls too.
    f.Method("FunctionSelector", &featuresGUIController::FunctionSelector)
        .Method("Pipe_Empty", &featuresGUIController::Pipe_Empty)
        .Method("HeaderButton_Color_075", &featuresGUIController::HeaderButton_Color_075)
        .Method("HeaderButton_Color_05", &featuresGUIController::HeaderButton_Color_05)
        .Method("HeaderButton_Color_025", &featuresGUIController::HeaderButton_Color_025)
        .Method("HeaderButton_Color_0", &featuresGUIController::HeaderButton_Color_0)
        .Method("Blink_Pipe", &featuresGUIController::Blink_Pipe)
        .Method("Cancel_Blink_Pipe", &featuresGUIController::Cancel_Blink_Pipe)
        .Method("Blink_Pipe_Full_0", &featuresGUIController::Blink_Pipe_Full_0)
        .Method("Blink_Pipe_Full_1", &featuresGUIController::Blink_Pipe_Full_1)
        .Method("Harvest_tutorial", &featuresGUIController::Harvest_tutorial)
        .Method("CornOnWheat", &featuresGUIController::CornOnWheat)
        .Method("BizonOnCorn", &featuresGUIController::BizonOnCorn)
        .Method("OnRice", &featuresGUIController::OnRice)
        .Method("WaterField", &featuresGUIController::WaterField)
        .Method("SeedRice", &featuresGUIController::SeedRice)
        .Method("readyRice", &featuresGUIController::readyRice)
        .Method("Sell_Crops", &featuresGUIController::Sell_Crops)
        .Method("Sell_Hay", &featuresGUIController::Sell_Hay)
        .Method("AnimalLover_Cow", &featuresGUIController::AnimalLover_Cow)
        .Method("AnimalLover_Badge", &featuresGUIController::AnimalLover_Badge)
        .Method("Detach_Machine_Button_Activate",
                &featuresGUIController::Detach_Machine_Button_Activate)
        .Method("Detach_Machine_Button_Deactivate",
                &featuresGUIController::Detach_Machine_Button_Deactivate)
        .Method("ShowButton_Release", &featuresGUIController::ShowButton_Release)
        .Method("HideButton_Release", &featuresGUIController::HideButton_Release);
}

// The five handles point to this one object, four of them through the interface that callers need.
// A second component waking later would take over all five.
void featuresGUIController::Awake() {
    Instance = this;
    FarmHubs::hud = engine::Ref<FarmHud>(this);
    FarmMachineHubs::functionButtons = engine::Ref<FarmFunctionButtons>(this);
    FarmAnimalLoverHints::Instance = engine::Ref<FarmAnimalLoverHints>(this);
    FarmJobHints::Instance = engine::Ref<FarmJobHints>(this);
}

// LevelName has to be set before FunctionSelector(), which asks onFarm() and would otherwise apply
// only the reduced table.
void featuresGUIController::Start() {
    carNumber = engine().settings().GetInt("selectedCar", 0);
    LevelName = engine::SceneManager::ActiveSceneName();
    FunctionSelector();
}

// ------------------------------------------------------------ function buttons

namespace {

// On the tractors and the backhoe the detach button is left to the vehicle camera; without a
// camera it keeps its present state.
void SetDetachButtonOfTractor() {
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        cam->Set_Detach_Button();
    }
}

} // namespace

// Reads the vehicle number afresh, so calling this after a vehicle change is enough to update the
// buttons and the carNumber that Harvest_tutorial() relies on. Off the farm the harvesters still
// get header, pipe and no horn, the backhoe gets the horn, and the other vehicles change nothing.
// The backhoe's release button is not handled here; see ShowButton_Release().
void featuresGUIController::FunctionSelector() {
    carNumber = engine().settings().GetInt("selectedCar", 0);
    const bool farm = onFarm();
    const auto hideHarvesterButtons = [this] {
        SetActive(header_button, false);
        SetActive(header_button_closed, false);
        SetActive(pipe_button, false);
        SetActive(pipe_button_closed, false);
    };
    // Shows only the first header and pipe buttons. Their closed twins are hidden by
    // harvesterOnFarm, so off the farm those keep their state.
    const auto showHarvesterButtons = [this] {
        SetActive(header_button, true);
        SetActive(pipe_button, true);
        SetActive(horn_button, false);
    };
    // Each harvester has its own tank component and status method, so the caller passes both. A
    // missing tank skips only the status call; the buttons are still set.
    const auto harvesterOnFarm = [this](const engine::Ref<koszenieScript>& tank,
                                        void (koszenieScript::*status)()) {
        if (koszenieScript* k = tank.get()) {
            (k->*status)();
        }
        SetActive(detach_button, false);
        SetActive(backhoeSlider, false);
        SetActive(header_button_closed, false);
        SetActive(pipe_button_closed, false);
    };
    // A number outside 0 to 8 falls to the default and leaves the buttons as they were.
    switch (carNumber) {
    case 0: // the three tractors: the horn, and detach while a machine hangs on
    case 5:
    case 6:
        if (farm) {
            hideHarvesterButtons();
            SetActive(horn_button, true);
            SetActive(backhoeSlider, false);
            SetDetachButtonOfTractor();
        }
        break;
    case 1: // the three harvesters: header and pipe with the tank fill
        showHarvesterButtons();
        if (farm) {
            harvesterOnFarm(koszenie_bizon, &koszenieScript::Status_Pipe_Bizon);
        }
        break;
    case 3:
        showHarvesterButtons();
        if (farm) {
            harvesterOnFarm(koszenie_corn, &koszenieScript::Status_Pipe_Corn);
        }
        break;
    case 8:
        showHarvesterButtons();
        if (farm) {
            harvesterOnFarm(koszenie_class, &koszenieScript::Status_Pipe_Class);
        }
        break;
    case 2: // the pickup and the cabrio: the horn only
    case 7:
        if (farm) {
            hideHarvesterButtons();
            SetActive(horn_button, true);
            SetActive(detach_button, false);
            SetActive(backhoeSlider, false);
        }
        break;
    case 4: // the backhoe: its arm, and detach while a machine hangs on
        if (farm) {
            hideHarvesterButtons();
            // On the farm the arm slider takes the place of the horn, so exactly one of the two is
            // switched on here.
            SetActive(backhoeSlider, true);
            SetActive(horn_button, false);
            SetDetachButtonOfTractor();
        } else {
            SetActive(horn_button, true);
        }
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ tank fill

void featuresGUIController::SetPipePicture(const std::string& picture) {
    // Both pipe buttons get the picture, so the fill looks the same whichever of them is showing.
    farm_ui::SetSprite(pipe_button, picture);
    farm_ui::SetSprite(pipe_button_closed, picture);
}

// Writes the whole colour, so any tint on the buttons becomes white and only the opacity varies: 0
// is invisible, 1 is solid. A button without an Image is passed over.
void featuresGUIController::SetPipeAlpha(float alpha) {
    for (const engine::ObjectRef* button : {&pipe_button, &pipe_button_closed}) {
        if (engine::GameObject* o = button->get()) {
            if (auto* image = o->GetComponent<engine::ui::Image>()) {
                image->SetColor({1, 1, 1, alpha});
            }
        }
    }
}

// Besides showing the empty picture, this ends a running blink. The alpha must go back to 1
// because the blink may have stopped in its invisible half, and clearing invokeOnce lets the next
// full tank blink and give notice again.
void featuresGUIController::Pipe_Empty() {
    SetPipePicture(pipe_0_0);
    SetPipeAlpha(1);
    CancelInvoke("Blink_Pipe_Full_0");
    CancelInvoke("Blink_Pipe_Full_1");
    invokeOnce = false;
}

// This and the next two steps change the picture only. A running blink would put the full picture
// back at its next tick, so it has to be cancelled first.
void featuresGUIController::HeaderButton_Color_075() {
    SetPipePicture(pipe_0_25);
}

void featuresGUIController::HeaderButton_Color_05() {
    SetPipePicture(pipe_0_5);
}

void featuresGUIController::HeaderButton_Color_025() {
    SetPipePicture(pipe_0_75);
}

// Shows the full tank steadily; the blinking and the notice start only with Blink_Pipe().
void featuresGUIController::HeaderButton_Color_0() {
    SetPipePicture(pipe_1_0);
    SetPipeAlpha(1);
}

void featuresGUIController::Blink_Pipe_Full_0() {
    SetPipePicture(pipe_1_0);
    SetPipeAlpha(0);
}

void featuresGUIController::Blink_Pipe_Full_1() {
    SetPipePicture(pipe_1_0);
    SetPipeAlpha(1);
}

// Can be called repeatedly while the tank stays full: the guard lets only the first call start the
// timers and the notice, until Pipe_Empty() or Cancel_Blink_Pipe() clears it.
void featuresGUIController::Blink_Pipe() {
    if (invokeOnce) {
        return;
    }
    // The two timers interleave: the buttons vanish at 0, 1, 2 seconds and return at 0.5, 1.5,
    // 2.5. Both must be cancelled together, or the remaining one would hold a single look.
    InvokeRepeating("Blink_Pipe_Full_0", 0, kBlinkPeriod);
    InvokeRepeating("Blink_Pipe_Full_1", kBlinkOffset, kBlinkPeriod);
    invokeOnce = true;
    StartCoroutine(TankIsFull_UI());
}

// Stops the blink but keeps the current picture, unlike Pipe_Empty(). The notice is a separate
// routine and still runs out its own time.
void featuresGUIController::Cancel_Blink_Pipe() {
    SetPipeAlpha(1);
    CancelInvoke("Blink_Pipe_Full_0");
    CancelInvoke("Blink_Pipe_Full_1");
    invokeOnce = false;
}

engine::Task featuresGUIController::TankIsFull_UI() {
    SetActive(tankFull_UI, true);
    // The finger points at the pipe on each full tank until this key is stored; this class only
    // reads it.
    if (!engine().settings().HasKey(kPipeFingerKey)) {
        if (FarmFingerHints* fingers = FarmHubs::fingers.get()) {
            fingers->PointAt_Finger_Pipe();
        }
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->AudioMap_Warning();
    }
    co_await engine::WaitForSeconds(kTankFullTime);
    SetActive(tankFull_UI, false);
}

// ------------------------------------------------------------ hints

void featuresGUIController::ShowBanner() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Show_Admob_Banner();
    }
}

void featuresGUIController::HideBanner() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Hide_Admob_Banner();
    }
}

// The flag belongs to a group of hints and the panel to one of them. The panel handle is passed by
// value, so the routine keeps its own copy across the wait.
engine::Task featuresGUIController::Hint(engine::ObjectRef panel, float seconds,
                                         bool featuresGUIController::*flag, HintKind kind) {
    engine::Settings& prefs = engine().settings();
    // Leaves before the banner is touched or a showing is counted, so a dropped watering hint does
    // not use up one of its showings.
    if (this->*flag || (kind == HintKind::Watering && prefs.HasKey(kWaterFieldOffKey))) {
        co_return;
    }
    HideBanner();
    if (kind == HintKind::Watering) {
        const std::int32_t before = prefs.GetInt(kWaterFieldCountKey, 0);
        // The count stops at INT32_MAX, as adding 1 there would overflow.
        const std::int32_t shown = before < INT32_MAX ? before + 1 : before;
        prefs.SetInt(kWaterFieldCountKey, shown);
        // With a limit of 2, the first hint stores 1 and goes on; the second stores 2 and also the
        // off key, yet is still shown. From the third call on, the check at the top ends the
        // routine.
        if (shown >= kWaterFieldShows) {
            prefs.SetString(kWaterFieldOffKey, kWaterFieldOffValue);
        }
    }
    // There is no wait between testing the flag and setting it, so two hints of one group cannot
    // both get through.
    this->*flag = true;
    SetActive(panel, true);
    co_await engine::WaitForSeconds(seconds);
    // A panel closed by other means meanwhile does not bring the banner back.
    const engine::GameObject* p = panel.get();
    // A destroyed panel counts as closed too. The map button's animation is tied to the same test,
    // so a sell hint closed early does not play it.
    if (p != nullptr && p->activeSelf()) {
        ShowBanner();
        if (kind == HintKind::Sell) {
            if (engine::Animator* a = _animator_map.get()) {
                a->Play(kMapOnState);
            }
        }
    }
    SetActive(panel, false);
    // Cleared only after the full time, even if the panel was closed early: closing a 5 second
    // warning after 1 second still blocks its group for the other 4.
    this->*flag = false;
}

// The harvest tutorial, the three wrong-crop warnings and the watering hint share showOnce, so
// only one of these five can be up at a time.
engine::Task featuresGUIController::Harvest_tutorial_UI() {
    return Hint(harvest_tut_UI, kHarvestTutorialTime, &featuresGUIController::showOnce,
                HintKind::Plain);
}
engine::Task featuresGUIController::CornOnWheat_UI() {
    return Hint(wheatWarning_UI, kWarningTime, &featuresGUIController::showOnce, HintKind::Plain);
}
engine::Task featuresGUIController::BizonOnCorn_UI() {
    return Hint(cornWarning_UI, kWarningTime, &featuresGUIController::showOnce, HintKind::Plain);
}
engine::Task featuresGUIController::OnRice_UI() {
    return Hint(riceWarning_UI, kWarningTime, &featuresGUIController::showOnce, HintKind::Plain);
}
engine::Task featuresGUIController::Water_Field_UI() {
    return Hint(waterField_UI, kWaterFieldTime, &featuresGUIController::showOnce,
                HintKind::Watering);
}
// The two rice hints share showOnceSeed: the ready hint is dropped while the seeding hint is still
// running, and the other way round.
engine::Task featuresGUIController::SeedRice_UI() {
    return Hint(seedRice_UI, kRiceHintTime, &featuresGUIController::showOnceSeed, HintKind::Plain);
}
engine::Task featuresGUIController::ready_Rice_UI() {
    return Hint(readyRice_UI, kRiceHintTime, &featuresGUIController::showOnceSeed, HintKind::Plain);
}
// Crops and hay have separate flags, so one sell hint does not block the other.
engine::Task featuresGUIController::Sell_Crops_UI() {
    return Hint(sellCrops_UI, kSellCropsTime, &featuresGUIController::showOnceCrops,
                HintKind::Sell);
}
engine::Task featuresGUIController::Sell_Hay_UI() {
    return Hint(sellHay_UI, kSellHayTime, &featuresGUIController::showOnceHay, HintKind::Sell);
}
engine::Task featuresGUIController::AnimalLover_Cow_UI() {
    return Hint(animalLover_UI, kAnimalLoverCowTime, &featuresGUIController::showOnceAnimalLoverCow,
                HintKind::Plain);
}
engine::Task featuresGUIController::AnimalLoverBadge_UI() {
    return Hint(AnimalLover_Badge_UI, kAnimalLoverBadgeTime,
                &featuresGUIController::showOnceAnimalLover, HintKind::Plain);
}

void featuresGUIController::Harvest_tutorial() {
    // Uses the number cached by the last FunctionSelector() call, not the stored setting.
    if (carNumber == 1 || carNumber == 3 || carNumber == 8) {
        return; // a harvester driver needs no hint to harvest
    }
    StartCoroutine(Harvest_tutorial_UI());
}
void featuresGUIController::CornOnWheat() {
    StartCoroutine(CornOnWheat_UI());
}
void featuresGUIController::BizonOnCorn() {
    StartCoroutine(BizonOnCorn_UI());
}
void featuresGUIController::OnRice() {
    StartCoroutine(OnRice_UI());
}
void featuresGUIController::WaterField() {
    StartCoroutine(Water_Field_UI());
}
void featuresGUIController::SeedRice() {
    StartCoroutine(SeedRice_UI());
}
void featuresGUIController::readyRice() {
    StartCoroutine(ready_Rice_UI());
}
void featuresGUIController::Sell_Crops() {
    StartCoroutine(Sell_Crops_UI());
}
void featuresGUIController::Sell_Hay() {
    StartCoroutine(Sell_Hay_UI());
}
// Once the badge key is stored the cow hint no longer starts. The badge hint below has no such
// test and relies on its caller and its flag.
void featuresGUIController::AnimalLover_Cow() {
    if (engine().settings().HasKey(kAnimalLoverBadgeKey)) {
        return;
    }
    StartCoroutine(AnimalLover_Cow_UI());
}
void featuresGUIController::AnimalLover_Badge() {
    StartCoroutine(AnimalLoverBadge_UI());
}

// ------------------------------------------------------------ detach, release

void featuresGUIController::Detach_Machine_Button_Activate() {
    SetActive(detach_button, true);
}

void featuresGUIController::Detach_Machine_Button_Deactivate() {
    SetActive(detach_button, false);
}

// Within this class only this pair switches the release button; FunctionSelector() leaves it alone
// when the vehicle changes.
void featuresGUIController::ShowButton_Release() {
    SetActive(backhoeRelease_button, true);
}

void featuresGUIController::HideButton_Release() {
    SetActive(backhoeRelease_button, false);
}
