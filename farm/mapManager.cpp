/*
 * Runs the farm level's session. On waking it registers itself with the hubs, on start it applies
 * saved settings to the HUD, camera, sound and scene objects, and afterwards it answers calls for
 * pausing, panels, restarting and leaving. The panel methods share the banner, the HUD, the back
 * key's mode and, for pausing, the time scale and volume, so whatever an opening method changes
 * must be put back on the way out. Order matters where one method calls another, since the later
 * step wins.
 */
#include "farm/mapManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "farm/FarmUi.h"
#include "farm/oilScript.h"
#include "navigation/RandomHint.h"
#include "navigation/returnButton.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

using farm_ui::SetActive;
using farm_ui::SetText;

void mapManager::Describe(engine::Fields<mapManager>& f) {
    // The fields of the hub base and of the jobs are described by their own functions; the list
    // below adds the rest to the same table.
    FarmRewardHub::DescribeFields(f);
    DescribeJobs(f);
    f.Field("button_wheelie_text", &mapManager::button_wheelie_text)
        .Field("button_handbrake_map", &mapManager::button_handbrake_map)
        .Field("buttonsArrowsMap", &mapManager::buttonsArrowsMap)
        .Field("loadingScreenMap", &mapManager::loadingScreenMap)
        .Field("pausePanel", &mapManager::pausePanel)
        .Field("gameGUI", &mapManager::gameGUI)
        .Field("selectCarPanel", &mapManager::selectCarPanel)
        .Field("selectPetPanel", &mapManager::selectPetPanel)
        .Field("pause_farmscore_txt", &mapManager::pause_farmscore_txt)
        .Field("pause_eggscore_txt", &mapManager::pause_eggscore_txt)
        .Field("pause_oilscore_txt", &mapManager::pause_oilscore_txt)
        .Field("musicObject", &mapManager::musicObject)
        .Field("musicBamaCountry", &mapManager::musicBamaCountry)
        .Field("musicAsia", &mapManager::musicAsia)
        .Field("cameraMap", &mapManager::cameraMap)
        .Field("city_lights", &mapManager::city_lights)
        .Field("city_lights2", &mapManager::city_lights2)
        .Field("Campfire", &mapManager::Campfire)
        .Field("Campfire2", &mapManager::Campfire2)
        .Field("CemeteryMist", &mapManager::CemeteryMist)
        .Field("arrowsObj", &mapManager::arrowsObj)
        .Field("pick_PrzyczepaParticle", &mapManager::pick_PrzyczepaParticle)
        .Field("boxCol_pickprzyczepa", &mapManager::boxCol_pickprzyczepa)
        .Field("crosspromo_default", &mapManager::crosspromo_default)
        .Field("crosspromo_drcu2", &mapManager::crosspromo_drcu2)
        .Field("crosspromo_downloader", &mapManager::crosspromo_downloader)
        .Field("trampolines_obj", &mapManager::trampolines_obj)
        .Field("skupPanel", &mapManager::skupPanel)
        .Field("skupPanel_oil", &mapManager::skupPanel_oil)
        .Field("wheat_score_txt", &mapManager::wheat_score_txt)
        .Field("corn_score_txt", &mapManager::corn_score_txt)
        .Field("hay_score_txt", &mapManager::hay_score_txt)
        .Field("rice_score_txt", &mapManager::rice_score_txt)
        .Field("farmscore_txt", &mapManager::farmscore_txt)
        .Field("oil_score_txt", &mapManager::oil_score_txt)
        .Field("oilscoreGlobal_txt", &mapManager::oilscoreGlobal_txt)
        .Field("sell_wheat_button", &mapManager::sell_wheat_button)
        .Field("sell_corn_button", &mapManager::sell_corn_button)
        .Field("sell_hay_button", &mapManager::sell_hay_button)
        .Field("sell_rice_button", &mapManager::sell_rice_button)
        .Field("sell_oil_button", &mapManager::sell_oil_button)
        .Field("sell_on", &mapManager::sell_on)
        .Field("sell_off", &mapManager::sell_off)
        .Field("sell_oil_on", &mapManager::sell_oil_on)
        .Field("sell_oil_off", &mapManager::sell_oil_off)
        .Field("_childDestroyer_Wheat", &mapManager::_childDestroyer_Wheat)
        .Field("_childDestroyer_Corn", &mapManager::_childDestroyer_Corn)
        .Field("_childDestroyer_Hay", &mapManager::_childDestroyer_Hay)
        .Field("_childDestroyer_Rice", &mapManager::_childDestroyer_Rice)
        .Field("auraOil", &mapManager::auraOil)
        .Field("OilArrows", &mapManager::OilArrows)
        .Field("sound_plopMap", &mapManager::sound_plopMap)
        .Field("sound_unpause", &mapManager::sound_unpause)
        .Field("sound_warning", &mapManager::sound_warning)
        .Field("sound_thunder", &mapManager::sound_thunder)
        .Field("sound_kogut", &mapManager::sound_kogut)
        .Field("sound_pickbuddy", &mapManager::sound_pickbuddy)
        .Field("sound_egg", &mapManager::sound_egg)
        .Field("sound_happysell", &mapManager::sound_happysell)
        .Field("sound_oilbarrels", &mapManager::sound_oilbarrels)
        .Field("sound_firering", &mapManager::sound_firering)
        .Field("sound_trampoline", &mapManager::sound_trampoline)
        .Field("sound_accessdenied", &mapManager::sound_accessdenied)
        .Field("sound_gift_notready", &mapManager::sound_gift_notready)
        .Field("sound_gift_collected", &mapManager::sound_gift_collected)
        .Field("sound_gift_ready", &mapManager::sound_gift_ready)
        .Field("sound_challenge_confirm", &mapManager::sound_challenge_confirm)
        .Field("sound_challenge_error", &mapManager::sound_challenge_error)
        .Field("sound_challenge_typing", &mapManager::sound_challenge_typing)
        .Field("sound_shiny", &mapManager::sound_shiny);
    f.Method("pauseMap", &mapManager::pauseMap)
        .Method("unpauseMap", &mapManager::unpauseMap)
        .Method("unpauseMap_carselector", &mapManager::unpauseMap_carselector)
        .Method("exit_carselector", &mapManager::exit_carselector)
        .Method("restartMap", &mapManager::restartMap)
        .Method("garageMap", &mapManager::garageMap)
        .Method("LoadScene_SameScene", &mapManager::LoadScene_SameScene)
        .Method("Open_CarSelect_Panel", &mapManager::Open_CarSelect_Panel)
        .Method("Exit_CarSelect_Panel", &mapManager::Exit_CarSelect_Panel)
        .Method("Open_PetSelectMenu_Panel", &mapManager::Open_PetSelectMenu_Panel)
        .Method("Open_PetSelect_Panel", &mapManager::Open_PetSelect_Panel)
        .Method("Exit_PetSelect_Panel", &mapManager::Exit_PetSelect_Panel)
        .Method("NOS_Checker", &mapManager::NOS_Checker)
        .Method("WheelieEnabledMap", &mapManager::WheelieEnabledMap)
        .Method("WheelieDisabledMap", &mapManager::WheelieDisabledMap)
        .Method("Arrows_off", &mapManager::Arrows_off)
        .Method("TurnOn_PickPrzyczepa", &mapManager::TurnOn_PickPrzyczepa)
        .Method("TurnOff_PickPrzyczepa", &mapManager::TurnOff_PickPrzyczepa)
        .Method("Show_Admob_Banner", &mapManager::Show_Admob_Banner)
        .Method("Hide_Admob_Banner", &mapManager::Hide_Admob_Banner)
        .Method("Open_RemoveBannerAds_Panel", &mapManager::Open_RemoveBannerAds_Panel)
        .Method("Exit_RemoveBannerAds_Panel", &mapManager::Exit_RemoveBannerAds_Panel)
        .Method("ShowRewardedAd_RemoveBannerAds_Button",
                &mapManager::ShowRewardedAd_RemoveBannerAds_Button)
        .Method("Exit_RemoveBannerAds_Panel_Dismissed",
                &mapManager::Exit_RemoveBannerAds_Panel_Dismissed)
        .Method("Play_Asian_Music", &mapManager::Play_Asian_Music)
        .Method("Play_Default_Music", &mapManager::Play_Default_Music)
        .Method("Open_Skup_Panel", &mapManager::Open_Skup_Panel)
        .Method("Exit_Skup_Panel", &mapManager::Exit_Skup_Panel)
        .Method("Button_Sell_Skup_Wheat", &mapManager::Button_Sell_Skup_Wheat)
        .Method("Button_Sell_Skup_Corn", &mapManager::Button_Sell_Skup_Corn)
        .Method("Button_Sell_Skup_Hay", &mapManager::Button_Sell_Skup_Hay)
        .Method("Button_Sell_Skup_Rice", &mapManager::Button_Sell_Skup_Rice)
        .Method("Open_Skup_Oil_Panel", &mapManager::Open_Skup_Oil_Panel)
        .Method("Exit_Skup_Oil_Panel", &mapManager::Exit_Skup_Oil_Panel)
        .Method("Button_Sell_Skup_Oil", &mapManager::Button_Sell_Skup_Oil)
        .Method("Count_FarmScore", &mapManager::Count_FarmScore)
        .Method("Count_OilScore", &mapManager::Count_OilScore)
        .Method("Reward_For_Busted", &mapManager::Reward_For_Busted)
        .Method("Train_OilScore", &mapManager::Train_OilScore)
        .Method("SetFirebase_Egg_Score", &mapManager::SetFirebase_Egg_Score)
        .Method("AudioMap_Plop", &mapManager::AudioMap_Plop)
        .Method("AudioMap_Warning", &mapManager::AudioMap_Warning)
        .Method("Audio_PickBuddy", &mapManager::Audio_PickBuddy)
        .Method("Car_Locked", &mapManager::Car_Locked);
}

