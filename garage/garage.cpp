/*
 * Drives the menu hub: it picks the vehicle to show, switches between the start panel and the
 * vehicle screen, passes the consent gate and applies remote-configuration switches that are kept
 * as stored keys. Awake repairs the stored selection and registers the object under its hub
 * interfaces; Start then grants the first vehicles, finds the scene objects, shows the vehicle and
 * runs the checks. After that play and MainMenu move between the two screens and report each
 * change to the back key. Most decisions rest on whether a settings key exists, and missing
 * components or objects are skipped.
 */
#include "garage/garage.h"

#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "engine/graphics/Animator.h"
#include "engine/ui/Image.h"
#include "garage/GameModeOrderManager.h"
#include "garage/GarageHubs.h"
#include "garage/GarageUi.h"
#include "garage/panels/PrivacyPanel.h"
#include "navigation/returnButton.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/ConsentGate.h"
#include "services/ads/LevelPlayAds.h"
#include "startup/GDPRboot.h"
#include "startup/firebase_init_kvt.h"
#include "startup/splash_screen.h"

using garage_ui::SetActive;

// Gives the engine a name for each listed field and method. The name is a plain string beside the
// member pointer, so renaming the C++ member does not change it, and the compiler does not notice
// when the two drift apart.
void garage::Describe(engine::Fields<garage>& f) {
    f.Field("cars", &garage::cars)
        .Field("CornHarv_kg", &garage::CornHarv_kg)
        .Field("Backhoe_kg", &garage::Backhoe_kg)
        .Field("Cabrio_kg", &garage::Cabrio_kg)
        .Field("Classy_oil", &garage::Classy_oil)
        .Field("garageMenu", &garage::garageMenu)
        .Field("settingsPanel", &garage::settingsPanel)
        .Field("videoAdsPanel", &garage::videoAdsPanel)
        .Field("ppPanel", &garage::ppPanel)
        .Field("CreditsObj", &garage::CreditsObj)
        .Field("Credits_background", &garage::Credits_background)
        .Field("quitPanel", &garage::quitPanel)
        .Field("ratePanel", &garage::ratePanel)
        .Field("powerEnginePanel", &garage::powerEnginePanel)
        .Field("customizationPanel", &garage::customizationPanel)
        .Field("skinsPanel", &garage::skinsPanel)
        .Field("cabrioOfferPanel", &garage::cabrioOfferPanel)
        .Field("no_internet", &garage::no_internet)
        .Field("raceButton", &garage::raceButton)
        .Field("carNumber", &garage::carNumber)
        .Field("carPrice_kg", &garage::carPrice_kg)
        .Field("carPrice_oil", &garage::carPrice_oil)
        .Field("unlockParticle", &garage::unlockParticle)
        .Field("dechaTopCars", &garage::dechaTopCars)
        .Field("backbuttonCars", &garage::backbuttonCars)
        .Field("back_button_carChoose", &garage::back_button_carChoose)
        .Field("icoWheat", &garage::icoWheat)
        .Field("icoCorn", &garage::icoCorn)
        .Field("icoRice", &garage::icoRice)
        .Field("buyButtonFree", &garage::buyButtonFree)
        .Field("buyButtonFreeKG", &garage::buyButtonFreeKG)
        .Field("buyButtonFree48h", &garage::buyButtonFree48h)
        .Field("buyButtonFreeOil", &garage::buyButtonFreeOil)
        .Field("text_ready_unlock", &garage::text_ready_unlock)
        .Field("text_notready_unlock", &garage::text_notready_unlock)
        .Field("text_ready_unlock_kg", &garage::text_ready_unlock_kg)
        .Field("text_notready_unlock_kg", &garage::text_notready_unlock_kg)
        .Field("text_ready_unlock_48h", &garage::text_ready_unlock_48h)
        .Field("text_notready_unlock_48h", &garage::text_notready_unlock_48h)
        .Field("text_ready_unlock_oil", &garage::text_ready_unlock_oil)
        .Field("text_notready_unlock_oil", &garage::text_notready_unlock_oil)
        .Field("textDecrease_farmscore", &garage::textDecrease_farmscore)
        .Field("TimerAds_48h", &garage::TimerAds_48h)
        .Field("badge_AnimalLover", &garage::badge_AnimalLover)
        .Field("trialCarRvButton", &garage::trialCarRvButton)
        .Field("trialCarRvYellowSprite", &garage::trialCarRvYellowSprite)
        .Field("trialCarRvGetText", &garage::trialCarRvGetText)
        .Field("trialCarRvWatchText", &garage::trialCarRvWatchText)
        .Field("trialCarRvShine", &garage::trialCarRvShine)
        .Field("ytButton", &garage::ytButton)
        .Field("tiltOption", &garage::tiltOption)
        .Field("achievementsButton", &garage::achievementsButton)
        .Field("leaderboardsButton", &garage::leaderboardsButton)
        .Field("sound_plop", &garage::sound_plop)
        .Field("sound_accessdenied", &garage::sound_accessdenied)
        .Field("sound_unlockedMoto", &garage::sound_unlockedMoto)
        .Field("sound_reward_unlocked", &garage::sound_reward_unlocked)
        .Field("sound_reward_rattle", &garage::sound_reward_rattle)
        .Field("sound_thunder", &garage::sound_thunder)
        .Field("sound_cowMoo", &garage::sound_cowMoo);
    // The reward interface is a base of this class and adds its own fields to the same list.
    MenuRewardHub::DescribeFields(f);
    // Start panel and checks.
    f.Method("play", &garage::play)
        .Method("MainMenu", &garage::MainMenu)
        .Method("Check_NOS_RC", &garage::Check_NOS_RC)
        .Method("Open_GDPR_Panel", &garage::Open_GDPR_Panel)
        .Method("Accept_GDPR", &garage::Accept_GDPR)
        .Method("RC_Settings_TrialCar_RV", &garage::RC_Settings_TrialCar_RV)
        .Method("Check_YT_Button_RC", &garage::Check_YT_Button_RC)
        .Method("Check_Tilt_Button_RC", &garage::Check_Tilt_Button_RC)
        .Method("Activation_Event_NOS", &garage::Activation_Event_NOS)
        .Method("Check_InAppReview_rate_button", &garage::Check_InAppReview_rate_button)
        .Method("Set_No_GPGS", &garage::Set_No_GPGS)
        .Method("DontShowAdOnLoadLevel", &garage::DontShowAdOnLoadLevel)
        .Method("SplashAd_Shown", &garage::SplashAd_Shown)
        .Method("DailyRewardAdShown", &garage::DailyRewardAdShown)
        .Method("CheckSettingsGarage", &garage::CheckSettingsGarage);
#ifndef NDEBUG
    // The definitions of these helpers stand under the same NDEBUG condition. Both places must
    // agree, or a release build would refer to methods that do not exist.
    f.Method("DelAllPrefs", &garage::DelAllPrefs)
        .Method("GiveMeMinutes", &garage::GiveMeMinutes)
        .Method("GiveMe60Minutes", &garage::GiveMe60Minutes);
#endif
    // Carousel.
    f.Method("right", &garage::right)
        .Method("left", &garage::left)
        .Method("SetMoto0IfException", &garage::SetMoto0IfException)
        .Method("leftRightButtonHandler", &garage::leftRightButtonHandler)
        .Method("Check_Vehicles_Buy", &garage::Check_Vehicles_Buy)
        .Method("buyCar", &garage::buyCar)
        .Method("buyCar_kg", &garage::buyCar_kg)
        .Method("buyCar_48h", &garage::buyCar_48h)
        .Method("buyCar_oil", &garage::buyCar_oil)
        .Method("Check_Moto_GP", &garage::Check_Moto_GP)
        .Method("TimerAdsText_48h", &garage::TimerAdsText_48h)
        .Method("Update_Score_MapManager", &garage::Update_Score_MapManager)
        .Method("Recalculate_Kgs_RC", &garage::Recalculate_Kgs_RC)
        .Method("Recalculate_v2_Kgs_RC", &garage::Recalculate_v2_Kgs_RC)
        .Method("Save_Recalculated_Kgs", &garage::Save_Recalculated_Kgs)
        .Method("Save_Recalculated_v2_Kgs", &garage::Save_Recalculated_v2_Kgs)
        .Method("Button_48h", &garage::Button_48h);
    // Modes.
    f.Method("race", &garage::race)
        .Method("backFromLocation", &garage::backFromLocation)
        .Method("RestoreCarChooser", &garage::RestoreCarChooser)
        .Method("back", &garage::back)
        .Method("backFromSteering", &garage::backFromSteering)
        .Method("backFromVideoPanel", &garage::backFromVideoPanel)
        .Method("Race_Level", &garage::Race_Level)
        .Method("Demolishion_Level", &garage::Demolishion_Level)
        .Method("City_Level", &garage::City_Level)
        .Method("Race_Gameplay", &garage::Race_Gameplay)
        .Method("Demolishion_Gameplay", &garage::Demolishion_Gameplay)
        .Method("City_Gameplay", &garage::City_Gameplay)
        .Method("ShowInterstitial_Menu_Race", &garage::ShowInterstitial_Menu_Race)
        .Method("ShowInterstitial_Menu_Demolition", &garage::ShowInterstitial_Menu_Demolition)
        .Method("ShowInterstitial_Menu_Farm", &garage::ShowInterstitial_Menu_Farm)
        .Method("LoadScene_Desert", &garage::LoadScene_Desert)
        .Method("LoadScene_MainMap", &garage::LoadScene_MainMap);
    // Offers, notice, sounds, billboard events.
    f.Method("ShowRewardedAd", &garage::ShowRewardedAd)
        .Method("WatchedAdGarage", &garage::WatchedAdGarage)
        .Method("Open_CabrioOffer_Panel", &garage::Open_CabrioOffer_Panel)
        .Method("Firebase_CO_Shown", &garage::Firebase_CO_Shown)
        .Method("ShowRewardedAd_Cabrio", &garage::ShowRewardedAd_Cabrio)
        .Method("WatchedAd_Cabrio", &garage::WatchedAd_Cabrio)
        .Method("Exit_CabrioOffer_Panel", &garage::Exit_CabrioOffer_Panel)
        .Method("NoInternetConnection", &garage::NoInternetConnection)
        .Method("AudioMap_Popup", &garage::AudioMap_Popup)
        .Method("Audio_CowMoo", &garage::Audio_CowMoo)
        .Method("Audio_Thunder", &garage::Audio_Thunder)
        .Method("Audio_Reward_Unlocked", &garage::Audio_Reward_Unlocked)
        .Method("Audio_Reward_Rattle_Play", &garage::Audio_Reward_Rattle_Play)
        .Method("Audio_Reward_Rattle_Stop", &garage::Audio_Reward_Rattle_Stop)
        .Method("Activation_Event_Anzu_AB_Test", &garage::Activation_Event_Anzu_AB_Test);
    // The other screens' back-key operations.
    f.Method("Open_Quit_Panel", &garage::Open_Quit_Panel)
        .Method("Exit_Quit_Panel", &garage::Exit_Quit_Panel)
        .Method("Exit_PP_Panel", &garage::Exit_PP_Panel)
        .Method("Exit_Credits_Panel", &garage::Exit_Credits_Panel)
        .Method("Exit_Rate_Panel", &garage::Exit_Rate_Panel)
        .Method("Exit_PowerEngine_Panel", &garage::Exit_PowerEngine_Panel)
        .Method("Exit_Customization_Panel", &garage::Exit_Customization_Panel)
        .Method("Exit_Skins_Panel", &garage::Exit_Skins_Panel);
    // These three functions add further members to the same list. Dropping a call would leave that
    // group without registered names, although the code would still compile.
    DescribeLooks(f);
    DescribePowerEngine(f);
    DescribeTrialOffer(f);
    // The rewards the router pays and the rating prompt's review flow.
    f.Method("Watch_Video_TestOffer_Completed", &garage::Watch_Video_TestOffer_Completed)
        .Method("Exit_OneTime_Offer_Panel", &garage::Exit_OneTime_Offer_Panel)
        .Method("Watch_Video_SkinsOffer_Completed", &garage::Watch_Video_SkinsOffer_Completed)
        .Method("_Firebase_DailyReward_Ad_Watched", &garage::_Firebase_DailyReward_Ad_Watched)
        .Method("WatchedAd_Skins", &garage::WatchedAd_Skins)
        .Method("WatchedAd_Skins_Doctor", &garage::WatchedAd_Skins_Doctor)
        .Method("WatchedAd_Skins_Pimp", &garage::WatchedAd_Skins_Pimp)
        .Method("Open_Rate_Panel_InApp", &garage::Open_Rate_Panel_InApp);
}

