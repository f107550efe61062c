/*
 * Runs the pet shop from two pieces of state: pet_number, the pet on view, and the stored Unlocked
 * and Active keys. Opening takes CamPets_On, which goes back to pet 1, and then SelectButton,
 * which draws that pet's buttons. The arrows change the number, redraw and slide the camera, while
 * buying and the on/off switch write keys and redraw. Pets_Activator turns the keys into visible
 * models at Start, after a switch and on Play_Button.
 */
#include "farm/petSelector.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/SceneUi.h"
#include "farm/mapManager.h"

using engine::ui::SetActive;
using engine::ui::SetText;

void petSelector::Describe(engine::Fields<petSelector>& f) {
    f.Field("ON_Button", &petSelector::ON_Button)
        .Field("OFF_Button", &petSelector::OFF_Button)
        .Field("petPrice_eggs", &petSelector::petPrice_eggs)
        .Field("textDecrease", &petSelector::textDecrease)
        .Field("leftButton", &petSelector::leftButton)
        .Field("rightButton", &petSelector::rightButton)
        .Field("selectButton", &petSelector::selectButton)
        .Field("lockedButton", &petSelector::lockedButton)
        .Field("eggButton", &petSelector::eggButton)
        .Field("pet_name", &petSelector::pet_name)
        .Field("pet_name_string", &petSelector::pet_name_string)
        .Field("defaultCam", &petSelector::defaultCam)
        .Field("petCamObj", &petSelector::petCamObj)
        .Field("petCam", &petSelector::petCam)
        .Field("price_pet1", &petSelector::price_pet1)
        .Field("price_pet2", &petSelector::price_pet2)
        .Field("price_pet3", &petSelector::price_pet3)
        .Field("price_pet4", &petSelector::price_pet4)
        .Field("price_pet5", &petSelector::price_pet5)
        .Field("price_pet6", &petSelector::price_pet6)
        .Field("price_pet7", &petSelector::price_pet7)
        .Field("pet1_obj", &petSelector::pet1_obj)
        .Field("pet2_obj", &petSelector::pet2_obj)
        .Field("pet3_obj", &petSelector::pet3_obj)
        .Field("pet4_obj", &petSelector::pet4_obj)
        .Field("pet5_obj", &petSelector::pet5_obj)
        .Field("pet6_obj", &petSelector::pet6_obj)
        .Field("pet7_obj", &petSelector::pet7_obj)
        .Field("pet1_obj_showroom", &petSelector::pet1_obj_showroom)
        .Field("pet2_obj_showroom", &petSelector::pet2_obj_showroom)
        .Field("pet3_obj_showroom", &petSelector::pet3_obj_showroom)
        .Field("pet4_obj_showroom", &petSelector::pet4_obj_showroom)
        .Field("pet5_obj_showroom", &petSelector::pet5_obj_showroom)
        .Field("pet6_obj_showroom", &petSelector::pet6_obj_showroom)
        .Field("pet7_obj_showroom", &petSelector::pet7_obj_showroom);
    f.Method("CamPets_On", &petSelector::CamPets_On)
        .Method("CamPets_Off", &petSelector::CamPets_Off)
        .Method("SelectButton", &petSelector::SelectButton)
        .Method("Pets_Activator", &petSelector::Pets_Activator)
        .Method("Pets_Firebase_Check", &petSelector::Pets_Firebase_Check)
        .Method("Arrow_Left", &petSelector::Arrow_Left)
        .Method("Arrow_Right", &petSelector::Arrow_Right)
        .Method("EggButton", &petSelector::EggButton)
        .Method("ON_Button_Activator", &petSelector::ON_Button_Activator)
        .Method("OFF_Button_Activator", &petSelector::OFF_Button_Activator)
        .Method("Play_Button", &petSelector::Play_Button)
        .Method("Car_1", &petSelector::Car_1)
        .Method("Car_2", &petSelector::Car_2)
        .Method("Car_3", &petSelector::Car_3)
        .Method("Car_4", &petSelector::Car_4)
        .Method("Car_5", &petSelector::Car_5)
        .Method("Car_6", &petSelector::Car_6)
        .Method("Car_7", &petSelector::Car_7);
}

std::string petSelector::UnlockedKey(int n) {
    return "Pet_" + std::to_string(n) + "_Unlocked";
}
std::string petSelector::UnlockedValue(int n) {
    return "p" + std::to_string(n) + "u";
}
std::string petSelector::ActiveKey(int n) {
    return "Pet_" + std::to_string(n) + "_Active";
}
std::string petSelector::ActiveValue(int n) {
    return "p" + std::to_string(n) + "a";
}