void mapManager::ResetProcessState() {
    dismissed_popup_city = false;
}

// The same object is published under several interfaces, so that users of a hub need only that
// interface and not this class. A later instance that wakes replaces the earlier one in all of
// them.
void mapManager::Awake() {
    Instance = this;
    RewardHubs::farm = engine::Ref<FarmRewardHub>(this);
    BackKeyHubs::farm = engine::Ref<FarmBackKeyHub>(this);
    VehicleHubs::farm = engine::Ref<FarmNitroNotices>(this);
    FarmMachineHubs::map = engine::Ref<FarmMapHub>(this);
    WeatherHubs::farm = engine::Ref<LevelThunderSound>(this);
}

// Takes the mode as a member pointer, which keeps the null check in one place: without a
// returnButton instance the request is dropped.
void mapManager::DeclareBackKey(void (returnButton::*setter)()) {
    if (returnButton* backKey = returnButton::Instance.get()) {
        (backKey->*setter)();
    }
}

void mapManager::ReleaseVehicle() {
    if (VehicleControl* v = VehicleControl::Instance.get()) {
        v->StopPointEventsWhenCrash();
    }
}

void mapManager::HoldVehicleAtMarket(bool hold) {
    const VehicleCamera* driving = VehicleCamera::Instance.get();
    // The vehicle held by the driving camera is preferred; VehicleControl::Instance serves when
    // there is no camera or its carScript is no longer alive.
    VehicleControl* v = driving != nullptr && driving->carScript.alive()
                            ? driving->carScript.get()
                            : VehicleControl::Instance.get();
    if (v == nullptr) {
        return;
    }
    if (hold) {
        v->StopPointEventsWhenCrash();
    }
    v->brake = hold;
    // The body held before gets its own drag back before another is taken. Without this order, a
    // second hold on the same body would save kMarketHoldDrag as its normal drag, and releasing it
    // would leave the vehicle slowed. With a drag of 0.1, two holds in a row restore 0.1 first and
    // then save 0.1 again.
    if (engine::Rigidbody* held = heldBody_.get()) {
        held->SetDrag(heldDrag_);
        heldBody_.reset();
    }
    // With hold false this step is skipped, and the restore above together with the cleared brake
    // is the whole release.
    if (engine::Rigidbody* body = v->body(); hold && body != nullptr) {
        heldBody_ = body;
        heldDrag_ = body->drag();
        body->SetDrag(kMarketHoldDrag);
    }
}