// ---- Creation

void garage::Awake() {
    // The stored index is checked here, before Start reads it to show a vehicle. With an empty
    // vehicle list there is nothing to check against, so the setting is left as it is.
    engine::Settings& prefs = engine::Prefs();
    if (!cars.empty()) {
        // A stored value of another type reads as no valid index.
        const auto stored = prefs.Get("selectedCar");
        // An absent value counts as a number on purpose: GetInt then gives its default 0, the
        // first vehicle. A stored string makes this false and leads to the repair below.
        const bool isInt = !stored || std::holds_alternative<std::int32_t>(*stored);
        const int selected = prefs.GetInt("selectedCar", 0);
        // The pointer is null for a wrong type as well as for an index out of range, so both cases
        // share one repair. With 10 vehicles, a stored 9 is accepted and a stored 10 is repaired.
        if (const Car* car = isInt ? CarAt(selected) : nullptr) {
            engine::Log::Info("garage: ownership of " + car->carName + " = " +
                              std::to_string(prefs.GetInt(car->carName, 0)));
        } else {
            engine::Log::Warning("garage: the stored vehicle index is outside the vehicle list; "
                                 "vehicle " +
                                 std::to_string(kRepairedVehicle) + " is selected");
            std::string value = "garage: stored selectedCar was ";
            if (!stored) {
                value += "absent";
            } else if (isInt) {
                value += std::to_string(selected);
            } else {
                value += "not a number";
            }
            engine::Log::Warning(value);
            // Writing the index back also replaces a value of another type, so later reads with
            // GetInt find a number and the warning does not return on each visit.
            prefs.SetInt("selectedCar", kRepairedVehicle);
        }
    }
    // Unlike the hub slots below, Instance is replaced without a check, so the garage that woke
    // last is the one other components reach through it.
    Instance = this;
    // A hub that is registered and alive stays (there is one menu at a time).
    if (!ConsentHubs::menu.alive()) {
        // The five slots hold the same object under different interfaces. Each is tested by
        // itself, so one that is held by another live hub does not stop the others from being
        // filled. A slot whose object has been destroyed is not alive and is taken over.
        ConsentHubs::menu = engine::Ref<MenuConsentHub>(this);
    }
    if (!StartupHubs::menu.alive()) {
        StartupHubs::menu = engine::Ref<MenuStartupHub>(this);
    }
    if (!BackKeyHubs::menu.alive()) {
        BackKeyHubs::menu = engine::Ref<MenuBackKeyHub>(this);
    }
    if (!RewardHubs::menu.alive()) {
        RewardHubs::menu = engine::Ref<MenuRewardHub>(this);
    }
    if (!RatingHubs::menu.alive()) {
        RatingHubs::menu = engine::Ref<MenuRatingHub>(this);
    }
}

