#pragma once
// The menu hub of the menu scene ("Garage"). It owns the start panel, the
// garage menu with the vehicle carousel and the references to the panels of
// the menu; its operations are spread over one file per concern:
//   garage.cpp            creation, the start sequence, the start panel, the
//                         consent gate and the remote-configuration checks
//   GarageCarousel.cpp    the carousel and the unlock routes
//   GarageModes.cpp       the mode choice and the scene loading
//   GarageOffers.cpp      the video offers, the no-internet notice, the menu
//                         sounds and the billboard events
//   GarageRewards.cpp     the other rewards the reward router pays, and the
//                         rating prompt's review flow
//   GarageBackKey.cpp     the screens' back-key operations
//   GarageSettings.cpp    the stored settings applied at the start
//   GarageCustomization.cpp  the customisation panel (paint and parts)
//   GarageSkins.cpp       the skin panel, the skin videos and the skins offer
// Every reference is checked before use: a scene without a panel simply
// skips what concerns it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Assets.h"
#include "customisation/CustomisationKeys.h"
#include "customisation/PowerEngineKeys.h"
#include "customisation/Skins.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "navigation/BackKeyHubs.h"
#include "services/RewardHubs.h"
#include "services/ads/ConsentHubs.h"
#include "services/rating/RatingHubs.h"
#include "startup/StartupHubs.h"

class returnButton;

// One vehicle of the carousel, in vehicle-index order.
struct Car {
    static void Describe(engine::Fields<Car>& f) {
        f.Field("carPrefab", &Car::carPrefab)
            .Field("carName", &Car::carName)
            .Field("carPrice", &Car::carPrice)
            .Field("carNumber", &Car::carNumber);
    }
    // The display model on the turntable.
    engine::ObjectRef carPrefab;
    // The name shown under the vehicle, and the settings key of its
    // ownership integer: stored data, so it never changes.
    std::string carName;
    // The number shown on the lock panel.
    int carPrice = 0;
    // 1-based position, shown as "<n>/9".
    int carNumber = 0;
};