// Undoes the muting done by pauseMap. A player without a saved volume gets full volume, because
// leaving the listener as it is would keep it at 0.
void mapManager::RestoreVolume() {
    engine::Settings& prefs = engine::Prefs();
    engine::AudioListener::SetVolume(prefs.HasKey("volume") ? prefs.GetFloat("volume", 1) : 1.0f);
}

void mapManager::Start() {
    engine::Settings& prefs = engine::Prefs();
    // 1. The session baseline.
    an_sessionStart = engine::Engine::Current().time().realTime;
    // These keep the saved totals as they stood on entry, while farmScore counts from 0.
    an_kgStart = prefs.GetInt("SaveFarmScore", 0);
    an_eggStart = prefs.GetInt("SaveEggScore", 0);
    an_oilStart = prefs.GetInt("SaveOilScore", 0);
    farmScore = 0;
    an_started = true;
    // 2.
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    // Start does not rely on the scale it inherits: pauseMap sets it to 0, and garageMap loads the
    // menu without setting it back.
    engine::Time::SetTimeScale(1);
    // 3. A player who has not finished the tutorial sees no banner at start.
    if (prefs.HasKey("Tutorial_Done")) {
        Show_Admob_Banner();
    }
    // 5. 6.
    audioSmap = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    DeclareBackKey(&returnButton::ImInGamePlay);
    // 7. The HUD.
    if (prefs.HasKey("UnlockedWheelie")) {
        SetActive(button_wheelie_text, true);
    }
    if (prefs.HasKey("UnlockedHandbrake")) {
        SetActive(button_handbrake_map, true);
    }
    // Comes after the unlock test so that it can overrule it: with UnlockedWheelie saved and car 3
    // selected, the button is switched on above and off again here. NOS_Checker uses the same four
    // numbers, so a change to one list belongs in both.
    const int car = prefs.GetInt("selectedCar", 0);
    if (car == 1 || car == 3 || car == 4 || car == 8) {
        SetActive(button_wheelie_text, false);
    }
    // Only hides: without the key the arrow buttons stay as the scene has them.
    if (prefs.HasKey("Steer_Tilt")) {
        SetActive(buttonsArrowsMap, false);
    }
    // 8. Entering the farm unlocks the farm mode for the menu.
    if (!prefs.HasKey(kCityUnlockedKey)) {
        prefs.SetString(kCityUnlockedKey, kCityUnlockedValue);
    }
    // 9. 10.
    if (prefs.HasKey("volume")) {
        engine::AudioListener::SetVolume(prefs.GetFloat("volume", 1));
    }
    if (prefs.HasKey("MusicOff")) {
        SetActive(musicObject, false);
    }
    // 11. 12. Quality and weather.
    const bool nightOrRain = prefs.HasKey("Weather_Night") || prefs.HasKey("Weather_Rain");
    // High quality sets the longer view distance and, at night or in rain, adds the city lights;
    // otherwise only the shorter distance is set. The campfires and the mist further down depend
    // on the weather alone, whatever the quality.
    if (prefs.HasKey("Hi_Quality")) {
        if (engine::Camera* cam = cameraMap.get()) {
            cam->farClipPlane = kFarDistanceHigh;
        }
        if (nightOrRain) {
            SetActive(city_lights, true);
            SetActive(city_lights2, true);
        }
    } else if (engine::Camera* cam = cameraMap.get()) {
        cam->farClipPlane = kFarDistanceLow;
    }
    if (nightOrRain) {
        SetActive(Campfire, true);
        SetActive(Campfire2, true);
        SetActive(CemeteryMist, true);
    }
    // 13.
    if (!prefs.HasKey("Arrows_Done")) {
        SetActive(arrowsObj, true);
    }
    // 15.
    Check_RCONF_settings_map();
}

