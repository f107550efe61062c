// The mode choice of the garage menu and the loading of the chosen level.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "garage/GameModeOrderManager.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "navigation/RandomHint.h"
#include "navigation/returnButton.h"
#include "services/ads/HubAds.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"

using garage_ui::SetActive;

namespace {

// At most one of these should exist at a time; StoreModeKey clears the others. A new mode must be
// added here or its key would survive a change of mode.
constexpr const char* kModeKeys[] = {"Race_Gameplay", "Demolishion_Gameplay", "City_Gameplay"};

// Either key alone is enough to count as progress. The first-tap events are logged only while this
// is true.
bool NoProgress(const engine::Settings& prefs) {
    return !prefs.HasKey("RaceDialogOK") && !prefs.HasKey("DemolishionDialogOK");
}

} // namespace

// The second key overrides the first: with both present the mode is open. Demolishion_Level and
// Demolishion_Gameplay both ask here, so launch and stored mode agree.
bool garage::DemolitionLocked() {
    const engine::Settings& prefs = engine::Prefs();
    return prefs.HasKey("RCONF_DEMOLITION_LOCKED") && !prefs.HasKey("DEMOLITION_ALWAYS_UNLOCKED");
}

// ---- Panels

void garage::race() {
    const engine::Settings& prefs = engine::Prefs();
    // The effects need both keys, and a scene without the order manager just skips them.
    if (prefs.HasKey("RCONF_DEMOLITION_LOCKED") && prefs.HasKey("DEMOLITION_UNLOCK_1ST_TIME")) {
        if (GameModeOrderManager* order = GameModeOrderManager::Instance.get()) {
            order->GM_start_effects();
        }
    }
    PlayOnce(sound_plop);
    SetActive(locationPanel, true);
    SetActive(raceButton, false);
    // This is a text component, so its game object has to be hidden, after a null check.
    if (engine::ui::Text* number = carNumber.get()) {
        number->gameObject().SetActive(false);
    }
    SetActive(dechaTopCars, false);
    SetActive(backbuttonCars, false);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInLocation();
    }
}

// Closes the panel only; the chooser items hidden by race() are brought back by RestoreCarChooser.
void garage::backFromLocation() {
    PlayOnce(sound_plop);
    SetActive(locationPanel, false);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInMotoChoose();
    }
}

void garage::RestoreCarChooser() {
    if (engine::ui::Text* number = carNumber.get()) {
        number->gameObject().SetActive(true);
    }
    SetActive(dechaTopCars, true);
    SetActive(backbuttonCars, true);
    // race() also hid the race button. It is not simply switched on here, since what to show
    // depends on the selected vehicle.
    ShowOwnedOrLock(selectedMoto);
}

// Unlike backFromLocation, it plays no sound and does not tell the back key.
void garage::back() {
    SetActive(locationPanel, false);
}

void garage::backFromSteering() {
    PlayOnce(sound_plop);
    SetActive(locationPanel, true);
    SetActive(steeringPanel, false);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInLocation();
    }
}

// Declines the offer opened by City_Level. That path returned before scheduling a load, so a mode
// can still be chosen.
void garage::backFromVideoPanel() {
    PlayOnce(sound_plop);
    SetActive(locationPanel, true);
    SetActive(videoAdsPanel, false);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInLocation();
    }
    AnalyticsExtra::Log("unlock_farm_dismissed");
}

// ---- Launches

void garage::FirstTapEvent(const char* event) {
    engine::Settings& prefs = engine::Prefs();
    // Storing the marker makes this a one-time event: the first mode tapped is logged and later
    // taps are not.
    if (NoProgress(prefs) && !prefs.HasKey("City_Unlocked") && !prefs.HasKey("FirstGameModeTap")) {
        prefs.SetString("FirstGameModeTap", "figamota");
        AnalyticsExtra::Log(event);
    }
}

void garage::ScheduleLoad(const char* loader, const char* scene) {
    // Set before the delay starts, so a second tap during the wait cannot schedule another load.
    loadPending = true;
    pendingScene = scene;
    // The loader is found by name, so renaming a loader method means changing the strings passed
    // here.
    Invoke(loader, kLoadDelaySeconds);
}

void garage::Race_Level() {
    if (loadPending) {
        return; // one launch per visit
    }
    PlayOnce(sound_plop);
    SetActive(steeringPanel, false);
    ShowInterstitial_Menu_Race();
    // Race and demolition load the same scene; the mode key stored by StoreModeKey is what
    // differs.
    ScheduleLoad("LoadScene_Desert", "Desert");
    FirstTapEvent("gamemode_race_firstmode");
}

