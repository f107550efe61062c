/*
 * Shows and stores the player's privacy choices, passes them to the ad and analytics SDKs, and
 * reports the consent status. A switch handler redraws its pair, writes the key and then informs
 * the SDK, so the stored value is in place before any SDK call can fail. ShowSwitches goes the
 * other way and redraws both pairs from the store. ApplyStoredAnalyticsChoice is static and needs
 * no panel, while Firebase_Check_Region uses the CheckRegionOnce key to stop once a known status
 * has been reported.
 */
#include "garage/panels/PrivacyPanel.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Links.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "garage/panels/MenuPanel.h"
#include "navigation/returnButton.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/CMP.h"
#include "services/ads/LevelPlayAds.h"
#include "services/ads/LevelPlayConsent.h"
#include "startup/firebase_init_kvt.h"

using garage_ui::SetActive;

void PrivacyPanel::Describe(engine::Fields<PrivacyPanel>& f) {
    f.Field("pp_ads_checked", &PrivacyPanel::pp_ads_checked)
        .Field("pp_ads_unchecked", &PrivacyPanel::pp_ads_unchecked)
        .Field("pp_anal_checked", &PrivacyPanel::pp_anal_checked)
        .Field("pp_anal_unchecked", &PrivacyPanel::pp_anal_unchecked);
    f.Method("Open_PP_Panel", &PrivacyPanel::Open_PP_Panel)
        .Method("ShowSwitches", &PrivacyPanel::ShowSwitches)
        .Method("PP_Ads_Disable", &PrivacyPanel::PP_Ads_Disable)
        .Method("PP_Ads_Enable", &PrivacyPanel::PP_Ads_Enable)
        .Method("PP_Anal_Disable", &PrivacyPanel::PP_Anal_Disable)
        .Method("PP_Anal_Enable", &PrivacyPanel::PP_Anal_Enable)
        .Method("PP_GDPR_ADS", &PrivacyPanel::PP_GDPR_ADS)
        .Method("PP_GDPR_ADS_ANALYTICS", &PrivacyPanel::PP_GDPR_ADS_ANALYTICS)
        .Method("PP_GDPR", &PrivacyPanel::PP_GDPR)
        .Method("Open_PP_vornak", &PrivacyPanel::Open_PP_vornak)
        .Method("Firebase_Check_Region", &PrivacyPanel::Firebase_Check_Region)
        .Method("Firebase_Form_Error", &PrivacyPanel::Firebase_Form_Error)
        .Method("Firebase_Consent_Error", &PrivacyPanel::Firebase_Consent_Error);
}

void PrivacyPanel::Awake() {
    Instance = this;
}

void PrivacyPanel::OnDestroy() {
    // If a newer panel has already set Instance in its Awake, the old one must not clear it.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void PrivacyPanel::ResetProcessState() {
    Instance.reset();
    // After this an Unknown consent status can be reported once more.
    an_regionUnknownLogged = false;
}

void PrivacyPanel::Open_PP_Panel() {
    menu_panel::PlayPlop();
    if (garage* hub = menu_panel::Hub()) {
        SetActive(hub->ppPanel, true);
    }
    ShowSwitches();
    menu_panel::Declare(&returnButton::ImInPP);
}

namespace {

// A switch pair from its key: 1 or absent is on, 0 off; any other stored
// value leaves the pair as it is.
void ShowPair(const char* key, const engine::ObjectRef& checked,
              const engine::ObjectRef& unchecked) {
    const engine::Settings& prefs = engine::Prefs();
    // An absent key gives 1 without being written. The fallback of -1 matches neither branch
    // below, so a read that ends in it leaves both objects alone, as a stored 5 would.
    const int value = prefs.HasKey(key) ? prefs.GetInt(key, -1) : 1;
    if (value == 1) {
        SetActive(checked, true);
        SetActive(unchecked, false);
    } else if (value == 0) {
        SetActive(checked, false);
        SetActive(unchecked, true);
    }
}

} // namespace

void PrivacyPanel::ShowSwitches() {
    ShowPair("GDPR_PersonalAds", pp_ads_checked, pp_ads_unchecked);
    ShowPair("GDPR_Analytics", pp_anal_checked, pp_anal_unchecked);
}

// ---- The switches

void PrivacyPanel::PP_Ads_Disable() {
    menu_panel::Event("gdpr_ads_disabled");
    SetActive(pp_ads_unchecked, true);
    SetActive(pp_ads_checked, false);
    engine::Prefs().SetInt("GDPR_PersonalAds", 0);
    // This call takes no value, so the key is written first and already holds the new choice when
    // the call runs.
    LevelPlayConsent::OnAppSwitchChanged();
    // The flag is the inverse of the switch: personalised ads off (0) means do-not-sell true, and
    // on (1) means false.
    LevelPlayAds::SetDoNotSell(true);
}

