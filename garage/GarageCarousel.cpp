// The vehicle carousel of the garage menu and the vehicles' unlock routes.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "garage/GarageHubs.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "services/analytics/AnalyticsExtra.h"

using garage_ui::SetActive;
using garage_ui::SetText;

namespace {

constexpr int kLastVehicle = garage::kVehicleCount - 1;

struct UnlockKey {
    const char* key;
    const char* value;
};
// By vehicle index; vehicles 0 and 1 have none.
constexpr UnlockKey kUnlockKeys[garage::kVehicleCount] = {
    {nullptr, nullptr},          {nullptr, nullptr},   {"Pickup_Unlocked", "vp"},
    {"CornHarv_Unlocked", "vch"}, {"Backhoe_Unlocked", "vb"}, {"JD_Unlocked", "vjd"},
    {"Modern_Unlocked", "vm"},    {"Cabrio_Unlocked", "vc"},  {"Classy_Unlocked", "vcl"},
};

// Reads the stored index afresh, with 0 when nothing is stored. The value is not range-checked
// here, so callers that index with it must check it themselves.
int Selected() {
    return engine::Prefs().GetInt("selectedCar", 0);
}

// Shows exactly one of the two labels.
void Ready(const engine::ObjectRef& ready, const engine::ObjectRef& notReady, bool isReady) {
    SetActive(ready, isReady);
    SetActive(notReady, !isReady);
}

} // namespace

// ---- Showing a vehicle

void garage::ShowOwnedOrLock(int index) {
    if (Owned(index)) {
        SetActive(raceButton, true);
        SetActive(carLock, false);
    } else {
        SetActive(carLock, true);
        SetActive(raceButton, false);
        if (const Car* car = CarAt(index)) {
            SetText(carPrice, std::to_string(car->carPrice));
        }
        // This goes by the stored selection, not by index, so "selectedCar" must already hold the
        // index being shown.
        Check_Vehicles_Buy();
    }
}

// An index without a car leaves the display and selectedMoto untouched. The arrows and crop icons
// are not refreshed here; callers run leftRightButtonHandler afterwards.
void garage::ShowVehicle(int index) {
    const Car* car = CarAt(index);
    if (car == nullptr) {
        return;
    }
    selectedMoto = index;
    // Exactly one display model is shown.
    for (const Car& other : cars) {
        // The comparison is by address, so it relies on CarAt returning a pointer into cars rather
        // than to a copy.
        SetActive(other.carPrefab, &other == car);
    }
    currentCar = car->carPrefab;
    // The total is literal text and does not follow kVehicleCount; adding a vehicle means changing
    // it here too.
    SetText(carNumber, std::to_string(car->carNumber) + "/9");
    SetText(carName, car->carName);
    ShowOwnedOrLock(index);
}

void garage::right() {
    const int selected = Selected();
    // A stored index out of range, or one the scene has no car for, resets the carousel to vehicle
    // 0 instead of stepping.
    if (selected < 0 || selected > kLastVehicle || CarAt(selected) == nullptr) {
        SetMoto0IfException();
        return;
    }
    if (CarAt(selected + 1) == nullptr) {
        return; // the end of the list: no step, nothing stored
    }
    PlayOnce(sound_plop);
    // Stored before the vehicle is shown, because the buy buttons of a locked vehicle are chosen
    // from the stored value. Going from 3 to 4 in the other order would show the buttons of 3.
    engine::Prefs().SetInt("selectedCar", selected + 1);
    ShowVehicle(selected + 1);
    leftRightButtonHandler();
}

void garage::left() {
    const int selected = Selected();
    if (selected < 0 || selected > kLastVehicle || CarAt(selected) == nullptr) {
        SetMoto0IfException();
        return;
    }
    if (selected == 0) {
        return; // the start of the list: no step, nothing stored
    }
    PlayOnce(sound_plop);
    // The same order as in right: store first, then show, then refresh the arrows, which read the
    // selectedMoto that ShowVehicle sets.
    engine::Prefs().SetInt("selectedCar", selected - 1);
    ShowVehicle(selected - 1);
    leftRightButtonHandler();
}

// Puts the stored index and selectedMoto back to 0 even when the scene has no car there. Vehicle 0
// counts as owned, so the race button is shown without asking Owned.
void garage::SetMoto0IfException() {
    engine::Prefs().SetInt("selectedCar", 0);
    selectedMoto = 0;
    if (const Car* car = CarAt(0)) {
        for (const Car& other : cars) {
            SetActive(other.carPrefab, &other == car);
        }
        currentCar = car->carPrefab;
        SetText(carName, car->carName);
    }
    SetActive(raceButton, true);
    SetActive(carLock, false);
    leftRightButtonHandler();
}