namespace {

// A decimal mirror, or `fallback` when absent or not a number.
std::int64_t ReadDecimal(const char* key, std::int64_t fallback) {
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey(key)) {
        return fallback;
    }
    // The setting may be stored as an integer or as text. An integer is returned directly; other
    // types go through the text parse below. The key test above ensures there is an entry to look
    // at.
    const auto value = prefs.Get(key);
    if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        return *i;
    }
    const std::string text = prefs.GetString(key, "");
    try {
        std::size_t used = 0;
        // stoll stops at the first character that does not belong to the number, and throws when
        // it finds no number or one out of range. Comparing the characters used with the length
        // rejects a partial match: "12a" uses 2 of 3 and falls through to the warning, while "12"
        // uses 2 of 2 and is returned.
        const long long parsed = std::stoll(text, &used);
        if (used == text.size()) {
            return parsed;
        }
    } catch (const std::exception&) {
    }
    // Rejected text and caught exceptions both end here, so a malformed setting costs a warning
    // and the level still starts with the fallback.
    engine::Log::Warning(std::string("mapManager: ") + key + " is not a whole number; " +
                         std::to_string(fallback) + " applies");
    return fallback;
}

// Limits the value instead of letting it wrap: 3000000000 becomes 2147483647, where a plain cast
// would give -1294967296.
std::int32_t To32(std::int64_t v) {
    if (v > INT32_MAX) {
        return INT32_MAX;
    }
    if (v < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(v);
}

} // namespace