void garage::Demolishion_Level() {
    if (loadPending) {
        return;
    }
    // Refusing before ScheduleLoad leaves loadPending false, so another mode can still be
    // launched.
    if (DemolitionLocked()) {
        if (GameModeOrderManager* order = GameModeOrderManager::Instance.get()) {
            order->GM_Show_Locked_Dialog();
        }
        PlayOnce(sound_accessdenied);
        return;
    }
    PlayOnce(sound_plop);
    SetActive(steeringPanel, false);
    ShowInterstitial_Menu_Demolition();
    ScheduleLoad("LoadScene_Desert", "Desert");
    FirstTapEvent("gamemode_demolition_firstmode");
}

void garage::City_Level() {
    if (loadPending) {
        return;
    }
    // Comes before the offer, so the tap counts even if the panel opens and nothing loads.
    FirstTapEvent("gamemode_farm_firstmode");
    engine::Settings& prefs = engine::Prefs();
    const char* detail = nullptr;
    if (prefs.HasKey("City_Unlocked")) {
        SetActive(steeringPanel, false);
        if (!firstTimeVideoAd) {
            ShowInterstitial_Menu_Farm();
        }
        detail = "gamemode_farm_firstmode_unlocked";
    } else {
        detail = "gamemode_farm_firstmode_afteroffer";
        // The offer needs both flags false and a rewarded ad ready. If only the ad is lacking, the
        // farm loads anyway and the detail becomes the noRV event.
        if (!splashAdsShown && !firstsessionOfferAd) {
            if (LevelPlayAds::IsRewardedAvailable()) {
                SetActive(videoAdsPanel, true);
                SetActive(locationPanel, false);
                if (returnButton* backKey = BackKey()) {
                    backKey->ImInVideoAds();
                }
                PlayOnce(sound_plop);
                AnalyticsExtra::Log("panel_unlock_farm");
                // Leaves without scheduling a load or logging the detail event; the player has yet
                // to answer the offer.
                return;
            }
            detail = "gamemode_farm_firstmode_noRV";
        }
        SetActive(steeringPanel, false);
        ShowInterstitial_Menu_Farm();
    }
    ScheduleLoad("LoadScene_MainMap", "A_MainMap");
    if (NoProgress(prefs) && !prefs.HasKey("Tutorial_Done") &&
        !prefs.HasKey("FirstGameModeTap_FarmDetails")) {
        prefs.SetString("FirstGameModeTap_FarmDetails", "figamotafade");
        AnalyticsExtra::Log(detail);
    }
}

// ---- Mode keys

void garage::StoreModeKey(const char* key, const char* value, const char* event) {
    engine::Settings& prefs = engine::Prefs();
    for (const char* other : kModeKeys) {
        // The string_view compares text, not pointers. For "Race_Gameplay" the other two keys are
        // deleted and then the race key is written.
        if (std::string_view(other) != key) {
            prefs.DeleteKey(other);
        }
    }
    prefs.SetString(key, value);
    AnalyticsExtra::Log(event);
}

void garage::Race_Gameplay() {
    StoreModeKey("Race_Gameplay", "ra", "gamemode_race");
}

void garage::Demolishion_Gameplay() {
    // The previously stored mode stays in place; Demolishion_Level gives the sound and dialog.
    if (DemolitionLocked()) {
        return;
    }
    StoreModeKey("Demolishion_Gameplay", "dm", "gamemode_demolition");
}

void garage::City_Gameplay() {
    StoreModeKey("City_Gameplay", "ci", "gamemode_farm");
}

// ---- Interstitials

void garage::ShowMenuInterstitial(const char* placement) {
    // Either flag suppresses the ad only; the callers go on to schedule the load.
    if (dontShowAd || isDailyRewardAdShown) {
        return;
    }
    hub_ads::TryInterstitial(placement);
}

void garage::ShowInterstitial_Menu_Race() {
    ShowMenuInterstitial(kPlacementMenuRace);
}

void garage::ShowInterstitial_Menu_Demolition() {
    ShowMenuInterstitial(kPlacementMenuDemolition);
}

void garage::ShowInterstitial_Menu_Farm() {
    ShowMenuInterstitial(kPlacementMenuFarm);
}

// ---- Loaders

void garage::LoadScene_Desert() {
    // Hint and loading screen are set before the load is requested, so that they cover the wait.
    if (RandomHint* hints = RandomHint::Instance.get()) {
        hints->DisplayRandomHint();
    }
    SetActive(loading, true);
    engine::SceneManager::LoadScene("Desert");
}

// Called by name from ScheduleLoad in City_Level.
void garage::LoadScene_MainMap() {
    if (RandomHint* hints = RandomHint::Instance.get()) {
        hints->DisplayRandomHint();
    }
    SetActive(loading, true);
    engine::SceneManager::LoadScene("A_MainMap");
}