// The names must match the scene objects exactly. The search includes inactive objects, so panels
// that are switched off in the scene are found too. A name that is not found logs a warning and
// leaves an empty reference, which the SetActive calls below skip.
void garage::FindSceneObjects() {
    using garage_ui::FindByName;
    carLock = engine::ObjectRef(FindByName("locked car panel"));
    carPrice = garage_ui::TextOf(FindByName("car price"));
    musicObject = engine::ObjectRef(FindByName("MusicObj"));
    startPanel = engine::ObjectRef(FindByName("Start panel"));
    startPanelContent = engine::ObjectRef(FindByName("start panel content"));
    locationPanel = engine::ObjectRef(FindByName("location panel"));
    steeringPanel = engine::ObjectRef(FindByName("steering panel"));
    loading = engine::ObjectRef(FindByName("loading"));
    leftButton = engine::ObjectRef(FindByName("left"));
    rightButton = engine::ObjectRef(FindByName("right"));
    carName = garage_ui::TextOf(FindByName("car name"));
    // Puts the panels into a known opening state, whatever was left switched on in the scene: the
    // start panel shows, and the location, steering and loading panels are hidden.
    SetActive(startPanel, true);
    SetActive(startPanelContent, true);
    SetActive(locationPanel, false);
    SetActive(steeringPanel, false);
    SetActive(loading, false);
}

