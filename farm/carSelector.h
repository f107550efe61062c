#pragma once
// The farm's vehicle carousel, in the vehicle panel the hub opens: it shows
// one vehicle at a time through that vehicle's preview camera, with its
// name, the crops it harvests and the browse arrows, and a select button for
// a vehicle the player may drive (the locked marker for the others). A
// selection changes the driven vehicle in the scene: the walk ends, the
// vehicle is activated, and the camera, HUD, function buttons, rider skin
// and trampolines follow it; the panel closes.
//
// `car_number` is the shown vehicle's index + 1 (1..9). A vehicle is
// selectable when its unlock key is stored or, for 4..9, when it has a
// trial for this scene load (the vehicle the menu handed out for one run,
// or one granted by the walking farmer's offer).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"

class carSelector : public engine::Component {
public:
    static constexpr const char* kTypeName = "carSelector";
    static void Describe(engine::Fields<carSelector>& f);

    static constexpr int kVehicleCount = 9;
    static constexpr int kFirstTrialIndex = 3; // CornHarv; the Pickup has no trial

    static inline engine::Ref<carSelector> Instance;

    engine::ObjectRef leftButton, rightButton;
    engine::ObjectRef selectButton, lockedButton;
    engine::Ref<engine::ui::Text> car_name;
    std::vector<std::string> car_name_string; // by vehicle index
    engine::ObjectRef defaultCam;
    std::vector<engine::ObjectRef> cam_car; // by vehicle index
    std::int32_t car_number = 1;
    engine::ObjectRef icoWheat, icoCorn, icoRice;
    bool testCarEnabled_cornharv = false;
    bool testCarEnabled_backhoe = false;
    bool testCarEnabled_jd = false;
    bool testCarEnabled_modern = false;
    bool testCarEnabled_cabrio = false;
    bool testCarEnabled_classy = false;

    void Awake() override;
    void Start() override;

    void Arrow_Left();
    void Arrow_Right();
    // The select button or the locked marker for `car_number`, then its preview.
    void SelectButton();
    void Car_1() { ShowCar(1); }
    void Car_2() { ShowCar(2); }
    void Car_3() { ShowCar(3); }
    void Car_4() { ShowCar(4); }
    void Car_5() { ShowCar(5); }
    void Car_6() { ShowCar(6); }
    void Car_7() { ShowCar(7); }
    void Car_8() { ShowCar(8); }
    void Car_9() { ShowCar(9); }
    void leftRightButtonHandler();
    // The vehicle-changed sequence for `car_number`.
    void Select_Button_Activate();
    void Default_Camera_On();
    void SyncToSelectedCar();
    void GrantFarmTrial(int index);
    void Check_Offer_Cars();

    // The lock rule: false outside 1..9.
    bool IsSelectable(int carNumber) const;
    // Vehicle index 3..8 has a trial for this scene load.
    bool HasTrial(int index) const;

private:
    // The preview of vehicle `n` (1..9).
    void ShowCar(int n);
    // The trial flag of vehicle index 3..8; null for the others.
    static bool carSelector::*TrialFlag(int index);
    // `car_number` from "selectedCar"; a stored value outside 0..8 gives 1.
    void ReadSelectedCar();
};
