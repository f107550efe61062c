/*
 * Runs the consent flow from the information request through the optional form to the game's own
 * gate. The SDK's callbacks are moved to the main thread before they touch the static flags. When
 * an answer or an error arrives, the resolver is told first, then the flags are set, and only then
 * is the gate passed, because ConsentGate::RecordChoices reads those flags to decide what to
 * store.
 */
#include "services/ads/CMP.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/ConsentGate.h"
#include "services/ads/ConsentHubs.h"
#include "services/ads/LevelPlayAds.h"
#include "services/ads/LevelPlayConsent.h"
#include "startup/firebase_init_kvt.h"

namespace {
constexpr const char* kGateKey = "GDPR_Accept_new";
}

void CMP::Start() {
    if (isCMPchecked) {
        return;
    }
    const sdk::ConsentRequestParameters parameters{false};
    // The resolver begins before the request goes out, so a callback that comes at once already
    // finds it started.
    LevelPlayConsent::Begin();
    sdk::Consent().RequestInfoUpdate(parameters, &CMP::OnConsentInfoUpdated);
    isCMPchecked = true;
}

void CMP::OpenGdprPanel() {
    if (MenuConsentHub* menu = ConsentHubs::menu.get()) {
        menu->Open_GDPR_Panel();
    } else {
        ConsentGate::AcceptWithoutMenu();
    }
}

void CMP::OnConsentInfoUpdated(const std::optional<sdk::FormError>& error) {
    if (!LevelPlayAds::IsMainThread()) {
        // The lambda holds its own copy of the error, since the SDK's reference may not outlive
        // the callback.
        LevelPlayAds::PostToMainThread([error] { OnConsentInfoUpdated(error); });
        return;
    }
    LevelPlayConsent::OnInfoUpdated(error);
    sdk::ConsentSdk& consent = sdk::Consent();
    // With the gate key already stored, or no form to show, the splash's fallback is left running.
    if (consent.IsConsentFormAvailable() && !engine::Prefs().HasKey(kGateKey)) {
        if (SplashConsentHub* splash = ConsentHubs::splash.get()) {
            splash->Cancel_Custom_Stop_Prevent();
        }
    }
    if (!error) {
        consent.LoadAndShowConsentFormIfRequired(&CMP::OnFormDismissed);
        return;
    }
    engine::Log::Error(error->message);
    consentAnswered = true;
    // Set before the gate is passed: the gate records no choice after a
    // failed flow.
    error_consent = true;
    OpenGdprPanel();
}

// A form error still passes the gate, but with error_form set no choice is recorded. A form that
// ends without an error while ads may not be requested leaves the gate unpassed, though the flow
// counts as answered.
void CMP::OnFormDismissed(const std::optional<sdk::FormError>& error) {
    LevelPlayAds::RunOnMainThread([error] {
        LevelPlayConsent::OnFormFinished(error);
        consentAnswered = true;
        if (error) {
            engine::Log::Error(error->message);
            error_form = true;
            OpenGdprPanel();
            return;
        }
        if (sdk::Consent().CanRequestAds()) {
            OpenGdprPanel();
        }
    });
}

void CMP::ResetProcessState() {
    isCMPchecked = false;
    error_consent = false;
    error_form = false;
    consentAnswered = false;
}

void CMP_Button::Start() {
    engine::ui::Button* button = _privacyButton.get();
    if (button != nullptr && sdk::Consent().GetConsentStatus() == sdk::ConsentStatus::NotRequired) {
        button->gameObject().SetActive(false);
    }
}

void CMP_Button::ShowPrivacyOptionsForm() {
    sdk::Consent().ShowPrivacyOptionsForm(&CMP_Button::OnPrivacyOptionsClosed);
    Firebase_CMP_Button_Pressed();
}

void CMP_Button::Firebase_CMP_Button_Pressed() {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return;
    }
    try {
        sdk::Analytics().LogEvent("cmp_button_pp");
    } catch (...) {
        std::string line = "CMP_Button: cmp_button_pp ";
        line += services::CurrentFailureMessage();
        engine::Log::Warning(line);
    }
}

void CMP_Button::OnPrivacyOptionsClosed(const std::optional<sdk::FormError>& error) {
    LevelPlayAds::RunOnMainThread([error] {
        if (error) {
            std::string line = "Error showing privacy options form with error: ";
            line += error->message;
            engine::Log::Error(line);
        }
        // Told after an error too.
        LevelPlayConsent::OnPrivacyOptionsChanged();
    });
}