void garage::Start() {
    engine::Application::SetTargetFrameRate(60);
    // The time scale belongs to the engine and not to this scene, so a pause set elsewhere would
    // otherwise still hold here.
    engine::Time::SetTimeScale(1);
    // PlayOnce uses this reference, so sounds requested before Start has run stay silent.
    _audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());

    // Asks for an interstitial only when none is ready, and only while GDPRboot::firstLoadInter is
    // set.
    if (!LevelPlayAds::IsInterstitialReady() && GDPRboot::firstLoadInter) {
        LevelPlayAds::LoadInterstitial();
    }

    engine::Settings& prefs = engine::Prefs();
    // The first two vehicles are given to the player on each start, in the same form that Owned
    // reads: a non-zero number under the vehicle's name. A shorter list is fine, since CarAt
    // returns null past its end.
    for (int i = 0; i < 2; ++i) {
        if (const Car* car = CarAt(i)) {
            prefs.SetInt(car->carName, 1);
        }
    }
    prefs.SetString("Pickup_Unlocked", "vp");
    // The value is overwritten whenever the menu starts, so what the debug helpers GiveMeMinutes
    // and GiveMe60Minutes store lasts until the next Start.
    prefs.SetInt("Time_InGame", kTimeInGame);

    if (cars.size() > 2) {
        // Lowers the price of the third vehicle in this component's own list, not in the settings,
        // so it must happen once per component; a second pass would subtract again. The saturating
        // form stops at the limit of the number type instead of wrapping round. It comes before
        // ShowVehicle, which then works with the lowered price.
        cars[2].carPrice = engine::SaturatingSub(cars[2].carPrice, kTimeInGame);
    }
    ReadScores();
    // Fills carName, carPrice, carLock and the panel references, which are empty until now, so it
    // has to come before ShowVehicle.
    FindSceneObjects();

    if (!cars.empty()) {
        const int selected = prefs.GetInt("selectedCar", 0);
        // The index is checked again because the setting could have changed since Awake. The
        // fallback is used for display and is not stored at this point.
        ShowVehicle(CarAt(selected) != nullptr ? selected : kRepairedVehicle);
    }
    // The vehicle is prepared while the start panel is in front; play shows this screen later.
    SetActive(garageMenu, false);

    CheckSettingsGarage();
    leftRightButtonHandler();
    SetActive(badge_AnimalLover, prefs.HasKey("AnimalLover_Badge"));

    Set_No_GPGS();
    Check_YT_Button_RC();
    RC_Settings_TrialCar_RV();
    Check_Tilt_Button_RC();
    // The back key component has to know which screen is showing. Start and MainMenu report the
    // main menu and play reports the vehicle screen, so a new screen change needs its own report.
    if (returnButton* back = BackKey()) {
        back->ImInMainMenu();
    }
    Check_InAppReview_rate_button();
    // Turns the dialog's key into a second, separate key. The second test keeps the value from
    // being written again on later starts.
    if (prefs.HasKey("DemolishionDialogOK") && !prefs.HasKey("DEMOLITION_ALWAYS_UNLOCKED")) {
        prefs.SetString("DEMOLITION_ALWAYS_UNLOCKED", "dmunl");
    }
}