void mapManager::Check_RCONF_settings_map() {
    engine::Settings& prefs = engine::Prefs();
    // One key decides both sides, so crosspromo_default is never switched on together with the
    // other two objects.
    const bool drcu2 = prefs.HasKey("RCONF_CROSSPROMO_DRCU2");
    SetActive(crosspromo_default, !drcu2);
    SetActive(crosspromo_drcu2, drcu2);
    SetActive(crosspromo_downloader, drcu2);
    SetActive(trampolines_obj, prefs.HasKey("RCONF_TRAMPOLINES"));
    // Each count is kept twice, as read in 64 bits and limited to 32 bits. The second is derived
    // from the first, so both have to be assigned together and in this order.
    ads_count_between_map_exit = ReadDecimal("RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", kAdsBetweenMapExit);
    Int_ads_count_between_map_exit = To32(ads_count_between_map_exit);
    ads_between_market_exit = ReadDecimal("RCONF_ADS_BETWEEN_MARKET_EXIT", kAdsBetweenMarketExit);
    Int_ads_between_market_exit = To32(ads_between_market_exit);
    ads_between_marketoil_exit =
        ReadDecimal("RCONF_ADS_BETWEEN_MARKETOIL_EXIT", kAdsBetweenMarketOilExit);
    Int_ads_between_marketoil_exit = To32(ads_between_marketoil_exit);
    ads_between_train_exit = ReadDecimal("RCONF_ADS_BETWEEN_TRAIN_EXIT", kAdsBetweenTrainExit);
    Int_ads_between_train_exit = To32(ads_between_train_exit);
}

// This and Hide_Admob_Banner give the static ad calls member names, which Describe registers and
// garageMap passes to CancelInvoke.
void mapManager::Show_Admob_Banner() {
    LevelPlayAds::ShowBanner();
}

void mapManager::Hide_Admob_Banner() {
    LevelPlayAds::HideBanner();
}

// ---- Pause, restart, menu

void mapManager::pauseMap() {
    Event("farm_pause");
    SetActive(pausePanel, true);
    SetActive(gameGUI, false);
    engine::Settings& prefs = engine::Prefs();
    // The panel shows the saved totals, not the session's farmScore. A missing key reads as 0, and
    // the farm score alone carries a unit: 250 appears as "250 KG".
    SetText(pause_farmscore_txt, std::to_string(prefs.GetInt("SaveFarmScore", 0)) + " KG");
    SetText(pause_eggscore_txt, std::to_string(prefs.GetInt("SaveEggScore", 0)));
    SetText(pause_oilscore_txt, std::to_string(prefs.GetInt("SaveOilScore", 0)));
    ReleaseVehicle();
    engine::Time::SetTimeScale(0);
    // Mutes the listener without touching the saved volume, which is what lets RestoreVolume bring
    // the player's own level back.
    engine::AudioListener::SetVolume(0);
    Hide_Admob_Banner();
    // A second back press resumes instead of pausing again.
    DeclareBackKey(&returnButton::ImInPaused);
}

void mapManager::unpauseMap() {
    Show_Admob_Banner();
    SetActive(pausePanel, false);
    SetActive(gameGUI, true);
    engine::Time::SetTimeScale(1);
    // Has to come before the sound below, which would otherwise start while the listener is still
    // at the 0 set by pauseMap.
    RestoreVolume();
    Play(sound_unpause);
    Event("farm_unpause");
    DeclareBackKey(&returnButton::ImInGamePlay);
}

