#pragma once
// The vehicle-function part of the farm HUD: which function buttons the
// current vehicle gets (a harvester's header and pipe, the horn, the
// backhoe's arm slider and release, the detach button), the tank fill shown
// on the pipe button with the blinking full tank and its notice, and the
// short timed hint panels other farm components raise. A hint raised while
// another one of the same group is on screen is dropped, not queued. Every
// timer runs in game time, so a pause freezes it.
//
// On the farm map the full button table applies; in any other scene that
// holds this component only its reduced part (see FunctionSelector).
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "farm/AnimalLoverHints.h"
#include "farm/FarmHubs.h"
#include "farm/FarmJobHints.h"
#include "vehicles/FarmMachineHubs.h"

class koszenieScript;

class featuresGUIController : public engine::Component,
                              public FarmHud,
                              public FarmFunctionButtons,
                              public FarmAnimalLoverHints,
                              public FarmJobHints {
public:
    static constexpr const char* kTypeName = "featuresGUIController";
    static void Describe(engine::Fields<featuresGUIController>& f);

    static constexpr const char* kFarmScene = "A_MainMap";
    // The full tank: the notice's time and the blink (the empty and the full
    // look each once a second, half a second apart).
    static constexpr float kTankFullTime = 2;
    static constexpr float kBlinkPeriod = 1;
    static constexpr float kBlinkOffset = 0.5f;
    // The hint panels' times on screen.
    static constexpr float kHarvestTutorialTime = 5;
    static constexpr float kWarningTime = 5;
    static constexpr float kWaterFieldTime = 5;
    static constexpr float kRiceHintTime = 7;
    static constexpr float kSellCropsTime = 7;
    static constexpr float kSellHayTime = 6;
    static constexpr float kAnimalLoverCowTime = 6;
    static constexpr float kAnimalLoverBadgeTime = 8;
    // The watering hint is shown at most this often over the stored settings.
    static constexpr int kWaterFieldShows = 2;
    static constexpr const char* kWaterFieldCountKey = "count_waterfield";
    static constexpr const char* kWaterFieldOffKey = "WaterField_Off";
    static constexpr const char* kWaterFieldOffValue = "wfoff";
    static constexpr const char* kPipeFingerKey = "PointFingerPipe_Done";
    static constexpr const char* kAnimalLoverBadgeKey = "AnimalLover_Badge";
    static constexpr const char* kMapOnState = "map_on";

    static inline engine::Ref<featuresGUIController> Instance;

    std::int32_t carNumber = 0;
    engine::ObjectRef backhoeSlider;
    engine::ObjectRef backhoeRelease_button;
    engine::ObjectRef header_button, header_button_closed;
    engine::ObjectRef pipe_button, pipe_button_closed;
    engine::ObjectRef horn_button;
    engine::ObjectRef detach_button;
    engine::ObjectRef tankFull_UI;
    engine::ObjectRef harvest_tut_UI;
    engine::ObjectRef wheatWarning_UI, cornWarning_UI, riceWarning_UI;
    engine::ObjectRef waterField_UI;
    engine::ObjectRef sellCrops_UI, sellHay_UI;
    engine::ObjectRef seedRice_UI, readyRice_UI;
    engine::ObjectRef animalLover_UI, AnimalLover_Badge_UI;
    engine::Ref<koszenieScript> koszenie_bizon, koszenie_corn, koszenie_class;
    std::string LevelName;
    bool invokeOnce = false;
    bool showOnce = false;
    bool showOnceSeed = false;
    bool showOnceCrops = false;
    bool showOnceHay = false;
    bool showOnceAnimalLoverCow = false;
    bool showOnceAnimalLover = false;
    engine::Ref<engine::Animator> _animator_map;
    std::string pipe_0_0, pipe_0_25, pipe_0_5, pipe_0_75, pipe_1_0;

    void Awake() override;
    void Start() override;

    // The function buttons of the vehicle "selectedCar".
    void FunctionSelector();
    bool onFarm() const { return LevelName == kFarmScene; }

    // ---- The tank fill on the pipe buttons (the names count what is left
    // of the tank: HeaderButton_Color_075 shows the quarter-full picture).
    void Pipe_Empty() override;
    void HeaderButton_Color_075() override;
    void HeaderButton_Color_05() override;
    void HeaderButton_Color_025() override;
    void HeaderButton_Color_0() override;
    void Blink_Pipe() override;
    void Cancel_Blink_Pipe() override;
    void Blink_Pipe_Full_0();
    void Blink_Pipe_Full_1();

    // ---- Hints
    void Harvest_tutorial();
    void CornOnWheat() override;
    void BizonOnCorn() override;
    void OnRice() override;
    void WaterField() override;
    void SeedRice() override;
    void readyRice() override;
    void Sell_Crops() override;
    void Sell_Hay() override;
    void AnimalLover_Cow() override;
    void AnimalLover_Badge() override;
    // The timed routines behind the starters (the rice planting starts the
    // two rice ones directly).
    engine::Task Harvest_tutorial_UI();
    engine::Task CornOnWheat_UI();
    engine::Task BizonOnCorn_UI();
    engine::Task OnRice_UI();
    engine::Task Water_Field_UI();
    engine::Task SeedRice_UI();
    engine::Task ready_Rice_UI();
    engine::Task Sell_Crops_UI();
    engine::Task Sell_Hay_UI();
    engine::Task AnimalLover_Cow_UI();
    engine::Task AnimalLoverBadge_UI();
    engine::Task TankIsFull_UI();

    // ---- Detach and backhoe release
    void Detach_Machine_Button_Activate() override;
    void Detach_Machine_Button_Deactivate() override;
    void ShowButton_Release() override;
    void HideButton_Release() override;

private:
    // Plain; the sell hints end with the map button's "map_on"; the
    // watering hint counts its showings.
    enum class HintKind { Plain, Sell, Watering };
    // One hint: dropped while `flag` is set; else the banner hidden, the
    // panel shown for `seconds`, and, when it is still shown then, the
    // banner back.
    engine::Task Hint(engine::ObjectRef panel, float seconds, bool featuresGUIController::*flag,
                      HintKind kind);
    void SetPipePicture(const std::string& picture);
    void SetPipeAlpha(float alpha);
    static void ShowBanner();
    static void HideBanner();
};