// ---- Start panel

void garage::play() {
    PlayOnce(sound_plop);
    SetActive(startPanelContent, false);
    SetActive(startPanel, false);
    SetActive(garageMenu, true);
    // Runs after garageMenu is active, because the trial offer's panel lies over that screen.
    Check_Test_Offer();
    if (returnButton* back = BackKey()) {
        back->ImInMotoChoose();
    }
    engine::Settings& prefs = engine::Prefs();
    // Arrows are the default for a player with no steering key yet. Testing both keys keeps a
    // stored tilt choice from being joined by a second one.
    if (!prefs.HasKey("Steer_Arrows") && !prefs.HasKey("Steer_Tilt")) {
        prefs.SetString("Steer_Arrows", "2");
    }
    // Any unlock that comes from the remote configuration is stored before the mode order is
    // started below.
    Check_NOS_RC();
    if (GameModeOrderManager* order = GameModeOrderManager::Instance.get()) {
        order->Start_for_Play();
    }
    if (PrivacyPanel* privacy = PrivacyPanel::Instance.get()) {
        privacy->Firebase_Check_Region();
    }
}

// Takes play back: the start panel returns and the vehicle screen goes. The settings panel is
// closed as well, since it may have been left open and would otherwise stay over the start panel.
// While the trial offer is open the method returns early, so neither the panels nor the back key's
// screen change.
void garage::MainMenu() {
    // The trial offer's panel lies over the vehicle screen: the back key
    // there dismisses the offer and stays in the vehicle screen.
    if (garage_ui::IsActive(testOfferPanel)) {
        Exit_OneTime_Offer_Panel_Dismissed();
        return;
    }
    SetActive(startPanelContent, true);
    SetActive(startPanel, true);
    SetActive(garageMenu, false);
    SetActive(settingsPanel, false);
    if (returnButton* back = BackKey()) {
        back->ImInMainMenu();
    }
    PlayOnce(sound_plop);
}