class garage : public engine::Component,
               public MenuConsentHub,
               public MenuStartupHub,
               public MenuBackKeyHub,
               public MenuRewardHub,
               public MenuRatingHub {
public:
    static constexpr const char* kTypeName = "garage";
    static void Describe(engine::Fields<garage>& f);

    static constexpr const char* kGateKey = "GDPR_Accept_new";
    static constexpr const char* kGateValue = "gaccnew";

    static constexpr int kVehicleCount = 9;
    static constexpr int kRepairedVehicle = 1;
    static constexpr int kTimeInGame = 200;
    // The remote threshold variants of the kilogram routes.
    static constexpr int kLessKg_CornHarv = 10000;
    static constexpr int kLessKg_Backhoe = 20000;
    static constexpr int kLessKg_Cabrio = 30000;
    static constexpr int kLessV2Kg_CornHarv = 4000;
    static constexpr int kLessV2Kg_Backhoe = 12000;
    static constexpr int kLessV2Kg_Cabrio = 8000;
    static constexpr float kLoadDelaySeconds = 0.15f;
    static constexpr float kPriceFlashSeconds = 0.2f;
    static constexpr float kFarmScoreMessageSeconds = 3.0f;
    static constexpr float kNoInternetSeconds = 2.0f;
    static constexpr std::size_t kAnalyticsNameMaxChars = 40;

    // Placements.
    static constexpr const char* kPlacementMenuRace = "Menu_Race";
    static constexpr const char* kPlacementMenuDemolition = "Menu_Demolition";
    static constexpr const char* kPlacementMenuFarm = "Menu_Farm";
    // The video placements are the reward router's, so both ask for the same.
    static constexpr const char* kPlacementUnlockFarm = MenuRewardHub::kUnlockFarmPlacement;
    static constexpr const char* kPlacementUnlockCabrio = MenuRewardHub::kCabrioOfferPlacement;

    // The hub of the loaded menu scene.
    static inline engine::Ref<garage> Instance;
    // Per process: the consent gate was passed here.
    static inline bool gdprAccepted = false;
    // The start panel and its content (found by name before the first frame).
    static inline engine::ObjectRef startPanel;
    static inline engine::ObjectRef startPanelContent;

    // ---- Scene data
    std::vector<Car> cars;
    int CornHarv_kg = 0;
    int Backhoe_kg = 0;
    int Cabrio_kg = 0;
    int Classy_oil = 0;

    engine::ObjectRef garageMenu;
    engine::ObjectRef settingsPanel;
    engine::ObjectRef videoAdsPanel;
    engine::ObjectRef ppPanel;
    engine::ObjectRef CreditsObj;
    engine::ObjectRef Credits_background;
    engine::ObjectRef quitPanel;
    engine::ObjectRef ratePanel;
    engine::ObjectRef powerEnginePanel;
    engine::ObjectRef customizationPanel;
    engine::ObjectRef skinsPanel;
    engine::ObjectRef cabrioOfferPanel;
    engine::ObjectRef no_internet;

    engine::ObjectRef raceButton;
    engine::Ref<engine::ui::Text> carNumber;
    engine::Ref<engine::ui::Text> carPrice_kg;
    engine::Ref<engine::ui::Text> carPrice_oil;
    engine::ObjectRef unlockParticle;
    engine::ObjectRef dechaTopCars;
    engine::ObjectRef backbuttonCars;
    engine::ObjectRef back_button_carChoose;
    engine::ObjectRef icoWheat;
    engine::ObjectRef icoCorn;
    engine::ObjectRef icoRice;
    engine::ObjectRef buyButtonFree;
    engine::ObjectRef buyButtonFreeKG;
    engine::ObjectRef buyButtonFree48h;
    engine::ObjectRef buyButtonFreeOil;
    engine::ObjectRef text_ready_unlock;
    engine::ObjectRef text_notready_unlock;
    engine::ObjectRef text_ready_unlock_kg;
    engine::ObjectRef text_notready_unlock_kg;
    engine::ObjectRef text_ready_unlock_48h;
    engine::ObjectRef text_notready_unlock_48h;
    engine::ObjectRef text_ready_unlock_oil;
    engine::ObjectRef text_notready_unlock_oil;
    engine::Ref<engine::ui::Text> textDecrease_farmscore;
    engine::Ref<engine::ui::Text> TimerAds_48h;
    engine::ObjectRef badge_AnimalLover;

    // The trial-vehicle video button: its image takes the yellow sprite; the
    // 'get' and 'watch video' texts (the 'get' text may carry a pulsing
    // Animator) and the shine behind it.
    engine::ObjectRef trialCarRvButton;
    std::string trialCarRvYellowSprite;
    engine::ObjectRef trialCarRvGetText;
    engine::ObjectRef trialCarRvWatchText;
    engine::ObjectRef trialCarRvShine;
    // The video-channel button of the menu.
    engine::ObjectRef ytButton;
    // The tilt-steering option of the settings.
    engine::ObjectRef tiltOption;
    // The game-service buttons.
    engine::ObjectRef achievementsButton;
    engine::ObjectRef leaderboardsButton;

    engine::AudioClip sound_plop;
    engine::AudioClip sound_accessdenied;
    engine::AudioClip sound_unlockedMoto;
    engine::AudioClip sound_reward_unlocked;
    engine::AudioClip sound_reward_rattle;
    engine::AudioClip sound_thunder;
    engine::AudioClip sound_cowMoo;

    // ---- Found by name before the first frame
    engine::ObjectRef carLock;                 // "locked car panel"
    engine::Ref<engine::ui::Text> carPrice;    // "car price"
    engine::ObjectRef musicObject;             // "MusicObj"
    engine::ObjectRef locationPanel;           // "location panel"
    engine::ObjectRef steeringPanel;           // "steering panel"
    engine::ObjectRef loading;                 // "loading"
    engine::ObjectRef leftButton;              // "left"
    engine::ObjectRef rightButton;             // "right"
    engine::Ref<engine::ui::Text> carName;     // "car name"
    engine::Ref<engine::AudioSource> _audioSource;

    // ---- State of this visit
    int selectedMoto = 0;
    engine::ObjectRef currentCar;
    std::int32_t farmScore_kg = 0;
    std::int32_t oilScore_barrels = 0;
    std::int32_t kgLeftCornHarv = 0;
    std::int32_t kgLeftBackhoe = 0;
    std::int32_t kgLeftCabrio = 0;
    std::int32_t oilLeftClassy = 0;
    // The pickup's shown price reached 0 (its time route counts as reached).
    bool timeToUnlockPolice = false;

    bool dontShowAd = false;
    bool splashAdsShown = false;
    bool isDailyRewardAdShown = false;
    bool firstTimeVideoAd = false;
    bool testoffer_once_per_menu = false;
    bool firstsessionOfferAd = false;
    int activ_anzu_event_cooldown = 0;
    // A level load is scheduled: further launches are ignored.
    bool loadPending = false;
    // The scene the scheduled load goes to ("" when none).
    std::string pendingScene;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool) override {}

    // ---- Start panel
    void play();
    void MainMenu() override;
    void Check_NOS_RC();
