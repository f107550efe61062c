#pragma once
// The hub of the farm map ("A_MainMap"). It starts and ends a farm session,
// pauses and resumes it, opens and closes the map's panels and declares each
// to the back key, plays the map's one-shot sounds and offers one named
// operation per farm analytics event. Its operations are spread over one
// file per concern:
//   mapManager.cpp          creation, the start sequence, pause, restart,
//                           back to the menu, the panels, the nitro button
//   mapManagerSounds.cpp    the one-shot sounds and the music zones
//   mapManagerEvents.cpp    the session parameters and the analytics events
//   mapManagerMarkets.cpp   the currencies, the two markets and the badges
// Every reference is checked before use: a scene without a panel simply
// skips what concerns it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/Rigidbody.h"
#include "garage/weather/WeatherHubs.h"
#include "navigation/BackKeyHubs.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "services/RewardHubs.h"
#include "vehicles/FarmMachineHubs.h"
#include "vehicles/VehicleHubs.h"

class returnButton;

class mapManager : public engine::Component,
                   public FarmRewardHub,
                   public FarmBackKeyHub,
                   public FarmNitroNotices,
                   public FarmMapHub,
                   public LevelThunderSound {
public:
    static constexpr const char* kTypeName = "mapManager";
    static void Describe(engine::Fields<mapManager>& f);

    static constexpr int kTargetFrameRate = 60;
    static constexpr float kFarDistanceHigh = 400;
    static constexpr float kFarDistanceLow = 230;
    static constexpr float kRestartDelay = 0.25f;
    static constexpr float kDimmedNitroAlpha = 0.3f;
    static constexpr const char* kMenuScene = "Garage";
    static constexpr const char* kCityUnlockedKey = "City_Unlocked";
    static constexpr const char* kCityUnlockedValue = "ciun";
    static constexpr const char* kPlacementRemoveBanner = "Rewarded_RemoveBannerAds_Farm";
    // The defaults of the remote ad pacing of the map.
    static constexpr int kAdsBetweenMapExit = 4;
    static constexpr int kAdsBetweenMarketExit = 2;
    static constexpr int kAdsBetweenMarketOilExit = 2;
    static constexpr int kAdsBetweenTrainExit = 3;

    // Markets and badges.
    static constexpr std::int32_t kYoungFarmerFrom = 2000;
    static constexpr std::int32_t kYoungFarmerTo = 10000;
    static constexpr std::int32_t kMasterFarmerAbove = 100000;
    static constexpr std::int32_t kOilTraderFrom = 50;
    static constexpr std::int32_t kOilTraderTo = 200;
    static constexpr std::int32_t kOilMagnateAbove = 1000;
    static constexpr std::int32_t kBustedReward = 100;
    static constexpr std::int32_t kTrainOilReward = 20;
    // A vehicle held at a market slows with this drag (per second) besides
    // its brake: one driven in at full speed stops within about ten metres.
    static constexpr float kMarketHoldDrag = 2;

    static inline engine::Ref<mapManager> Instance;

    // ---- HUD and panels
    engine::ObjectRef button_wheelie_text;
    engine::ObjectRef button_handbrake_map;
    engine::ObjectRef buttonsArrowsMap;
    engine::ObjectRef loadingScreenMap;
    engine::ObjectRef pausePanel;
    engine::ObjectRef gameGUI;
    engine::ObjectRef selectCarPanel;
    engine::ObjectRef selectPetPanel;
    engine::ObjectRef pause_farmscore_txt;
    engine::ObjectRef pause_eggscore_txt;
    engine::ObjectRef pause_oilscore_txt;
    engine::ObjectRef musicObject;
    engine::ObjectRef musicBamaCountry;
    engine::ObjectRef musicAsia;
    engine::Ref<engine::Camera> cameraMap;
    engine::ObjectRef city_lights;
    engine::ObjectRef city_lights2;
    engine::ObjectRef Campfire;
    engine::ObjectRef Campfire2;
    engine::ObjectRef CemeteryMist;
    engine::ObjectRef arrowsObj;
    engine::ObjectRef pick_PrzyczepaParticle;
    engine::ObjectRef boxCol_pickprzyczepa;
    engine::ObjectRef crosspromo_default;
    engine::ObjectRef crosspromo_drcu2;
    engine::ObjectRef crosspromo_downloader;
    engine::ObjectRef trampolines_obj;

    // ---- Markets
    engine::ObjectRef skupPanel;
    engine::ObjectRef skupPanel_oil;
    engine::ObjectRef wheat_score_txt;
    engine::ObjectRef corn_score_txt;
    engine::ObjectRef hay_score_txt;
    engine::ObjectRef rice_score_txt;
    engine::ObjectRef farmscore_txt;
    engine::ObjectRef oil_score_txt;
    engine::ObjectRef oilscoreGlobal_txt;
    engine::ObjectRef sell_wheat_button;
    engine::ObjectRef sell_corn_button;
    engine::ObjectRef sell_hay_button;
    engine::ObjectRef sell_rice_button;
    engine::ObjectRef sell_oil_button;
    std::string sell_on;
    std::string sell_off;
    std::string sell_oil_on;
    std::string sell_oil_off;
    engine::ObjectRef _childDestroyer_Wheat;
    engine::ObjectRef _childDestroyer_Corn;
    engine::ObjectRef _childDestroyer_Hay;
    engine::ObjectRef _childDestroyer_Rice;
    engine::ObjectRef auraOil;
    engine::ObjectRef OilArrows;

    // ---- Oil and egg jobs (mapManagerJobs.cpp)
    engine::ObjectRef TimerOil;
    engine::ObjectRef auraEgg;
    engine::ObjectRef eggsArrows;
    engine::ObjectRef TimerEggs;
    std::vector<engine::ObjectRef> eggs;

    // ---- Sounds
    engine::Ref<engine::AudioSource> audioSmap;
    engine::AudioClip sound_plopMap;
    engine::AudioClip sound_unpause;
    engine::AudioClip sound_warning;
    engine::AudioClip sound_thunder;
    engine::AudioClip sound_kogut;
    engine::AudioClip sound_pickbuddy;
    engine::AudioClip sound_egg;
    engine::AudioClip sound_happysell;
    engine::AudioClip sound_oilbarrels;
    engine::AudioClip sound_firering;
    engine::AudioClip sound_trampoline;
    engine::AudioClip sound_accessdenied;
    engine::AudioClip sound_gift_notready;
    engine::AudioClip sound_gift_collected;
    engine::AudioClip sound_gift_ready;
    engine::AudioClip sound_challenge_confirm;
    engine::AudioClip sound_challenge_error;
    engine::AudioClip sound_challenge_typing;
    engine::AudioClip sound_shiny;

    // ---- Session
    bool isPetPanel = false;
    bool an_started = false;
    double an_sessionStart = 0;
    std::int32_t an_kgStart = 0;
    std::int32_t an_eggStart = 0;
    std::int32_t an_oilStart = 0;
    std::int32_t farmScore = 0;
    std::int32_t oilScore_prefs = 0;
    std::int32_t oilScoreTrain_prefs = 0;
    std::int32_t eggScoreFirebase = 0;

    // The remote ad pacing read at start, as read and as the 32-bit limits.
    std::int64_t ads_count_between_map_exit = kAdsBetweenMapExit;
    std::int32_t Int_ads_count_between_map_exit = kAdsBetweenMapExit;
    std::int64_t ads_between_market_exit = kAdsBetweenMarketExit;
    std::int32_t Int_ads_between_market_exit = kAdsBetweenMarketExit;
    std::int64_t ads_between_marketoil_exit = kAdsBetweenMarketOilExit;
    std::int32_t Int_ads_between_marketoil_exit = kAdsBetweenMarketOilExit;
    std::int64_t ads_between_train_exit = kAdsBetweenTrainExit;
    std::int32_t Int_ads_between_train_exit = kAdsBetweenTrainExit;

    void Awake() override;
    void Start() override;

    // ---- Session
    void pauseMap() override;
    void unpauseMap() override;
    void unpauseMap_carselector();
    void exit_carselector();
    void restartMap();
    void garageMap();
    void LoadScene_SameScene();
    void Open_CarSelect_Panel();
    void Exit_CarSelect_Panel();
    void Open_PetSelectMenu_Panel();
    void Open_PetSelect_Panel();
    void Exit_PetSelect_Panel();
    void Exit_Dialog(engine::GameObject* dialog);
    void NOS_Checker();
    void WheelieEnabledMap() override;
    void WheelieDisabledMap() override;
    void Arrows_off();
    void TurnOn_PickPrzyczepa();
    void TurnOff_PickPrzyczepa();
    void Check_RCONF_settings_map();
    void Show_Admob_Banner();
    void Hide_Admob_Banner() override;
    void ShowInterstitial_ExitMap() override {}

    // ---- Reward router
    void Watch_Video_PetOffer_Completed() override;
    void Watch_Video_EggOffer_Completed() override;
    void Open_RemoveBannerAds_Panel() override;
    void Exit_RemoveBannerAds_Panel() override;
    // The remove-banner panel's buttons: watch the video, or close it for
    // the rest of the process.
    void ShowRewardedAd_RemoveBannerAds_Button();
    void Exit_RemoveBannerAds_Panel_Dismissed();

    // ---- Sounds and music
    void AudioMap_Plop() override;
    void AudioMap_Warning();
    void Audio_Thunder() override;
    void Audio_Kogut();
    void Audio_PickBuddy();
    void Audio_Egg();
    void Audio_Unlocked();
    void Audio_OilBarrels();
    void Audio_Firering();
    void Audio_Trampoline();
    void Car_Locked();
    void Gift_PlayOpenSound();
    void Gift_PlayAccessDeniedSound();
    void Gift_PlayCollectSound();
    void Gift_PlayRewardReadySound();
    void Audio_Challenge_Confirm();
    void Audio_Challenge_Error();
    void Audio_Challenge_Typing();
    void Play_Asian_Music();
    void Play_Default_Music();

    // ---- Analytics
    // The session parameters: empty before the baseline was taken.
    sdk::AnalyticsParameters SessionParameters() const;
    void Firebase_Club();
    void Firebase_Skyscrapers();
    void Firebase_Police();
    void Firebase_Police2();
    void Firebase_Police3();
    void Firebase_BuildExplo();
    void Firebase_Granny();
    void Firebase_Wyskocznia_nmb(const std::string& nmb);
    void Firebase_Firering(const std::string& nmb);
    void Firebase_Trampoline(const std::string& nmb);
    void Firebase_Animallover();
    void Firebase_Train();
    void Firebase_Train_Off();
    void Firebase_Plane();
    void Firebase_PlaneCrash();
    void Firebase_ShipEnter();
    void Firebase_TrainOil_OilStation();
    void Firebase_TrainOil_EndStation();
    void Firebase_Attached_Przyczepa();
    void Firebase_Attached_Prasa();
    void Firebase_Attached_Cysterna();
    void Firebase_Attached_Plug();
    void Firebase_Drop_Backhoe() override;
    void Firebase_TrailerHelper();
    void Firebase_Trigger_CityEntrance();
    void Firebase_Trigger_StudFarm();
    void Firebase_Trigger_Cemetery();
    void Firebase_Asia_Seed();
    void Firebase_PetPanel_Trigger();
    // Pet n (1..7) bought with eggs, and activated.
    void Firebase_Pet_Eggs(int n);
    void Firebase_Pet_Activated(int n);
    void Firebase_Eggs_Collected();
    void Firebase_EggTimer_End();
    void Firebase_OilTimer_End();
    void Firebase_Anzu_Tag(const std::string& anzu_tag);

    // ---- Markets
    void Open_Skup_Panel();
    void Exit_Skup_Panel();
    void Button_Sell_Skup_Wheat();
    void Button_Sell_Skup_Corn();
    void Button_Sell_Skup_Hay();
    void Button_Sell_Skup_Rice();
    void Open_Skup_Oil_Panel();
    void Exit_Skup_Oil_Panel();
    void Button_Sell_Skup_Oil();
    void Count_FarmScore();
    void Count_OilScore();
    void Button_Sell_Controller();
    void Button_Sell_Controller_Oil();
    void Reward_For_Busted();
    void Gift_Reward_for_Gift(int farmScoreGift, int eggsScoreGift);
    void Train_OilScore();
    void SetFirebase_Egg_Score();

    // ---- Oil and egg jobs (mapManagerJobs.cpp)
    static void DescribeJobs(engine::Fields<mapManager>& f);
    void ActivateOil();
    void ActivateOilAura();
    void DeActivateOilAura();
    void DeActivateOilArrows();
    void TimerOilText();
    void ActivateEggs();
    void ActivateEggAura();
    void DeActivateEggAura();
    void TimerEggsText();

    static void ResetProcessState();

private:
    void Play(const engine::AudioClip& clip);
    void DeclareBackKey(void (returnButton::*setter)());
    void ReleaseVehicle();
    // A market holds the driven vehicle while its panel is open: its inputs
    // released and its brake on, so a vehicle driven in at speed with the
    // pedal held stops at the market; closing the panel lets the brake go.
    void HoldVehicleAtMarket(bool hold);
    void RestoreVolume();
    // The vehicle held at a market and its drag before.
    engine::Ref<engine::Rigidbody> heldBody_;
    float heldDrag_ = 0;
    // Logs an event without parameters when analytics is ready.
    static void Event(const std::string& name);
    // Adds `amount` to the stored farm total, shows and reports it.
    void AddToFarmScore(std::int32_t amount);
    // One crop sale; `load` is emptied.
    void SellCrop(std::int32_t& load, const engine::ObjectRef& text, const engine::ObjectRef& pile,
                  const char* event, void (*counterRule)());
};
