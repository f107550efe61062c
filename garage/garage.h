#pragma once
// The menu hub of the menu scene ("Garage"). This is the least the start-up
// chain calls on it: the consent gate (Open_GDPR_Panel, Accept_GDPR) and the
// menu's remote-configuration checks. The rest of the menu (its panels, the
// vehicle screen, the rewards and the back-key operations) comes with the
// menu itself; the references below are set in the scene where the menu has
// those objects, and each check skips what is not set.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "services/ads/ConsentHubs.h"
#include "startup/StartupHubs.h"

class garage : public engine::Component, public MenuConsentHub, public MenuStartupHub {
public:
    static constexpr const char* kTypeName = "garage";
    static void Describe(engine::Fields<garage>& f) {
        f.Field("trialCarRvButton", &garage::trialCarRvButton)
            .Field("trialCarRvYellowSprite", &garage::trialCarRvYellowSprite)
            .Field("trialCarRvGetText", &garage::trialCarRvGetText)
            .Field("trialCarRvWatchText", &garage::trialCarRvWatchText)
            .Field("trialCarRvShine", &garage::trialCarRvShine)
            .Field("ytButton", &garage::ytButton)
            .Field("tiltOption", &garage::tiltOption)
            .Field("achievementsButton", &garage::achievementsButton)
            .Field("leaderboardsButton", &garage::leaderboardsButton)
            .Method("Open_GDPR_Panel", &garage::Open_GDPR_Panel)
            .Method("Accept_GDPR", &garage::Accept_GDPR)
            .Method("RC_Settings_TrialCar_RV", &garage::RC_Settings_TrialCar_RV)
            .Method("Check_YT_Button_RC", &garage::Check_YT_Button_RC)
            .Method("Check_Tilt_Button_RC", &garage::Check_Tilt_Button_RC)
            .Method("Activation_Event_NOS", &garage::Activation_Event_NOS)
            .Method("Check_InAppReview_rate_button", &garage::Check_InAppReview_rate_button)
            .Method("Set_No_GPGS", &garage::Set_No_GPGS);
    }

    static constexpr const char* kGateKey = "GDPR_Accept_new";
    static constexpr const char* kGateValue = "gaccnew";

    // The hub of the loaded menu scene.
    static inline engine::Ref<garage> Instance;
    // Per process: the consent gate was passed here.
    static inline bool gdprAccepted = false;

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

    void Awake() override;

    // ---- The consent gate
    // Passes the gate when "GDPR_Accept_new" is absent; else nothing.
    void Open_GDPR_Panel() override;
    // Passes the gate: the key, the splash, the privacy switches on, the
    // do-not-sell flag off, then the services.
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

    static void ResetProcessState();
};