// Works from selectedMoto, not the stored index, so it has to run after that is updated. Vehicle 1
// shows both wheat and rice, 3 shows corn and 8 shows wheat.
void garage::leftRightButtonHandler() {
    SetActive(leftButton, selectedMoto > 0);
    SetActive(rightButton, selectedMoto != kLastVehicle);
    SetActive(icoWheat, selectedMoto == 1 || selectedMoto == 8);
    SetActive(icoCorn, selectedMoto == 3);
    SetActive(icoRice, selectedMoto == 1);
}

void garage::Check_Vehicles_Buy() {
    const engine::Settings& prefs = engine::Prefs();
    const int selected = Selected();
    // Sets all four buttons on each call, so none is left over from the vehicle shown before.
    auto buttons = [this](bool free, bool kg, bool h48, bool oil) {
        SetActive(buyButtonFree, free);
        SetActive(buyButtonFreeKG, kg);
        SetActive(buyButtonFree48h, h48);
        SetActive(buyButtonFreeOil, oil);
    };
    switch (selected) {
    case 2:
        buttons(true, false, false, false);
        Ready(text_ready_unlock, text_notready_unlock, prefs.HasKey("Pickup_Unlocked"));
        break;
    case 3:
    case 4:
    case 7: {
        buttons(false, true, false, false);
        // The threshold and the kilograms left must come from the same vehicle: 3, 4, and
        // otherwise 7, the only other case that gets here.
        const int threshold = selected == 3 ? CornHarv_kg : (selected == 4 ? Backhoe_kg : Cabrio_kg);
        const int left = selected == 3 ? kgLeftCornHarv
                                       : (selected == 4 ? kgLeftBackhoe : kgLeftCabrio);
        SetText(carPrice_kg, std::to_string(left));
        // Either route makes the vehicle ready: enough kilograms, or an unlock key granted
        // elsewhere, as by the mystery box. With a threshold of 5000 and a score of 3000 the key
        // alone decides. The score is the cached one; buyCar_kg reads it again before unlocking.
        Ready(text_ready_unlock_kg, text_notready_unlock_kg,
              farmScore_kg >= threshold || prefs.HasKey(kUnlockKeys[selected].key));
        break;
    }
    case 5: {
        // This vehicle has no price route here: until its key exists, none of the four buttons is
        // shown.
        const bool granted = prefs.HasKey("JD_Unlocked");
        buttons(granted, false, false, false);
        if (granted) {
            Ready(text_ready_unlock, text_notready_unlock, true);
        }
        break;
    }
    case 6:
        buttons(false, false, true, false);
        Ready(text_ready_unlock_48h, text_notready_unlock_48h,
              prefs.HasKey("Modern_Unlocked") || prefs.HasKey("Timer_Finished_48h"));
        break;
    case 8:
        buttons(false, false, false, true);
        SetText(carPrice_oil, std::to_string(oilLeftClassy));
        Ready(text_ready_unlock_oil, text_notready_unlock_oil,
              oilScore_barrels >= Classy_oil || prefs.HasKey("Classy_Unlocked"));
        break;
    default:
        break; // always owned
    }
}

// ---- Scores

void garage::RecomputeKgLeft() {
    // Reads the stored score itself and leaves farmScore_kg alone, so a change of thresholds can
    // call it without refreshing the cached score. Saturating subtraction keeps an extreme stored
    // value from wrapping around.
    const std::int32_t stored = engine::Prefs().GetInt("SaveFarmScore", 0);
    kgLeftCornHarv = engine::SaturatingSub(CornHarv_kg, stored);
    kgLeftBackhoe = engine::SaturatingSub(Backhoe_kg, stored);
    kgLeftCabrio = engine::SaturatingSub(Cabrio_kg, stored);
}

void garage::ReadScores() {
    const engine::Settings& prefs = engine::Prefs();
    farmScore_kg = prefs.GetInt("SaveFarmScore", 0);
    oilScore_barrels = prefs.GetInt("SaveOilScore", 0);
    oilLeftClassy = engine::SaturatingSub(Classy_oil, oilScore_barrels);
    RecomputeKgLeft();
}

void garage::Update_Score_MapManager() {
    farmScore_kg = engine::Prefs().GetInt("SaveFarmScore", 0);
    RecomputeKgLeft();
}

// The amounts left derive from the thresholds, so they are recomputed at once; otherwise the menu
// would show figures for the old ones.
void garage::Recalculate_Kgs_RC() {
    CornHarv_kg = kLessKg_CornHarv;
    Backhoe_kg = kLessKg_Backhoe;
    Cabrio_kg = kLessKg_Cabrio;
    RecomputeKgLeft();
}