#ifndef NDEBUG
    // Debug builds only: they erase or change the player's progress.
    void DelAllPrefs();
    void GiveMeMinutes();
    void GiveMe60Minutes();
#endif

    // ---- The consent gate
    // Passes the gate when "GDPR_Accept_new" is absent; else nothing.
    void Open_GDPR_Panel() override;
    // Passes the gate: the key, the splash, the privacy choices when the
    // consent flow answered (ConsentGate::RecordChoices), then the services.
    void Accept_GDPR();

    // ---- The menu checks (the splash applies the first five in this order)
    void RC_Settings_TrialCar_RV() override;
    void Check_YT_Button_RC() override;
    void Check_Tilt_Button_RC() override;
    // Once per installation: "activation_event_nos" (when analytics is
    // ready) and "Activation_Event_NOS_once".
    void Activation_Event_NOS() override;
    // Reads "RCONF_IN_APP_REVIEW"; the rating prompt acts on it.
    void Check_InAppReview_rate_button() override;
    void Set_No_GPGS() override;

    // ---- Per-visit flags
    void DontShowAdOnLoadLevel() { dontShowAd = true; }
    void SplashAd_Shown() { splashAdsShown = true; }
    // Paid by the reward router for a video watched on the daily reward.
    void DailyRewardAdShown() override { isDailyRewardAdShown = true; }

    // ---- Stored settings
    void CheckSettingsGarage();
    // The highest quality level this device's memory allows.
    static int MaxQualityLevel();

    // ---- Carousel and unlock rules
    void right();
    void left();
    void SetMoto0IfException();
    void leftRightButtonHandler();
    void Check_Vehicles_Buy();
    void buyCar();
    void buyCar_kg();
    void buyCar_48h();
    void buyCar_oil();
    void Check_Moto_GP();
    void TimerAdsText_48h();
    void Update_Score_MapManager();
    void Recalculate_Kgs_RC();
    void Recalculate_v2_Kgs_RC();
    void Save_Recalculated_Kgs();
    void Save_Recalculated_v2_Kgs();
    void Button_48h() {}
    engine::Task ChangeColorMinutesLeft();
    engine::Task DecreaseTextKG();
    // The countdown text of the 48-hour route, written by the countdown.
    static inline std::string livesTimerAds_48h;

    // ---- Mode choice and scene loading
    void race() override;
    void backFromLocation();
    // Shows again what the mode panel's opening hid (bound after
    // backFromLocation): the selected vehicle's race button or lock panel,
    // its number and the chooser's top bar and back button.
    void RestoreCarChooser();
    void back();
    void backFromSteering() override;
    void backFromVideoPanel() override;
    void Race_Level();
    void Demolishion_Level();
    void City_Level();
    void Race_Gameplay();
    void Demolishion_Gameplay();
    void City_Gameplay();
    void ShowInterstitial_Menu_Race();
    void ShowInterstitial_Menu_Demolition();
    void ShowInterstitial_Menu_Farm();
    void LoadScene_Desert();
    void LoadScene_MainMap();
    static bool DemolitionLocked();

    // ---- Video offers, notice, sounds, billboard events
    void ShowRewardedAd();
    // Paid by the reward router: the farm-unlock video was granted.
    void WatchedAdGarage() override;
    void Open_CabrioOffer_Panel();
    void Firebase_CO_Shown();
    void ShowRewardedAd_Cabrio();
    // Paid by the reward router: the Cabrio video was granted.
    void WatchedAd_Cabrio() override;
    void Exit_CabrioOffer_Panel() override;

    // ---- The other rewards the router pays (GarageRewards.cpp). The trial
    // offer, the skins and the daily reward have no panel in this menu yet:
    // each checks for its panel (or the skins' own component) first and
    // logs what it could not pay.
    void Watch_Video_TestOffer_Completed() override;
    void Exit_OneTime_Offer_Panel() override;
    void Watch_Video_SkinsOffer_Completed() override;
    void _Firebase_DailyReward_Ad_Watched() override;
    void WatchedAd_Skins() override;
    void WatchedAd_Skins_Doctor() override;
    void WatchedAd_Skins_Pimp() override;

    // ---- Rating: the rating prompt's review flow.
    void Open_Rate_Panel_InApp() override;

    void NoInternetConnection();
    engine::Task _noInternetConnection();
    void AudioMap_Popup();
    void Audio_CowMoo();
    void Audio_Thunder();
    void Audio_Reward_Unlocked();
    void Audio_Reward_Rattle_Play();
    void Audio_Reward_Rattle_Stop();
    void Activation_Event_Anzu_AB_Test();
    void Firebase_Anzu_Tag(const std::string& tag);

    // ---- Back-key operations of the other screens
    void Open_Quit_Panel() override;
    void Exit_Quit_Panel() override;
    void Exit_PP_Panel() override;
    void Exit_Credits_Panel() override;
    void Exit_Rate_Panel() override;
    void Exit_PowerEngine_Panel() override;
    void Exit_Customization_Panel() override;
    void Exit_Skins_Panel() override;

    static void ResetProcessState();

    // ---- Helpers shared by the files of the hub
    // The vehicle at `index`, or nullptr outside the list.
    const Car* CarAt(int index) const;
    bool Owned(int index) const;
    // The back key of the scene, or nullptr.
    static returnButton* BackKey();
    void PlayOnce(const engine::AudioClip& clip);

    // ---- Customisation panel (GarageCustomization.cpp)
    engine::ObjectRef button_power_engine_global;
    engine::ObjectRef button_customization_button;
    engine::ObjectRef button_PE_global_Dodge;
    engine::ObjectRef button_PE_global_Hummer;
    engine::ObjectRef button_PE_global_Shelby;
    engine::ObjectRef button_roof_on;
    engine::ObjectRef button_roof_off;
    engine::ObjectRef button_hoodengine_on;
    engine::ObjectRef button_hoodengine_off;
    engine::ObjectRef button_goldrims_on;
    engine::ObjectRef button_goldrims_off;
    engine::ObjectRef button_bumpers_on;
    engine::ObjectRef button_bumpers_off;
    engine::ObjectRef button_goldrims_Hummer_on;
    engine::ObjectRef button_goldrims_Hummer_off;
    engine::ObjectRef button_stripes_on;
    engine::ObjectRef button_stripes_off;
    engine::ObjectRef button_goldrims_Shelby_on;
    engine::ObjectRef button_goldrims_Shelby_off;
    engine::ObjectRef button_CornHarv_roof_on;
    engine::ObjectRef button_CornHarv_roof_off;
    engine::ObjectRef button_CornHarv_header_on;
    engine::ObjectRef button_CornHarv_header_off;
    engine::ObjectRef button_blackrims_on;
    engine::ObjectRef button_blackrims_off;
    engine::ObjectRef button_Backhoe_roof_on;
    engine::ObjectRef button_Backhoe_roof_off;
    engine::ObjectRef button_Backhoe_blackrims_on;
    engine::ObjectRef button_Backhoe_blackrims_off;
    engine::ObjectRef button_goldrims_Pickup_on;
    engine::ObjectRef button_goldrims_Pickup_off;
    engine::ObjectRef button_Modern_roof_on;
    engine::ObjectRef button_Modern_roof_off;
    engine::ObjectRef button_goldrims_Modern_on;
    engine::ObjectRef button_goldrims_Modern_off;
    engine::ObjectRef button_goldrims_Cabrio_on;
    engine::ObjectRef button_goldrims_Cabrio_off;
    engine::ObjectRef button_Class_roof_on;
    engine::ObjectRef button_Class_roof_off;
    engine::ObjectRef button_Class_header_on;
    engine::ObjectRef button_Class_header_off;
    engine::ObjectRef button_Class_blackrims_on;
    engine::ObjectRef button_Class_blackrims_off;
    engine::ObjectRef button_power_engine_Hummer_on;
    engine::ObjectRef button_power_engine_Hummer_off;
    engine::ObjectRef button_power_engine_Shelby_on;
    engine::ObjectRef button_power_engine_Shelby_off;
    engine::ObjectRef button_flames_off;
    engine::ObjectRef button_flames_on;
    engine::ObjectRef button_whiteStripes_off;
    engine::ObjectRef button_whiteStripes_on;
    engine::ObjectRef buttons_custom_Dodge;
    engine::ObjectRef buttons_custom_Hummer;
    engine::ObjectRef buttons_custom_Shelby;
    engine::ObjectRef buttons_custom_CornHarv;
    engine::ObjectRef buttons_custom_Backhoe;
    engine::ObjectRef buttons_custom_Pickup;
    engine::ObjectRef buttons_custom_Modern;
    engine::ObjectRef buttons_custom_Cabrio;
    engine::ObjectRef buttons_custom_Class;
    void Open_Customization_Panel();
    void Customization_Button_Selector_Unlocked();
    // The selector of a vehicle index: each part pair shows the button of
    // its stored state.
    void CustomizationSelector(int vehicle);
    // A part button: the pair shows the new state, the plop, the key of the
    // new state stored and its twin deleted, then the setter.
    void PartHandler(int setting, bool on);
    void ColourHandler(customisation::Colour colour);
    void Bizon_Roof_On() { PartHandler(0, true); }
    void Bizon_Roof_Off() { PartHandler(0, false); }
    void Bizon_Header_On() { PartHandler(1, true); }
    void Bizon_Header_Off() { PartHandler(1, false); }
    void Bizon_BlackRims_On() { PartHandler(2, true); }
    void Bizon_BlackRims_Off() { PartHandler(2, false); }
    void Ursus_Roof_On() { PartHandler(3, true); }
    void Ursus_Roof_Off() { PartHandler(3, false); }
    void Ursus_BlackRims_On() { PartHandler(4, true); }
    void Ursus_BlackRims_Off() { PartHandler(4, false); }
    void JD_Roof_On() { PartHandler(5, true); }
    void JD_Roof_Off() { PartHandler(5, false); }
    void GoldRims_JD_On() { PartHandler(6, true); }
    void GoldRims_JD_Off() { PartHandler(6, false); }
    void CornHarv_Roof_On() { PartHandler(7, true); }
    void CornHarv_Roof_Off() { PartHandler(7, false); }
    void CornHarv_Header_On() { PartHandler(8, true); }
    void CornHarv_Header_Off() { PartHandler(8, false); }
    void CornHarv_BlackRims_On() { PartHandler(9, true); }
    void CornHarv_BlackRims_Off() { PartHandler(9, false); }
    void Backhoe_Roof_On() { PartHandler(10, true); }
    void Backhoe_Roof_Off() { PartHandler(10, false); }
    void Backhoe_BlackRims_On() { PartHandler(11, true); }
    void Backhoe_BlackRims_Off() { PartHandler(11, false); }
    void GoldRims_Pickup_On() { PartHandler(12, true); }
    void GoldRims_Pickup_Off() { PartHandler(12, false); }
    void Modern_Roof_On() { PartHandler(13, true); }
    void Modern_Roof_Off() { PartHandler(13, false); }
    void GoldRims_Modern_On() { PartHandler(14, true); }
    void GoldRims_Modern_Off() { PartHandler(14, false); }
    void GoldRims_Cabrio_On() { PartHandler(15, true); }
    void GoldRims_Cabrio_Off() { PartHandler(15, false); }
    void Class_Roof_On() { PartHandler(16, true); }
    void Class_Roof_Off() { PartHandler(16, false); }
    void Class_Header_On() { PartHandler(17, true); }
    void Class_Header_Off() { PartHandler(17, false); }
    void Class_BlackRims_On() { PartHandler(18, true); }
    void Class_BlackRims_Off() { PartHandler(18, false); }
    void Color_Green() { ColourHandler(customisation::Colour::Green); }
    void Color_Red() { ColourHandler(customisation::Colour::Red); }
    void Color_Yellow() { ColourHandler(customisation::Colour::Yellow); }
    void Color_Pink() { ColourHandler(customisation::Colour::Pink); }
    void Color_Dark() { ColourHandler(customisation::Colour::Dark); }
    void Color_DarkBlue() { ColourHandler(customisation::Colour::DarkBlue); }
    void Color_LightBlue() { ColourHandler(customisation::Colour::LightBlue); }
    void Color_White() { ColourHandler(customisation::Colour::White); }
    void Color_Original() { ColourHandler(customisation::Colour::Original); }
    void Customization_Button_Selector_Dodge() { CustomizationSelector(1); }
    void Customization_Button_Selector_Hummer() { CustomizationSelector(0); }
    void Customization_Button_Selector_Shelby() { CustomizationSelector(5); }
    void Customization_Button_Selector_CornHarv() { CustomizationSelector(3); }
    void Customization_Button_Selector_Backhoe() { CustomizationSelector(4); }
    void Customization_Button_Selector_Pickup() { CustomizationSelector(2); }
    void Customization_Button_Selector_Modern() { CustomizationSelector(6); }
    void Customization_Button_Selector_Cabrio() { CustomizationSelector(7); }
    void Customization_Button_Selector_Class() { CustomizationSelector(8); }

    // ---- The power-engine panel (GaragePowerEngine.cpp)
    engine::Ref<engine::ui::Text> TimerAds;
    engine::ObjectRef text_ready_unlock_PowerEngine;
    engine::ObjectRef text_notready_unlock_PowerEngine;
    engine::ObjectRef button_power_engine_Dodge_on;
    engine::ObjectRef button_power_engine_Dodge_off;
    // The 24-hour countdown's text, written by the countdown every second.
    static inline std::string livesTimerAds;
    void Open_PowerEngine_Panel();
    void unlockPowerEngine();
    void unlockPowerEngine_buttonReady();
    void TimerAdsText();
    engine::Task ChangeColorMinutesLeft_PowerEngine();
    // A switch: its pair shows the new state, the plop, its key stored and
    // the other key of the pair deleted.
    void PowerEngineToggle(customisation::PowerEngineSwitch which, bool on);
    void PE_Dodge_On() { PowerEngineToggle(customisation::PowerEngineSwitch::Dodge, true); }
    void PE_Dodge_Off() { PowerEngineToggle(customisation::PowerEngineSwitch::Dodge, false); }
    void PE_Hummer_On() { PowerEngineToggle(customisation::PowerEngineSwitch::Hummer, true); }
    void PE_Hummer_Off() { PowerEngineToggle(customisation::PowerEngineSwitch::Hummer, false); }
    void PE_Shelby_On() { PowerEngineToggle(customisation::PowerEngineSwitch::Shelby, true); }
    void PE_Shelby_Off() { PowerEngineToggle(customisation::PowerEngineSwitch::Shelby, false); }
    static void DescribePowerEngine(engine::Fields<garage>& f);

    // ---- The trial-vehicle offer (GarageTrialOffer.cpp)
    static constexpr int kDefaultMaxDailyAds = 5;
    static constexpr int kDefaultPlayedGamesThreshold = 4;
    static constexpr const char* kPlacementTrialCar = MenuRewardHub::kTestOfferPlacement;
    std::vector<std::string> unlockedC;
    std::string generated_string;
    std::int64_t max_daily_ads = kDefaultMaxDailyAds;
    int Int_max_daily_ads = kDefaultMaxDailyAds;
    engine::Ref<engine::ui::Text> test_car_name;
    engine::Ref<engine::ui::Image> test_car_img;
    std::string test_car_img_cornharv;
    std::string test_car_img_backhoe;
    std::string test_car_img_jd;
    std::string test_car_img_modern;
    std::string test_car_img_cabrio;
    std::string test_car_img_classy;
    engine::ObjectRef rv_shiny_switcher;
    engine::ObjectRef rv_shiny_behind_car;
    void Check_Test_Offer();
    void Check_Unlocked_Vehicles();
    std::string GetRandomInspectorString();
    void Generate_Offer();
    void Open_OneTime_Offer_Panel();
    void Audio_Shiny();
    void Watch_Video_TestOffer_Button();
    void Set_Proper_Car();
    void Exit_OneTime_Offer_Panel_Dismissed();
    // The daily cap of completed trial videos: the stored remote decimal, 5
    // when it is absent or not a whole number of at least 0.
    int MaxDailyTrialVideos();
    // The remote number of played games after which the offer comes again;
    // a value below 0 counts as 0.
    static std::int64_t PlayedGamesThreshold();
    static void DescribeTrialOffer(engine::Fields<garage>& f);

    // ---- Skin panel, skin videos and the skins offer (GarageSkins.cpp)
    engine::ObjectRef cameraDefault;
    engine::ObjectRef cameraSkins;
    engine::ObjectRef rvAvailableIco;
    engine::ObjectRef rvNotAvailableIco;
    engine::ObjectRef skins_offer_Panel;
    engine::ObjectRef skins_offer_RV_button;
    engine::Ref<engine::Component> _rotateCar;
    engine::Ref<engine::Component> _rotateSkins;
    static constexpr const char* kPlacementUnlockSkin = "Rewarded_Unlock_Skin";
    static constexpr const char* kPlacementUnlockTrialSkins = "Rewarded_Unlock_Trial_Skins";
    static constexpr float kSkinsPopupDelaySeconds = 2.0f;
    static constexpr float kSkinsOfferButtonDelaySeconds = 1.0f;
    static constexpr int kSkinsOfferMaxDismissals = 3;
    // Per process: the offer's video was completed (every skin available) /
    // the offer was dismissed (not shown again).
    static inline bool& skins_unlocked_by_offer = customisation::skinsUnlockedByOffer;
    static inline bool skins_offer_dismissed = false;
    void Open_Skins_Panel();
    void Exit_Skins_SelectButton_Panel();
    void ShowRewardedAd_Skin();
    // WatchedAd_Skins, WatchedAd_Skins_Doctor and WatchedAd_Skins_Pimp (the
    // reward hub's operations above) pay the Rocker, Doctor and Pimp unlocks.
    // The reward router's entry for a granted video while the skin panel is
    // on top: pays the skin the video was started for, only for a skin
    // video, once.
    void PaySkinReward(const std::string& placement);
    void Check_Offer_Conditions();
    void Open_Skins_Offer_Panel();
    void Watch_Video_SkinsOffer_Button();
    // Watch_Video_SkinsOffer_Completed (above) pays the granted offer video.
    void Exit_Skins_Offer_Panel_Dismissed();
    void Exit_Skins_Offer_Panel();
    engine::Task WaitBeforeSkinsPopup();
    engine::Task WaitBeforeButtonRV();
    static void ResetSkinsProcessState();
    static void DescribeLooks(engine::Fields<garage>& f);

private:
    engine::TaskRef priceFlashTask_;
    engine::TaskRef farmScoreTask_;
    engine::TaskRef noInternetTask_;
    engine::TaskRef powerEngineFlashTask_;

    void FindSceneObjects();
    void ShowVehicle(int index);
    void ShowOwnedOrLock(int index);
    void ReadScores();
    void RecomputeKgLeft();
    void UnlockEffects(const std::function<void()>& afterSound = {});
    void RefusalKg();
    void ScheduleLoad(const char* loader, const char* scene);
    void ShowMenuInterstitial(const char* placement);
    void StoreModeKey(const char* key, const char* value, const char* event);
    void FirstTapEvent(const char* event);
};