bool petSelector::Usable(int n) {
    const mapManager* hub = mapManager::Instance.get();
    // Only the presence of the key counts, not its value. The offer flag makes all pets usable
    // without storing anything.
    return engine::Prefs().HasKey(UnlockedKey(n)) ||
           (hub != nullptr && hub->pets_unlocked_by_offer);
}

bool petSelector::Rides(int n) {
    // An Active key alone is not enough: a lent pet that was switched on keeps its key, but stops
    // riding once the offer flag is false and no unlock is stored.
    return Usable(n) && engine::Prefs().HasKey(ActiveKey(n));
}

std::int32_t petSelector::Price(int n) const {
    switch (n) {
    case 1:
        return price_pet1;
    case 2:
        return price_pet2;
    case 3:
        return price_pet3;
    case 4:
        return price_pet4;
    case 5:
        return price_pet5;
    case 6:
        return price_pet6;
    case 7:
        return price_pet7;
    default:
        return 0;
    }
}

const engine::ObjectRef& petSelector::RidingPet(int n) const {
    const engine::ObjectRef* pets[] = {&pet1_obj, &pet2_obj, &pet3_obj, &pet4_obj,
                                       &pet5_obj, &pet6_obj, &pet7_obj};
    // A number outside 1..7 falls back to the first pet, so the returned reference is always
    // valid.
    return *pets[InRange(n) ? n - 1 : 0];
}

const engine::ObjectRef& petSelector::ShowroomPet(int n) const {
    const engine::ObjectRef* pets[] = {&pet1_obj_showroom, &pet2_obj_showroom,
                                       &pet3_obj_showroom, &pet4_obj_showroom,
                                       &pet5_obj_showroom, &pet6_obj_showroom,
                                       &pet7_obj_showroom};
    return *pets[InRange(n) ? n - 1 : 0];
}

void petSelector::Awake() {
    Instance = this;
    if (const engine::GameObject* cam = petCam.get()) {
        // Taken before any arrow has moved the camera, since ResetCamera uses it as the view of
        // pet 1.
        startPetCamPos = cam->transform().position();
    }
}

void petSelector::Start() {
    Pets_Activator();
}

void petSelector::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
}

// ---- Cameras and browsing

void petSelector::ResetCamera() {
    // The arrows move the camera in relative steps, so it is put back to an absolute position
    // together with the number; resetting only one would leave the camera on a different pet from
    // the buttons.
    if (engine::GameObject* cam = petCam.get()) {
        cam->transform().SetPosition(startPetCamPos);
    }
    pet_number = 1;
    leftRightButtonHandler();
}

void petSelector::CamPets_On() {
    SetActive(defaultCam, false);
    SetActive(petCamObj, true);
    // Sets the number and the arrows only; the name, price and buy buttons stay as they were until
    // SelectButton runs.
    ResetCamera();
}

void petSelector::CamPets_Off() {
    SetActive(petCamObj, false);
    SetActive(defaultCam, true);
    ResetCamera();
}

void petSelector::leftRightButtonHandler() {
    // Pet 1 has no left arrow and pet 7 no right arrow.
    SetActive(leftButton, pet_number > 1);
    SetActive(rightButton, pet_number != kPetCount);
}

void petSelector::MoveCamera(float dx) {
    if (engine::GameObject* cam = petCam.get()) {
        // Steps add up from the start position: two presses to the right show pet 3, with the
        // camera 8 units along x.
        cam->transform().SetPosition(cam->transform().position() + engine::Vec3{dx, 0, 0});
    }
}

void petSelector::Arrow_Right() {
    // Stopping at the last pet also skips the camera move, which keeps the number and the camera
    // in step.
    if (!InRange(pet_number) || pet_number == kPetCount) {
        return;
    }
    ++pet_number;
    leftRightButtonHandler();
    SelectButton();
    MoveCamera(kPetSpacing);
}

void petSelector::Arrow_Left() {
    if (!InRange(pet_number) || pet_number == 1) {
        return;
    }
    --pet_number;
    leftRightButtonHandler();
    SelectButton();
    MoveCamera(-kPetSpacing);
}

void petSelector::ShowPet(int n) {
    // Changes the pet on view without moving the camera or redrawing the buttons; the arrows do
    // those themselves.
    pet_number = n;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    // Pet 3 reads entry 2. A list shorter than the number of pets gives an empty name instead of a
    // read past its end.
    SetText(pet_name, i < pet_name_string.size() ? pet_name_string[i] : std::string());
}

// ---- The shop's buttons

void petSelector::ON_OFF_deactivate() {
    SetActive(ON_Button, false);
    SetActive(OFF_Button, false);
}

void petSelector::ON_OFF_Switch() {
    const int n = pet_number;
    // A pet that can't be used shows neither half of the switch.
    if (!InRange(n) || !Usable(n)) {
        ON_OFF_deactivate();
        return;
    }
    const bool riding = engine::Prefs().HasKey(ActiveKey(n));
    // Each button shows the present state, not the action: ON is visible while the pet rides, and
    // pressing it takes the pet off.
    SetActive(ON_Button, riding);
    SetActive(OFF_Button, !riding);
}