void garage::Check_NOS_RC() {
    engine::Settings& prefs = engine::Prefs();
    // The unlock is a key of its own, and nothing here removes it when RCONF_NOS_ENABLED is gone.
    // It also silences Activation_Event_NOS, which returns at once when UnlockedWheelie exists.
    if (prefs.HasKey("RCONF_NOS_ENABLED") && !prefs.HasKey("UnlockedWheelie")) {
        prefs.SetString("UnlockedWheelie", "uwh");
    }
}

#ifndef NDEBUG
void garage::DelAllPrefs() {
    // This empties the whole store, including the consent gate, vehicle ownership and the
    // countdown starts. Values already read into live components stay until they are read again.
    engine::Prefs().DeleteAll();
}
void garage::GiveMeMinutes() {
    engine::Prefs().SetInt("Time_InGame", 120);
}
void garage::GiveMe60Minutes() {
    engine::Prefs().SetInt("Time_InGame", 60);
}
#endif

// ---- The consent gate

void garage::Open_GDPR_Panel() {
    // Acts while the gate key is not stored and then goes straight to Accept_GDPR. As that stores
    // the key first, later calls do nothing, even after a restart.
    if (!engine::Prefs().HasKey(kGateKey)) {
        Accept_GDPR();
    }
}

void garage::Accept_GDPR() {
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString(kGateKey, kGateValue);
    // The splash and the service switch are both optional. Each missing one is logged, and the
    // remaining steps still run.
    if (splash_screen* splash = splash_screen::Instance.get()) {
        splash->Start_Splash_Screen();
    } else {
        engine::Log::Info("garage: no splash in this scene; the gate is passed without it");
    }
    // The choices are recorded before Enable_SDKs_After_GDPR_Accept is called below, so they are
    // in place when the services start. Keep this order.
    ConsentGate::RecordChoices();
    // This flag lasts for the current process and is cleared by ResetProcessState, whereas the
    // gate key above stays in the settings.
    gdprAccepted = true;
    if (GDPRboot* boot = GDPRboot::Instance.get()) {
        boot->Enable_SDKs_After_GDPR_Accept();
    } else {
        engine::Log::Info("garage: no service switch in this scene; the services start on the "
                          "next visit of the menu");
    }
}

// ---- Remote-configuration checks

void garage::RC_Settings_TrialCar_RV() {
    const engine::Settings& prefs = engine::Prefs();
    engine::GameObject* button = trialCarRvButton.get();
    // The sprite is replaced only when the key exists; otherwise the button keeps the image it has
    // in the scene.
    if (button != nullptr && prefs.HasKey("RCONF_RV_YELLOW_IMG")) {
        if (auto* image = button->GetComponent<engine::ui::Image>()) {
            image->sprite = trialCarRvYellowSprite;
        }
    }
    engine::GameObject* getText = trialCarRvGetText.get();
    // The two texts take turns, so both must exist before either is touched. With
    // RCONF_RV_TEXT_GET stored the "get" text shows and the "watch" text is hidden; without it,
    // the reverse.
    if (getText != nullptr && trialCarRvWatchText) {
        const bool get = prefs.HasKey("RCONF_RV_TEXT_GET");
        getText->SetActive(get);
        trialCarRvWatchText->SetActive(!get);
    }
    if (button != nullptr) {
        SetActive(trialCarRvShine, prefs.HasKey("RCONF_RV_SHINY"));
    }
    if (getText != nullptr) {
        if (auto* pulse = getText->GetComponent<engine::Animator>()) {
            // The animator is set in both directions: without the key the pulse is switched off,
            // even if the scene has it enabled.
            pulse->SetEnabled(prefs.HasKey("RCONF_RV_GET_PULSE"));
        }
    }
}

