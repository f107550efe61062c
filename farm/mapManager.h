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
//   mapManagerAds.cpp       the banner and its flasher, the interstitials
//                           and their pacing, the rewarded offers, the
//                           billboard event, cross-promotion, quality test
//   mapManagerAirTime.cpp   the air-time timer and its record
//   mapManagerDialogs.cpp   the job dialogs and the finger hints
// Every reference is checked before use: a scene without a panel simply
// skips what concerns it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/Rigidbody.h"
#include "farm/FarmHubs.h"
#include "farm/FarmJobDialogs.h"
#include "farm/RideHubs.h"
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
                   public LevelThunderSound,
                   public FarmAirTime,
                   public FarmFingerHints,
                   public FarmJobDialogs,
                   public FarmTrainDialogs,
                   public FarmTrainExitAds {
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
    // Every pet is lent for this visit (the pets video offer).
    bool pets_unlocked_by_offer = false;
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

    // ---- Ads, offers and cross-promotion (mapManagerAds.cpp)
    // The fixed banner flasher: hidden after 60 s, then every 65 s; shown
    // after 65 s, then every 65 s (off 5 s in every 65 s).
    static constexpr float kFlasherHideFirst = 60;
    static constexpr float kFlasherPeriod = 65;
    static constexpr float kPetPopupDelay = 2;
    static constexpr float kWatchButtonDelay = 1;
    // The offers are shown while their dismissals in a row are at most this.
    static constexpr std::int32_t kPetsOfferMaxDismissals = 3;
    static constexpr std::int32_t kEggsOfferMaxDismissals = 4;
    static constexpr std::int32_t kEggsAmountDefault = 5;
    static constexpr int kPetCount = 7;
    static constexpr const char* kPlacementRestart = "Restart_Farm";
    static constexpr const char* kPlacementExitMap = "Farm_Exit_Map";
    static constexpr const char* kPlacementExitTrain = "Farm_Exit_Train";
    static constexpr const char* kPlacementExitMarket = "Farm_Exit_Market";
    static constexpr const char* kPlacementExitMarketOil = "Farm_Exit_Market_Oil";
    static constexpr const char* kPlacementRemoveBanner = "Rewarded_RemoveBannerAds_Farm";
    static constexpr const char* kPlacementPetsOffer = "Rewarded_Unlock_Trial_Pets";
    static constexpr const char* kPlacementEggsOffer = "Rewarded_Extra_Eggs";

    // The offers dismissed in this process.
    static inline bool pets_offer_dismissed = false;
    static inline bool eggs_offer_dismissed = false;

    // Exits counted since the last interstitial attempt.
    std::int32_t countAds_Map = 0;
    std::int32_t countAds_Map_Train = 0;
    std::int32_t countAds_Map_Skup = 0;
    std::int32_t countAds_Map_Skup_Oil = 0;
    // The custom flasher's times in seconds, as read and as used.
    std::int64_t banner_show_time = static_cast<std::int64_t>(kFlasherHideFirst);
    std::int32_t Int_banner_show_time = static_cast<std::int32_t>(kFlasherHideFirst);
    std::int64_t banner_hide_time = static_cast<std::int64_t>(kFlasherPeriod);
    std::int32_t Int_banner_hide_time = static_cast<std::int32_t>(kFlasherPeriod);
    // Billboards took the banner's place for the rest of the scene.
    bool anzuAdsVisible = false;
    std::int32_t activ_anzu_event_cooldown = 0;
    engine::ObjectRef pets_offer_RV_button;
    engine::ObjectRef eggs_offer_RV_button;
    engine::ObjectRef eggs_5_img;
    engine::ObjectRef eggs_10_img;
    engine::ObjectRef eggs_amount_txt;
    std::int64_t eggs_amount = kEggsAmountDefault;
    std::int32_t Int_eggs_amount = kEggsAmountDefault;
    // Ten eggs were just collected: closing the egg dialog leads to the eggs offer.
    bool collectedEggs = false;

    static void DescribeAds(engine::Fields<mapManager>& f);
    void Show_Admob_Banner();
    void Hide_Admob_Banner() override;
    void CheckBannerLoad();
    void StartBannerFlasher();
    void WaitBeforeAdLoad();
    void ShowInterstitial_Restart();
    void ShowInterstitial_Exit_Map();
    void ShowInterstitial_Exit_Train();
    void ShowInterstitial_Exit_Market();
    void ShowInterstitial_Exit_Market_Oil();
    void ShowInterstitial_ExitMap() override;
    void ShowInterstitial_ExitTrain() override;
    void ShowInterstitial_ExitSkup();
    void ShowInterstitial_ExitSkup_Oil();
    void Open_RemoveBannerAds_Panel() override;
    void ShowRewardedAd_RemoveBannerAds_Button();
    void Exit_RemoveBannerAds_Panel() override;
    void Exit_RemoveBannerAds_Panel_Dismissed();
    void WaitBeforePetPopup();
    void Check_Offer_Conditions();
    void Open_Pet_Offer_Panel();
    void WaitBeforeButtonRV_pets();
    void Watch_Video_PetOffer_Button();
    void Watch_Video_PetOffer_Completed() override;
    void Exit_Pet_Offer_Panel();
    void Exit_Pet_Offer_Panel_Dismissed();
    void Check_Egg_Offer_Conditions();
    void Open_Egg_Offer_Panel();
    void WaitBeforeButtonRV_eggs();
    void Watch_Video_EggOffer_Button();
    void Watch_Video_EggOffer_Completed() override;
    void Exit_Egg_Offer_Panel();
    void Exit_Egg_Offer_Panel_Dismissed();
    void Activation_Event_Anzu_AB_Test();
    void QWL_GP();
    void GJT_GP();
    void DRCU_GP();
    void WFY_GP();
    void DRCU2_GP();
    void TestAnizo();
    void TestAnizoOn();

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

    // ---- Air time (mapManagerAirTime.cpp)
    // The display shows after this long in the air; a jump longer than
    // kScoreAbove gets the score box.
    static constexpr float kDisplayAbove = 0.25f;
    static constexpr float kScoreAbove = 0.5f;
    static constexpr float kScoreBlinkStep = 0.25f;
    static constexpr float kScoreLastShown = 1.5f;
    static constexpr const char* kAirTimeScoreKey = "AirTimeScore";

    bool startTimer = false;
    float guiTime = 0;
    bool doOnceEnable = false;
    engine::ObjectRef timerText;
    std::string textTime;
    std::string timeText;
    std::string lastScore;
    float score_guitime = 0;
    engine::ObjectRef timerAir;
    engine::ObjectRef timerScore;
    engine::ObjectRef timerScoreText;
    engine::ObjectRef newRecordTxt;
    engine::AudioClip sound_air;
    engine::AudioClip sound_seconds;
    engine::AudioClip sound_airstop;
    engine::AudioClip sound_record;

    static void DescribeAirTime(engine::Fields<mapManager>& f);
    void Update() override;
    void StartTimer() override;
    void StopTimer() override;
    // Seconds with two decimals, rounded to hundredths ("2.00", "61.50").
    std::string FormatTime(float time);
    void CheckRecord();
    void Audio_Air();
    void Audio_AirStop();
    void Audio_Record();

    // ---- Job dialogs and finger hints (mapManagerDialogs.cpp)
    static constexpr float kFingerSeconds = 3;
    engine::ObjectRef DialogEgg;
    engine::ObjectRef DialogOil;
    engine::ObjectRef DialogOil_Trailer;
    engine::ObjectRef DialogOil_Market;
    engine::ObjectRef DialogOil_Train;
    engine::ObjectRef DialogOil_TrainCollected;
    engine::ObjectRef DialogOil_TrainEndStation;
    engine::ObjectRef oilscoreGlobalTrainDialog_txt;
    engine::ObjectRef pointFinger_header;
    engine::ObjectRef pointFinger_pipe;

    static void DescribeDialogs(engine::Fields<mapManager>& f);
    void ShowEgg_Dialog() override;
    void ExitEgg_Dialog();
    void Eggs_collected() override;
    void ShowOil_Dialog() override;
    void ShowOil_Trailer_Dialog() override;
    void ShowOil_Market_Dialog() override;
    void ShowOil_Train_Dialog() override;
    void ShowOil_TrainCollected_Dialog() override;
    void ShowOil_TrainEndStation_Dialog() override;
    void PointAt_Finger_Header() override;
    void PointAt_Finger_Pipe() override;

    static void ResetProcessState();

private:
    // One paced exit: counted, and every `limit`-th one tries an
    // interstitial, starts the pre-load and logs `event`.
    void PacedExit(std::int32_t& counter, std::int32_t limit, const char* placement,
                   const char* event);
    engine::Task WaitThen(float seconds, void (mapManager::*then)());
    engine::Task SwitchOnLater(float seconds, engine::ObjectRef object);
    engine::Task ShowScore();
    engine::Task PointFingerIE_Header();
    engine::Task PointFingerIE_Pipe();
    // Opens a job dialog: banner hidden, the dialog on, `sound` (if set) once.
    void OpenDialog(const engine::ObjectRef& dialog, const engine::AudioClip* sound);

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