void garage::Recalculate_v2_Kgs_RC() {
    CornHarv_kg = kLessV2Kg_CornHarv;
    Backhoe_kg = kLessV2Kg_Backhoe;
    Cabrio_kg = kLessV2Kg_Cabrio;
    RecomputeKgLeft();
}

void garage::Save_Recalculated_Kgs() {
    if (engine::Prefs().HasKey("RCONF_LESS_KG")) {
        Recalculate_Kgs_RC();
    }
}

// Writes the same three thresholds as Save_Recalculated_Kgs. When both keys are stored, whichever
// of the two runs last wins.
void garage::Save_Recalculated_v2_Kgs() {
    if (engine::Prefs().HasKey("RCONF_LESS_V2_KG")) {
        Recalculate_v2_Kgs_RC();
    }
}

// ---- Unlocks

void garage::UnlockEffects(const std::function<void()>& afterSound) {
    // The purchase is recorded as 1 under the vehicle's display name, so renaming a vehicle also
    // changes the key it is saved under.
    if (const Car* car = CarAt(Selected())) {
        engine::Prefs().SetInt(car->carName, 1);
    }
    SetActive(raceButton, true);
    SetActive(carLock, false);
    // Switching off and on again restarts the effect when the object is still active from an
    // earlier unlock.
    SetActive(unlockParticle, false);
    SetActive(unlockParticle, true);
    if (MenuRiderHub* rider = GarageHubs::rider.get()) {
        rider->PlaySalute();
    }
    PlayOnce(sound_unlockedMoto);
    // An optional step for the caller's own key. buyCar_48h and buyCar_oil pass none and store
    // their key after the call.
    if (afterSound) {
        afterSound();
    }
    Check_Moto_GP();
}

void garage::buyCar() {
    PlayOnce(sound_plop);
    UnlockEffects([] { engine::Prefs().SetString("Pickup_Unlocked", "vp"); });
    const int selected = Selected();
    AnalyticsExtra::Log("unlocked_pickup", [selected] {
        // Vehicle 5 also gets the free button once granted, so only the pickup, index 2, is
        // reported as "free". The two -1 values stand where the other routes report a price and a
        // balance.
        return std::optional(AnalyticsExtra::Unlocked(AnalyticsExtra::VehicleId(selected),
                                                      selected == 2 ? "free" : "other", "none",
                                                      -1, -1));
    });
    AnalyticsExtra::SetVehiclesOwned();
}

void garage::buyCar_kg() {
    PlayOnce(sound_plop);
    const int selected = Selected();
    // The score may have changed since it was read (a daily reward, the remote
    // thresholds): compare with the stored one.
    Update_Score_MapManager();
    const bool kgVehicle = selected == 3 || selected == 4 || selected == 7;
    // For a selection outside 3, 4 and 7 this falls through to Cabrio_kg, which does no harm
    // because the check below refuses on kgVehicle first.
    const int threshold = selected == 3 ? CornHarv_kg : (selected == 4 ? Backhoe_kg : Cabrio_kg);
    const UnlockKey key = kgVehicle ? kUnlockKeys[selected] : UnlockKey{nullptr, nullptr};
    // Tests kgVehicle first, so the null key of other vehicles never reaches HasKey.
    const bool hadKey = kgVehicle && engine::Prefs().HasKey(key.key);
    // With a threshold of 5000, a score of 4999 is refused without a key and 5000 passes. An
    // existing key passes at any score. Nothing is subtracted here: the score is a mark to reach,
    // not a currency.
    if (!kgVehicle || (farmScore_kg < threshold && !hadKey)) {
        RefusalKg();
        return;
    }
    UnlockEffects([key] { engine::Prefs().SetString(key.key, key.value); });
    if (MenuScoreHub* score = GarageHubs::score.get()) {
        score->Update_Score();
    }
    const char* event = selected == 3 ? "unlocked_cornharv"
                                      : (selected == 4 ? "unlocked_backhoe" : "unlocked_cabrio");
    const std::string item = AnalyticsExtra::VehicleId(selected);
    // Copied to a local so that the event builder holds plain values and does not need this
    // object. Price and balance are reported only when the kilograms, not a key, opened the
    // vehicle.
    const std::int64_t balance = farmScore_kg;
    AnalyticsExtra::Log(event, [item, hadKey, threshold, balance] {
        return std::optional(AnalyticsExtra::Unlocked(item, hadKey ? "other" : "kgs",
                                                      hadKey ? "none" : "kg",
                                                      hadKey ? -1 : threshold,
                                                      hadKey ? -1 : balance));
    });
    AnalyticsExtra::SetVehiclesOwned();
}