void PrivacyPanel::PP_Ads_Enable() {
    SetActive(pp_ads_checked, true);
    SetActive(pp_ads_unchecked, false);
    engine::Prefs().SetInt("GDPR_PersonalAds", 1);
    LevelPlayConsent::OnAppSwitchChanged();
    LevelPlayAds::SetDoNotSell(false);
    menu_panel::Event("gdpr_ads_enabled");
}

void PrivacyPanel::PP_Anal_Disable() {
    // Logged before collection is switched off, since an event sent afterwards could be dropped.
    // PP_Anal_Enable logs last for the same reason.
    menu_panel::Event("gdpr_analytics_disabled");
    SetActive(pp_anal_unchecked, true);
    SetActive(pp_anal_checked, false);
    engine::Prefs().SetInt("GDPR_Analytics", 0);
    SetAnalyticsCollection(false);
}

void PrivacyPanel::PP_Anal_Enable() {
    SetActive(pp_anal_checked, true);
    SetActive(pp_anal_unchecked, false);
    engine::Prefs().SetInt("GDPR_Analytics", 1);
    SetAnalyticsCollection(true);
    menu_panel::Event("gdpr_analytics_enabled");
}

void PrivacyPanel::SetAnalyticsCollection(bool on) {
    try {
        // One try covers all three settings, so a throw from the first skips the other two. The
        // failure ends as a warning: the handlers have already stored the choice, and a button tap
        // must not end in an exception.
        sdk::AnalyticsSdk& analytics = sdk::Analytics();
        analytics.SetAnalyticsCollectionEnabled(on);
        analytics.SetCrashCollectionEnabled(on);
        analytics.SetTokenRegistrationOnInitEnabled(on);
    } catch (...) {
        std::string line = "PrivacyPanel: the analytics switches could not be set: ";
        line += services::CurrentFailureMessage();
        engine::Log::Warning(line);
    }
}

void PrivacyPanel::ApplyStoredAnalyticsChoice() {
    const engine::Settings& prefs = engine::Prefs();
    // Acts on a stored 0 alone. An absent key or a stored 1 leaves the SDK's own state as it is,
    // so this can turn collection off but never on.
    if (prefs.HasKey("GDPR_Analytics") && prefs.GetInt("GDPR_Analytics", 1) == 0) {
        SetAnalyticsCollection(false);
    }
}

// ---- The policy links

void PrivacyPanel::PP_GDPR_ADS() {
    engine::Application::OpenURL(kAdsPolicyUrl);
    menu_panel::Event("gdpr_privacypolicy_ads");
}

void PrivacyPanel::PP_GDPR_ADS_ANALYTICS() {
    engine::Application::OpenURL(kAnalyticsPolicyUrl);
    menu_panel::Event("gdpr_privacypolicy_analytics");
}

void PrivacyPanel::PP_GDPR() {
    engine::Application::OpenURL(kMakerPolicyUrl);
    menu_panel::Event("gdpr_privacypolicy");
}

void PrivacyPanel::Open_PP_vornak() {
    engine::Application::OpenURL(kMakerPolicyUrl);
}

// ---- The consent status report

void PrivacyPanel::Firebase_Check_Region() {
    engine::Settings& prefs = engine::Prefs();
    // Returning while analytics is not ready writes no key, so a later call can still make the
    // report.
    if (!firebase_init_kvt::AnalyticsReady() || prefs.HasKey("CheckRegionOnce")) {
        return;
    }
    sdk::ConsentStatus status = sdk::ConsentStatus::Unknown;
    try {
        status = sdk::Consent().GetConsentStatus();
    } catch (...) {
        std::string line = "PrivacyPanel: the consent status could not be read: ";
        line += services::CurrentFailureMessage();
        engine::Log::Warning(line);
        // A second and last attempt. If it throws too, the status counts as Unknown, which leaves
        // the report open for a later call.
        try {
            status = sdk::Consent().GetConsentStatus();
        } catch (...) {
            status = sdk::ConsentStatus::Unknown;
        }
    }
    if (status == sdk::ConsentStatus::Unknown) {
        // Unknown is not final, so CheckRegionOnce stays unset and the next call asks again. The
        // flag keeps those repeats from logging the event more than once per process.
        if (!an_regionUnknownLogged) {
            an_regionUnknownLogged = true;
            menu_panel::Event("cmp_status_Unknown");
        }
    } else {
        const std::string event = std::string("cmp_status_") + sdk::ConsentStatusName(status);
        menu_panel::Event(event.c_str());
        // Written for a known status only; from then on the check at the top returns early, in
        // later launches too.
        prefs.SetString("CheckRegionOnce", "cro");
    }
    // The error events have no flag of their own. They go out in the call that reports a known
    // status, and again on each call while the status stays Unknown.
    if (CMP::error_form) {
        Firebase_Form_Error();
    }
    if (CMP::error_consent) {
        Firebase_Consent_Error();
    }
}

void PrivacyPanel::Firebase_Form_Error() {
    menu_panel::Event("cmp_error_form");
}

void PrivacyPanel::Firebase_Consent_Error() {
    menu_panel::Event("cmp_error_consent");
}
