/*
 * Decides from saved settings whether the farm button shows, and on a press saves the move to farm
 * mode and passes the scene change to the road hub. RTC_Check_For_Promo can run repeatedly and
 * sets the button either way. A press acts only while the button is visible, and the never-again
 * key it writes makes later checks hide the button.
 */
#include "road/RaceToCityManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "road/Manager.h"
#include "road/RoadUi.h"

void RaceToCityManager::Describe(engine::Fields<RaceToCityManager>& f) {
    f.Field("City_Promo_demo_button", &RaceToCityManager::City_Promo_demo_button);
    f.Method("RTC_Check_For_Promo", &RaceToCityManager::RTC_Check_For_Promo)
        .Method("Load_City_Level", &RaceToCityManager::Load_City_Level);
}

void RaceToCityManager::Awake() {
    Instance = this;
    if (!City_Promo_demo_button.alive()) {
        engine::Log::Error("RaceToCityManager: the scene sets no City_Promo_demo_button; the way "
                           "to the farm is never offered");
    }
}

void RaceToCityManager::OnDestroy() {
    // A newer instance's Awake may already have taken the handle; clearing it then would lose that
    // instance.
    if (Instance.get() == this) {
        Instance = {};
    }
}

void RaceToCityManager::RTC_Check_For_Promo() {
    const engine::Settings& prefs = engine::Prefs();
    // Only the presence of the keys counts, not their values: an enabled key holding "0" still
    // allows the offer.
    const bool offer = !prefs.HasKey(kTutorialDoneKey) && prefs.HasKey(kEnabledKey) &&
                       !prefs.HasKey(kNeverAgainKey);
    road_ui::SetActive(City_Promo_demo_button, offer);
}

void RaceToCityManager::Load_City_Level() {
    if (taken_ || !road_ui::IsActive(City_Promo_demo_button)) {
        return;
    }
    taken_ = true;
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString(kCityUnlockedKey, kCityUnlockedValue);
    prefs.SetString(kNeverAgainKey, kNeverAgainValue);
    prefs.SetString(kCityModeKey, kCityModeValue);
    prefs.DeleteKey(Manager::kDemolitionKey);
    prefs.DeleteKey(Manager::kRaceKey);
    if (Manager* hub = Manager::Instance.get()) {
        hub->RTC_start_loading_city();
    } else {
        engine::Log::Warning("RaceToCityManager: no road hub; the farm map loads at once");
        engine::SceneManager::LoadScene(Manager::kCityScene);
    }
}
