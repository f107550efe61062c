#include "startup/splash_screen.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/CMP.h"
#include "startup/StartupHubs.h"
#include "startup/firebase_init_kvt.h"

namespace {
constexpr const char* kGateKey = "GDPR_Accept_new";
}

void splash_screen::Awake() {
    Instance = this;
    // A hub that is registered and alive stays (there is one menu at a time).
    if (!ConsentHubs::splash.alive()) {
        ConsentHubs::splash = engine::Ref<SplashConsentHub>(this);
    }
}

void splash_screen::Start() {
    customStopPrevent = CustomStopPrevent();
    Start_Splash_Screen();
}

void splash_screen::HideSplash() {
    if (engine::GameObject* splash = fakeSplash.get()) {
        splash->SetActive(false);
    }
}

void splash_screen::Start_Splash_Screen() {
    if (!engine::Prefs().HasKey(kGateKey)) {
        // Started once; a task already handed over is not prepared any more.
        if (customStopPrevent.prepared()) {
            customStopPreventTask_ = StartCoroutine(std::move(customStopPrevent));
        }
        return;
    }
    if (splashscreenShown) {
        HideSplash();
        return;
    }
    splashscreenShown = true;
    if (engine::GameObject* splash = fakeSplash.get()) {
        splash->SetActive(true);
    }
    StartCoroutine(NormalSplash());
}

engine::Task splash_screen::NormalSplash() {
    co_await engine::WaitForSeconds(kSplashSeconds);
    HideSplash();
    normalSplashDone = true;
    Garage_Checks();
}

engine::Task splash_screen::CustomStopPrevent() {
    co_await engine::WaitForSeconds(kConsentFallbackSeconds);
    // Once the gate has been passed the normal splash owns the overlay and
    // the checks, however late in the 10 s the gate came.
    if (normalSplashDone || engine::Prefs().HasKey(kGateKey)) {
        co_return;
    }
    HideSplash();
    normalSplashDone = true;
    splashscreenShown = true;
    if (CMP::consentAnswered) {
        // The user's answer stands for the process, also when it left the
        // gate closed: nothing starts against it.
        engine::Log::Info("splash_screen: the consent flow has answered; the consent gate stays "
                          "as that answer left it");
        co_return;
    }
    if (MenuConsentHub* menu = ConsentHubs::menu.get()) {
        menu->Open_GDPR_Panel();
    } else {
        engine::Log::Info("splash_screen: the menu hub is not loaded; the consent gate stays as "
                          "it is");
    }
    co_await engine::WaitForSeconds(kChecksAfterFallbackSeconds);
    Garage_Checks();
    if (firebase_init_kvt::AnalyticsReady()) {
        try {
            sdk::Analytics().LogEvent("cmp_custom_stop_prevent");
        } catch (...) {
            std::string line = "splash_screen: cmp_custom_stop_prevent ";
            line += services::CurrentFailureMessage();
            engine::Log::Warning(line);
        }
    }
}

void splash_screen::Cancel_Custom_Stop_Prevent() {
    if (customStopPreventTask_.valid()) {
        StopCoroutine(customStopPreventTask_);
    }
    // Not armed yet: it will not be.
    customStopPrevent.reset();
}

void splash_screen::Garage_Checks() {
    MenuStartupHub* menu = StartupHubs::menu.get();
    if (menu == nullptr) {
        engine::Log::Info("splash_screen: the menu hub is not loaded; its checks are skipped");
        return;
    }
    menu->RC_Settings_TrialCar_RV();
    menu->Check_YT_Button_RC();
    menu->Check_Tilt_Button_RC();
    menu->Activation_Event_NOS();
    menu->Check_InAppReview_rate_button();
}

void splash_screen::ResetProcessState() {
    Instance.reset();
    splashscreenShown = false;
    normalSplashDone = false;
}