void petSelector::SelectButton() {
    const int n = pet_number;
    if (!InRange(n)) {
        return;
    }
    ON_OFF_Switch();
    const bool usable = Usable(n);
    // The select button and the locked and egg buttons exclude each other.
    SetActive(selectButton, usable);
    SetActive(lockedButton, !usable);
    SetActive(eggButton, !usable);
    // The price text is rewritten only for a locked pet; for a usable one it keeps its last
    // content.
    if (!usable) {
        SetText(petPrice_eggs, std::to_string(Price(n)) + " EGGS");
    }
    ShowPet(n);
}

void petSelector::EggButton() {
    const int n = pet_number;
    if (!InRange(n)) {
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    const std::int32_t balance = prefs.GetInt(kEggScoreKey, 0);
    const std::int32_t price = Price(n);
    // An exact balance is enough: 50 eggs buy a pet priced 50 and leave 0.
    if (balance < price) {
        NoEggPoints();
        return;
    }
    // The eggs go first: whatever is written after them, the store never
    // holds the pet with the eggs still on the balance.
    prefs.SetInt(kEggScoreKey, balance - price);
    prefs.SetString(UnlockedKey(n), UnlockedValue(n));
    // A bought pet is switched on at once, but its riding model appears only when Pets_Activator
    // next runs, for example from Play_Button.
    prefs.SetString(ActiveKey(n), ActiveValue(n));
    // Reads the keys just written, so the egg button gives way to the select button and the ON
    // state.
    SelectButton();
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Audio_Unlocked();
        hub->Firebase_Pet_Eggs(n);
    }
}

void petSelector::NoEggPoints() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Car_Locked();
    }
    // Both timers are restarted on repeated presses; otherwise an older one could turn the price
    // white or hide the message too early.
    StopCoroutine(blink_);
    StopCoroutine(decrease_);
    blink_ = StartCoroutine(ChangeColorMinutesLeft());
    decrease_ = StartCoroutine(DecreaseText());
}

engine::Task petSelector::ChangeColorMinutesLeft() {
    engine::ui::SetTextColor(petPrice_eggs, {1, 0, 0, 1});
    // The price stays red for 0.2 s and then becomes white, whatever colour it had before.
    co_await engine::WaitForSeconds(kPriceBlinkSeconds);
    engine::ui::SetTextColor(petPrice_eggs, {1, 1, 1, 1});
}

engine::Task petSelector::DecreaseText() {
    // The balance is read when the message starts, and the text is set before the object is shown.
    SetText(textDecrease, "YOUR EGG SCORE IS <color=yellow>" +
                              std::to_string(engine::Prefs().GetInt(kEggScoreKey, 0)) +
                              " </color>");
    SetActive(textDecrease, true);
    co_await engine::WaitForSeconds(kNoEggsTextSeconds);
    SetActive(textDecrease, false);
}

void petSelector::ON_Button_Activator() {
    if (InRange(pet_number)) {
        // Switching off means removing the key, because Rides and ON_OFF_Switch test only whether
        // it exists.
        engine::Prefs().DeleteKey(ActiveKey(pet_number));
        ON_OFF_Switch();
    }
    Pets_Activator();
}

void petSelector::OFF_Button_Activator() {
    if (InRange(pet_number)) {
        engine::Prefs().SetString(ActiveKey(pet_number), ActiveValue(pet_number));
        ON_OFF_Switch();
    }
    Pets_Activator();
}

// ---- The riding pets and closing

void petSelector::Pets_Activator() {
    for (int n = 1; n <= kPetCount; ++n) {
        const bool rides = Rides(n);
        // Each pet is either on the vehicle or in the shop row, never both: a riding pet leaves
        // its place in the row empty.
        SetActive(RidingPet(n), rides);
        SetActive(ShowroomPet(n), !rides);
    }
}

void petSelector::Play_Button() {
    // Applies the keys before closing, which also brings out a pet just bought with eggs.
    Pets_Activator();
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Exit_PetSelect_Panel();
    }
}

void petSelector::Pets_Firebase_Check() {
    const engine::Settings& prefs = engine::Prefs();
    for (int n = 1; n <= kPetCount; ++n) {
        // Needs a stored unlock, so a pet that is only lent is not reported.
        if (prefs.HasKey(ActiveKey(n)) && prefs.HasKey(UnlockedKey(n))) {
            if (mapManager* hub = mapManager::Instance.get()) {
                hub->Firebase_Pet_Activated(n);
            }
            // Stops at the lowest number that matches: with pets 2 and 5 both on, only 2 is
            // reported.
            return;
        }
    }
}