// Differs from unpauseMap in leaving the HUD as it is and logging no event. Showing the HUD again
// is left to exit_carselector.
void mapManager::unpauseMap_carselector() {
    Show_Admob_Banner();
    SetActive(pausePanel, false);
    engine::Time::SetTimeScale(1);
    RestoreVolume();
    Play(sound_plopMap);
    DeclareBackKey(&returnButton::ImInGamePlay);
}

// Does only part of closing the selector: hiding the panel and resetting the back key are left to
// the caller, as Exit_CarSelect_Panel does around this call.
void mapManager::exit_carselector() {
    Show_Admob_Banner();
    SetActive(gameGUI, true);
    Play(sound_plopMap);
}

void mapManager::restartMap() {
    // Set before the delayed call is scheduled: after a pause the scale is 0, and a delay counted
    // in game time would not run out.
    engine::Time::SetTimeScale(1);
    RestoreVolume();
    // The method is given by name, and the same string is registered in Describe, so a rename has
    // to be made in both places.
    Invoke("LoadScene_SameScene", kRestartDelay);
    AnalyticsExtra::Log("farm_restart", [this]() -> std::optional<sdk::AnalyticsParameters> {
        return SessionParameters();
    });
}

void mapManager::LoadScene_SameScene() {
    if (RandomHint* hint = RandomHint::Instance.get()) {
        hint->DisplayRandomHint();
    }
    SetActive(loadingScreenMap, true);
    // Reloading by the active scene's name keeps this method free of any fixed level name.
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

void mapManager::garageMap() {
    if (RandomHint* hint = RandomHint::Instance.get()) {
        hint->DisplayRandomHint();
    }
    SetActive(loadingScreenMap, true);
    Hide_Admob_Banner();
    engine::SceneManager::LoadScene(kMenuScene);
    // Drops delayed banner calls still waiting on this object, so that none of them brings back
    // the banner hidden above.
    if (engine::Prefs().HasKey("RCONF_BANNER_FLASHER")) {
        CancelInvoke("Hide_Admob_Banner");
        CancelInvoke("Show_Admob_Banner");
    }
    AnalyticsExtra::Log("farm_backtomenu", [this]() -> std::optional<sdk::AnalyticsParameters> {
        return SessionParameters();
    });
}

// ---- Panels

void mapManager::Open_CarSelect_Panel() {
    // Neither the time scale nor the volume is changed for this panel, so closing it has no need
    // of unpauseMap.
    Hide_Admob_Banner();
    SetActive(selectCarPanel, true);
    SetActive(gameGUI, false);
    Play(sound_plopMap);
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        cam->Cam_Car_On();
    }
    DeclareBackKey(&returnButton::ImInCarSelect);
    Event("farm_carselector_panel");
}

void mapManager::Exit_CarSelect_Panel() {
    SetActive(selectCarPanel, false);
    Play(sound_plopMap);
    exit_carselector();
    DeclareBackKey(&returnButton::ImInGamePlay);
}

void mapManager::Open_PetSelectMenu_Panel() {
    // The flag is shared by both opening methods: whichever runs first wins, and the other does
    // nothing until Exit_PetSelect_Panel clears it.
    if (isPetPanel) {
        return;
    }
    // Ends the pause first, restoring time and volume. It also shows the banner and the HUD and
    // puts the back key into play mode, all of which the steps below reverse; called any later, it
    // would undo the panel's own settings.
    unpauseMap();
    SetActive(selectPetPanel, true);
    SetActive(gameGUI, false);
    Play(sound_plopMap);
    isPetPanel = true;
    Hide_Admob_Banner();
    ReleaseVehicle();
    DeclareBackKey(&returnButton::ImInPetSelect);
    Event("petPanel_menu");
}

void mapManager::Open_PetSelect_Panel() {
    if (isPetPanel) {
        return;
    }
    // This way in does not call unpauseMap, so the time scale and the volume stay as they are.
    Hide_Admob_Banner();
    SetActive(selectPetPanel, true);
    SetActive(gameGUI, false);
    Play(sound_plopMap);
    isPetPanel = true;
    DeclareBackKey(&returnButton::ImInPetSelect);
}

