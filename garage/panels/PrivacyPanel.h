#pragma once
// The menu's privacy panel, opened from the settings panel: the switches for
// personalised ads ("GDPR_PersonalAds") and for analytics and crash
// reporting ("GDPR_Analytics"), int 1 or 0, absent = on; the links to the
// three privacy policies; and the one-time report of the consent status the
// consent SDK saw ("CheckRegionOnce").
//
// The analytics switch is kept by the SDK across launches, but the stored
// choice is applied again at every analytics start as well
// (ApplyStoredAnalyticsChoice), so an opt-out holds even where the SDK
// forgot it.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class PrivacyPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "PrivacyPanel";
    static void Describe(engine::Fields<PrivacyPanel>& f);

    // The policy pages: fixed addresses, never built from any data.
    static constexpr const char* kAdsPolicyUrl = "https://www.levelplay.com/privacy-policy";
    static constexpr const char* kAnalyticsPolicyUrl = "https://policies.google.com/privacy";
    static constexpr const char* kMakerPolicyUrl = "https://www.vornak.com/privacy-policy";

    static inline engine::Ref<PrivacyPanel> Instance;
    // Per process: the Unknown consent status was reported.
    static inline bool an_regionUnknownLogged = false;

    engine::ObjectRef pp_ads_checked;
    engine::ObjectRef pp_ads_unchecked;
    engine::ObjectRef pp_anal_checked;
    engine::ObjectRef pp_anal_unchecked;

    void Awake() override;
    void OnDestroy() override;

    void Open_PP_Panel();
    // The switches from the store (the settings panel calls it when it opens).
    void ShowSwitches();

    void PP_Ads_Disable();
    void PP_Ads_Enable();
    void PP_Anal_Disable();
    void PP_Anal_Enable();

    void PP_GDPR_ADS();
    void PP_GDPR_ADS_ANALYTICS();
    void PP_GDPR();
    void Open_PP_vornak();

    // Called when the start panel's play button is tapped.
    void Firebase_Check_Region();
    void Firebase_Form_Error();
    void Firebase_Consent_Error();

    // Applies a stored analytics opt-out to the analytics SDK (nothing when
    // the player did not opt out).
    static void ApplyStoredAnalyticsChoice();

    static void ResetProcessState();

private:
    static void SetAnalyticsCollection(bool on);
};
