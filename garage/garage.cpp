#include "garage/garage.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Animator.h"
#include "engine/ui/Image.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/LevelPlayAds.h"
#include "startup/GDPRboot.h"
#include "startup/firebase_init_kvt.h"
#include "startup/splash_screen.h"

namespace {

void SetActive(const engine::ObjectRef& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

} // namespace

void garage::Awake() {
    Instance = this;
    // A hub that is registered and alive stays (there is one menu at a time).
    if (!ConsentHubs::menu.alive()) {
        ConsentHubs::menu = engine::Ref<MenuConsentHub>(this);
    }
    if (!StartupHubs::menu.alive()) {
        StartupHubs::menu = engine::Ref<MenuStartupHub>(this);
    }
}

void garage::Open_GDPR_Panel() {
    if (!engine::Prefs().HasKey(kGateKey)) {
        Accept_GDPR();
    }
}

void garage::Accept_GDPR() {
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString(kGateKey, kGateValue);
    if (splash_screen* splash = splash_screen::Instance.get()) {
        splash->Start_Splash_Screen();
    } else {
        engine::Log::Info("garage: no splash in this scene; the gate is passed without it");
    }
    prefs.SetInt("GDPR_PersonalAds", 1);
    prefs.SetInt("GDPR_Analytics", 1);
    LevelPlayAds::SetDoNotSell(false);
    gdprAccepted = true;
    if (GDPRboot* boot = GDPRboot::Instance.get()) {
        boot->Enable_SDKs_After_GDPR_Accept();
    } else {
        engine::Log::Info("garage: no service switch in this scene; the services start on the "
                          "next visit of the menu");
    }
}

void garage::RC_Settings_TrialCar_RV() {
    const engine::Settings& prefs = engine::Prefs();
    engine::GameObject* button = trialCarRvButton.get();
    if (button != nullptr && prefs.HasKey("RCONF_RV_YELLOW_IMG")) {
        if (auto* image = button->GetComponent<engine::ui::Image>()) {
            image->sprite = trialCarRvYellowSprite;
        }
    }
    engine::GameObject* getText = trialCarRvGetText.get();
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
            pulse->SetEnabled(prefs.HasKey("RCONF_RV_GET_PULSE"));
        }
    }
}

void garage::Check_YT_Button_RC() {
    if (ytButton && engine::Prefs().HasKey("RCONF_YT_BUTTON_MENU")) {
        ytButton->SetActive(true);
    }
}

void garage::Check_Tilt_Button_RC() {
    const engine::Settings& prefs = engine::Prefs();
    if (tiltOption && prefs.HasKey("RCONF_TILT_OFF") && !prefs.HasKey("Steer_Tilt")) {
        tiltOption->SetActive(false);
    }
}

void garage::Activation_Event_NOS() {
    engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey("UnlockedWheelie") || prefs.HasKey("Activation_Event_NOS_once")) {
        return;
    }
    if (firebase_init_kvt::AnalyticsReady()) {
        try {
            sdk::Analytics().LogEvent("activation_event_nos");
        } catch (...) {
            std::string line = "garage: activation_event_nos ";
            line += services::CurrentFailureMessage();
            engine::Log::Warning(line);
        }
    }
    prefs.SetString("Activation_Event_NOS_once", "acevnoon");
}

void garage::Check_InAppReview_rate_button() {
    // The rate button itself is the rating prompt's; only the key is read here.
    (void)engine::Prefs().HasKey("RCONF_IN_APP_REVIEW");
}

void garage::Set_No_GPGS() {
    if (engine::Prefs().HasKey("RCONF_NO_GPGS_NEW") && achievementsButton && leaderboardsButton) {
        achievementsButton->SetActive(false);
        leaderboardsButton->SetActive(false);
    }
}

void garage::ResetProcessState() {
    Instance.reset();
    gdprAccepted = false;
}