void mapManager::Exit_PetSelect_Panel() {
    // A close without a matching open must change nothing. Otherwise it would show the banner and
    // the HUD and set the back key to play mode even while the pause panel is up.
    if (!isPetPanel) {
        return;
    }
    isPetPanel = false;
    Show_Admob_Banner();
    SetActive(selectPetPanel, false);
    Play(sound_plopMap);
    SetActive(gameGUI, true);
    DeclareBackKey(&returnButton::ImInGamePlay);
}

// A null dialog is accepted, and the banner returns either way. The HUD and the back key are left
// alone, so a dialog that changes them has to restore them itself.
void mapManager::Exit_Dialog(engine::GameObject* dialog) {
    if (dialog != nullptr) {
        dialog->SetActive(false);
    }
    Show_Admob_Banner();
}

// ---- Nitro button, arrows, farmhand place

void mapManager::NOS_Checker() {
    engine::Settings& prefs = engine::Prefs();
    // While the unlock key is missing the button is not touched at all, neither shown nor hidden.
    if (!prefs.HasKey("UnlockedWheelie")) {
        return;
    }
    const int car = prefs.GetInt("selectedCar", 0);
    SetActive(button_wheelie_text, !(car == 1 || car == 3 || car == 4 || car == 8));
}

namespace {

// Changes the image's opacity only, so a dimmed button remains an active object. If the unlock
// key, the object or its Image is missing, the call has no effect.
void SetNitroAlpha(const engine::ObjectRef& button, float alpha) {
    if (!engine::Prefs().HasKey("UnlockedWheelie")) {
        return;
    }
    if (engine::GameObject* o = button.get()) {
        if (auto* image = o->GetComponent<engine::ui::Image>()) {
            image->SetAlpha(alpha);
        }
    }
}

} // namespace

void mapManager::WheelieEnabledMap() {
    SetNitroAlpha(button_wheelie_text, 1);
}

void mapManager::WheelieDisabledMap() {
    SetNitroAlpha(button_wheelie_text, kDimmedNitroAlpha);
}

void mapManager::Arrows_off() {
    SetActive(arrowsObj, false);
}

// The particle marker and the collider are switched as a pair, so the spot reacts only while it is
// marked. Disabling just the collider component leaves its object and anything else on it running.
void mapManager::TurnOn_PickPrzyczepa() {
    SetActive(pick_PrzyczepaParticle, true);
    if (engine::GameObject* o = boxCol_pickprzyczepa.get()) {
        if (auto* c = o->GetComponent<engine::Collider>()) {
            c->SetEnabled(true);
        }
    }
}

void mapManager::TurnOff_PickPrzyczepa() {
    SetActive(pick_PrzyczepaParticle, false);
    if (engine::GameObject* o = boxCol_pickprzyczepa.get()) {
        if (auto* c = o->GetComponent<engine::Collider>()) {
            c->SetEnabled(false);
        }
    }
}

// ---- Reward router: the farm's offers complete them in later farm work.

void mapManager::Watch_Video_PetOffer_Completed() {
    engine::Log::Info("mapManager: the pets offer was watched");
}

void mapManager::Watch_Video_EggOffer_Completed() {
    engine::Log::Info("mapManager: the eggs offer was watched");
}

void mapManager::Open_RemoveBannerAds_Panel() {
    Hide_Admob_Banner();
    SetActive(rembads_panel, true);
    AnalyticsExtra::Log("rembads_panel_farm");
}

// Only asks for the video. The panel stays open and the banner hidden until one of the two exit
// methods runs.
void mapManager::ShowRewardedAd_RemoveBannerAds_Button() {
    LevelPlayAds::ShowRewarded(kPlacementRemoveBanner);
}

void mapManager::Exit_RemoveBannerAds_Panel() {
    SetActive(rembads_panel, false);
    Show_Admob_Banner();
}

void mapManager::Exit_RemoveBannerAds_Panel_Dismissed() {
    // The call may come when the panel is already closed. Returning here keeps the flag, the
    // banner and the logged event to one dismissal per opening.
    if (!farm_ui::IsActive(rembads_panel)) {
        return;
    }
    SetActive(rembads_panel, false);
    // Set only on this path: closing through Exit_RemoveBannerAds_Panel does not count as a
    // dismissal.
    dismissed_popup_city = true;
    Show_Admob_Banner();
    AnalyticsExtra::Log("rembads_panel_dismissed_farm");
}