void garage::RefusalKg() {
    PlayOnce(sound_accessdenied);
    // A later refusal starts the flash and the message afresh.
    StopCoroutine(priceFlashTask_);
    // Left running, the old coroutine would hide the new message before its full time.
    StopCoroutine(farmScoreTask_);
    priceFlashTask_ = StartCoroutine(ChangeColorMinutesLeft());
    farmScoreTask_ = StartCoroutine(DecreaseTextKG());
}

void garage::buyCar_48h() {
    PlayOnce(sound_plop);
    engine::Settings& prefs = engine::Prefs();
    const bool timer = prefs.HasKey("Timer_Finished_48h");
    // Read before the key is stored below, so the event can tell a timer unlock from a vehicle
    // that was already granted.
    const bool hadKey = prefs.HasKey("Modern_Unlocked");
    if (Selected() != 6 || (!timer && !hadKey)) {
        PlayOnce(sound_accessdenied);
        return;
    }
    UnlockEffects();
    if (timer && !hadKey) {
        AnalyticsExtra::Log("unlocked_devastator_timer", [] {
            return std::optional(AnalyticsExtra::Unlocked("modern", "timer", "none", -1, -1));
        });
    }
    prefs.SetString("Modern_Unlocked", "vm");
    AnalyticsExtra::SetVehiclesOwned();
}

void garage::buyCar_oil() {
    PlayOnce(sound_plop);
    engine::Settings& prefs = engine::Prefs();
    // Read again from storage so that the check does not rely on a stale cached score.
    oilScore_barrels = prefs.GetInt("SaveOilScore", 0);
    oilLeftClassy = engine::SaturatingSub(Classy_oil, oilScore_barrels);
    const bool hadKey = prefs.HasKey("Classy_Unlocked");
    if (Selected() != 8 || (oilScore_barrels < Classy_oil && !hadKey)) {
        PlayOnce(sound_accessdenied);
        return;
    }
    UnlockEffects();
    // A vehicle opened by its key did not use the oil route, so no oil event is logged for it.
    if (!hadKey) {
        const std::int64_t price = Classy_oil;
        const std::int64_t balance = oilScore_barrels;
        AnalyticsExtra::Log("unlocked_classy_oil", [price, balance] {
            return std::optional(AnalyticsExtra::Unlocked("classy", "oil", "oil", price, balance));
        });
    }
    prefs.SetString("Classy_Unlocked", "vcl");
    AnalyticsExtra::SetVehiclesOwned();
}

void garage::Check_Moto_GP() {
    MenuAchievementsHub* service = GarageHubs::achievements.get();
    if (service == nullptr) {
        return;
    }
    // Goes by the stored selection, so it must run before the player moves on. Vehicles 0 and 1
    // report nothing.
    switch (Selected()) {
    case 2:
        service->GP_Pickup_Unlocked();
        break;
    case 3:
        service->GP_CornHarv_Unlocked();
        break;
    case 4:
        service->GP_Backhoe_Unlocked();
        break;
    case 5:
        service->GP_JD_Unlocked();
        break;
    case 6:
        service->GP_Modern_Unlocked();
        break;
    case 7:
        service->GP_Cabrio_Unlocked();
        break;
    case 8:
        service->GP_Class_Unlocked();
        break;
    default:
        break;
    }
}

engine::Task garage::ChangeColorMinutesLeft() {
    if (engine::ui::Text* t = carPrice.get()) {
        t->color = engine::Color(1, 0, 0, 1);
    }
    co_await engine::WaitForSeconds(kPriceFlashSeconds);
    if (engine::ui::Text* t = carPrice.get()) {
        // Restores a fixed colour instead of one saved before the flash. A flash restarted while
        // the text is still red therefore ends in the normal colour too.
        t->color = engine::Color(1, 0.89f, 0, 1);
    }
}

engine::Task garage::DecreaseTextKG() {
    // buyCar_kg refreshes farmScore_kg before it refuses, so the message shows the same score that
    // was compared.
    SetText(textDecrease_farmscore,
            "YOUR FARM SCORE IS <color=yellow>" + std::to_string(farmScore_kg) + " KG</color>");
    if (engine::ui::Text* t = textDecrease_farmscore.get()) {
        t->gameObject().SetActive(true);
    }
    co_await engine::WaitForSeconds(kFarmScoreMessageSeconds);
    // Looked up again because the text may have gone during the wait.
    if (engine::ui::Text* t = textDecrease_farmscore.get()) {
        t->gameObject().SetActive(false);
    }
}

void garage::TimerAdsText_48h() {
    SetText(TimerAds_48h, livesTimerAds_48h);
}
