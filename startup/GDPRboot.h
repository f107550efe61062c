#pragma once
// Switches the services on once the game's consent gate ("GDPR_Accept_new")
// is passed: it activates the remote-configuration start-up object on every
// arrival in the menu scene after the gate, and through the static StartAds
// the ad objects, once per process. The ad objects keep themselves alive
// across scene changes once active (their components do).
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class GDPRboot : public engine::Component {
public:
    static constexpr const char* kTypeName = "GDPRboot";
    static void Describe(engine::Fields<GDPRboot>& f) {
        f.Field("FirebaseOBJ", &GDPRboot::FirebaseOBJ)
            .Field("IS_Init", &GDPRboot::IS_Init)
            .Field("IS_Rewarded", &GDPRboot::IS_Rewarded)
            .Field("IS_Banner", &GDPRboot::IS_Banner)
            .Field("IS_Inter", &GDPRboot::IS_Inter)
            .Method("Enable_SDKs_After_GDPR_Accept", &GDPRboot::Enable_SDKs_After_GDPR_Accept)
            .Method("EnableFB", &GDPRboot::EnableFB)
            .Method("Start_All_Plugins", &GDPRboot::Start_All_Plugins)
            .Method("Check_toStartIronsource", &GDPRboot::Check_toStartIronsource)
            .Method("EnableIS", &GDPRboot::EnableIS)
            .Method("LoadInterstitial", &GDPRboot::LoadInterstitial);
    }

    static constexpr const char* EnablerLastKey = "RCONF_IRONSOURCE_ENABLER_LAST";

    // Inactive in the scene: the remote-configuration start-up, the ad
    // start-up and the three ad adapters.
    engine::ObjectRef FirebaseOBJ;
    engine::ObjectRef IS_Init;
    engine::ObjectRef IS_Rewarded;
    engine::ObjectRef IS_Banner;
    engine::ObjectRef IS_Inter;

    bool isInitiated = false;       // this instance has started the ads
    bool isFirebaseEnabled = false; // this instance has activated FirebaseOBJ

    // The instance of the loaded menu scene.
    static inline engine::Ref<GDPRboot> Instance;
    // Per process: the ad objects were activated; a first interstitial load
    // was requested (the menu hub reads it before it shows an interstitial).
    static inline bool isIronsourceEnabled = false;
    static inline bool firstLoadInter = false;

    void Awake() override;
    void Start() override;

    // Activates FirebaseOBJ (called by the menu hub's acceptance).
    void Enable_SDKs_After_GDPR_Accept();
    void EnableFB();
    void Start_All_Plugins();
    // With "RCONF_IRONSOURCE_ENABLED" present: StartAds("remote config").
    void Check_toStartIronsource();

    // Starts the ad stack (once per process with the menu scene; without it
    // the ad facade is initialised directly). Does nothing while analytics
    // is not ready.
    static void StartAds(const std::string& reason);

    // Activates the ad objects and requests a first interstitial.
    void EnableIS();
    // Activates the object when the reference is set; a missing one is skipped.
    static void EnableObject(const engine::ObjectRef& object);
    // Requests an interstitial when none is ready and sets firstLoadInter.
    void LoadInterstitial();

    // Every static back to its value at process start.
    static void ResetProcessState();
};