// This check can turn the button on but not off. Without the key the button stays as the scene has
// it.
void garage::Check_YT_Button_RC() {
    if (ytButton && engine::Prefs().HasKey("RCONF_YT_BUTTON_MENU")) {
        ytButton->SetActive(true);
    }
}

void garage::Check_Tilt_Button_RC() {
    const engine::Settings& prefs = engine::Prefs();
    // A player who already steers by tilt keeps the option, because hiding it would take away the
    // entry for the choice in use.
    if (tiltOption && prefs.HasKey("RCONF_TILT_OFF") && !prefs.HasKey("Steer_Tilt")) {
        tiltOption->SetActive(false);
    }
}

void garage::Activation_Event_NOS() {
    engine::Settings& prefs = engine::Prefs();
    // Two keys end the method early: the feature is already unlocked, or the event has had its
    // turn before.
    if (prefs.HasKey("UnlockedWheelie") || prefs.HasKey("Activation_Event_NOS_once")) {
        return;
    }
    if (firebase_init_kvt::AnalyticsReady()) {
        // Logging may throw, and the failure must not leave this method, since the caller does not
        // expect it and the marker below still has to be written.
        try {
            sdk::Analytics().LogEvent("activation_event_nos");
        } catch (...) {
            std::string line = "garage: activation_event_nos ";
            line += services::CurrentFailureMessage();
            engine::Log::Warning(line);
        }
    }
    // The marker is stored after the attempt whatever its outcome, including when analytics is not
    // ready, so the method does its work once per set of stored settings.
    prefs.SetString("Activation_Event_NOS_once", "acevnoon");
}

void garage::Check_InAppReview_rate_button() {
    // The rate button itself is the rating prompt's; only the key is read here.
    (void)engine::Prefs().HasKey("RCONF_IN_APP_REVIEW");
}

void garage::Set_No_GPGS() {
    // Both buttons must be present, so they are hidden together or not at all.
    if (engine::Prefs().HasKey("RCONF_NO_GPGS_NEW") && achievementsButton && leaderboardsButton) {
        achievementsButton->SetActive(false);
        leaderboardsButton->SetActive(false);
    }
}

// ---- Helpers

const Car* garage::CarAt(int index) const {
    // With 10 vehicles, 0 to 9 are valid, while -1 and 10 give null; an empty list gives null for
    // any index. The pointer returned below refers to the element inside cars, so it must not be
    // kept across a change to that list.
    if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) {
        return nullptr;
    }
    return &cars[static_cast<std::size_t>(index)];
}

// Ownership is stored under the vehicle's name and not its index. Reordering the list therefore
// keeps what the player owns, but renaming a vehicle loses it, and two vehicles with one name
// would share it. An index outside the list counts as not owned.
bool garage::Owned(int index) const {
    const Car* car = CarAt(index);
    return car != nullptr && engine::Prefs().GetInt(car->carName, 0) != 0;
}

// Can be null when the scene has no back key, so callers test the result before using it.
returnButton* garage::BackKey() {
    return returnButton::Instance.get();
}

void garage::PlayOnce(const engine::AudioClip& clip) {
    engine::AudioSource* source = _audioSource.get();
    // A missing source or an unset clip makes the call silent, so callers can pass clips that were
    // not assigned.
    if (source != nullptr && clip) {
        source->PlayOneShot(clip);
    }
}

// Resets static state only; ordinary fields go away with their component. The panel references and
// the countdown texts are static and would otherwise still hold values from the previous start. A
// new static member of this class needs its reset here too.
void garage::ResetProcessState() {
    Instance.reset();
    gdprAccepted = false;
    startPanel.reset();
    startPanelContent.reset();
    livesTimerAds_48h.clear();
    livesTimerAds.clear();
    GarageHubs::achievements.reset();
    GarageHubs::rider.reset();
    GarageHubs::score.reset();
    // The statics of the skins part are reset by its own function, so this one call has to stay in
    // step with it.
    ResetSkinsProcessState();
}
