#pragma once
// The pet shop of the farm map: a panel with its own camera that looks at a
// row of pet models, one pet at a time (pets 1..7: three cats, four dogs).
// A locked pet shows its egg price and a buy button; a usable one (bought,
// or lent by the hub's video offer for this visit) shows the switch that puts
// it on or off the vehicle. It also shows the riding pets and the shop row
// from the stored keys.
//
// Buying takes the eggs off the stored balance before it writes the unlock:
// a game killed between the two writes has lost the eggs at worst, never
// given a pet away.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Coroutine.h"

class petSelector : public engine::Component {
public:
    static constexpr const char* kTypeName = "petSelector";
    static void Describe(engine::Fields<petSelector>& f);

    static constexpr int kPetCount = 7;
    // The shop row: the camera moves this far along world x from pet to pet.
    static constexpr float kPetSpacing = 4;
    static constexpr float kPriceBlinkSeconds = 0.2f;
    static constexpr float kNoEggsTextSeconds = 2;
    static constexpr const char* kEggScoreKey = "SaveEggScore";

    static inline engine::Ref<petSelector> Instance;

    // "Pet_<n>_Unlocked" / "p<n>u" and "Pet_<n>_Active" / "p<n>a".
    static std::string UnlockedKey(int n);
    static std::string UnlockedValue(int n);
    static std::string ActiveKey(int n);
    static std::string ActiveValue(int n);
    // Bought, or lent for this visit by the hub's video offer.
    static bool Usable(int n);
    // Usable and switched on.
    static bool Rides(int n);

    engine::ObjectRef ON_Button;
    engine::ObjectRef OFF_Button;
    engine::ObjectRef petPrice_eggs;
    engine::ObjectRef textDecrease;
    engine::ObjectRef leftButton;
    engine::ObjectRef rightButton;
    engine::ObjectRef selectButton;
    engine::ObjectRef lockedButton;
    engine::ObjectRef eggButton;
    engine::ObjectRef pet_name;
    std::vector<std::string> pet_name_string;
    engine::ObjectRef defaultCam;
    engine::ObjectRef petCamObj;
    engine::ObjectRef petCam;
    engine::Vec3 startPetCamPos;
    std::int32_t pet_number = 1;
    std::int32_t price_pet1 = 0;
    std::int32_t price_pet2 = 0;
    std::int32_t price_pet3 = 0;
    std::int32_t price_pet4 = 0;
    std::int32_t price_pet5 = 0;
    std::int32_t price_pet6 = 0;
    std::int32_t price_pet7 = 0;
    engine::ObjectRef pet1_obj;
    engine::ObjectRef pet2_obj;
    engine::ObjectRef pet3_obj;
    engine::ObjectRef pet4_obj;
    engine::ObjectRef pet5_obj;
    engine::ObjectRef pet6_obj;
    engine::ObjectRef pet7_obj;
    engine::ObjectRef pet1_obj_showroom;
    engine::ObjectRef pet2_obj_showroom;
    engine::ObjectRef pet3_obj_showroom;
    engine::ObjectRef pet4_obj_showroom;
    engine::ObjectRef pet5_obj_showroom;
    engine::ObjectRef pet6_obj_showroom;
    engine::ObjectRef pet7_obj_showroom;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CamPets_On();
    void CamPets_Off();
    void SelectButton();
    void Pets_Activator();
    void Pets_Firebase_Check();
    void Arrow_Left();
    void Arrow_Right();
    void EggButton();
    void ON_Button_Activator();
    void OFF_Button_Activator();
    void Play_Button();
    void Car_1() { ShowPet(1); }
    void Car_2() { ShowPet(2); }
    void Car_3() { ShowPet(3); }
    void Car_4() { ShowPet(4); }
    void Car_5() { ShowPet(5); }
    void Car_6() { ShowPet(6); }
    void Car_7() { ShowPet(7); }

    // The price of pet n (1..7), 0 for other numbers.
    std::int32_t Price(int n) const;
    // The riding object and the shop model of pet n (1..7).
    const engine::ObjectRef& RidingPet(int n) const;
    const engine::ObjectRef& ShowroomPet(int n) const;

private:
    static bool InRange(int n) { return n >= 1 && n <= kPetCount; }
    void leftRightButtonHandler();
    void ON_OFF_Switch();
    void ON_OFF_deactivate();
    void NoEggPoints();
    void ShowPet(int n);
    void MoveCamera(float dx);
    void ResetCamera();
    engine::Task ChangeColorMinutesLeft();
    engine::Task DecreaseText();
    engine::TaskRef blink_;
    engine::TaskRef decrease_;
};
