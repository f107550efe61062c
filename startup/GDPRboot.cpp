/*
 * Two switches run separately here. FirebaseOBJ is activated from Start when consent is already
 * stored, or from the acceptance calls; the ad objects come on through EnableIS, normally by way
 * of StartAds, which needs ready analytics. StartAds is static and reaches the menu's instance
 * through the handle set in Awake, falling back to the ad facade without one. The static
 * isIronsourceEnabled carries the started state across menu visits.
 */
#include "startup/GDPRboot.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/ads/LevelPlayAds.h"
#include "startup/firebase_init_kvt.h"

namespace {
constexpr const char* kGateKey = "GDPR_Accept_new";
} // namespace

void GDPRboot::Awake() {
    Instance = this;
}

void GDPRboot::Start() {
    if (engine::Prefs().HasKey(kGateKey) && !isInitiated) {
        EnableObject(FirebaseOBJ);
        isFirebaseEnabled = true;
    }
}

void GDPRboot::Enable_SDKs_After_GDPR_Accept() {
    EnableObject(FirebaseOBJ);
    isFirebaseEnabled = true;
}

void GDPRboot::EnableFB() {
    Enable_SDKs_After_GDPR_Accept();
}

// Goes straight to EnableIS, past the analytics and once-per-process tests of StartAds.
void GDPRboot::Start_All_Plugins() {
    EnableObject(FirebaseOBJ);
    isFirebaseEnabled = true;
    EnableIS();
    isInitiated = true;
}

void GDPRboot::Check_toStartIronsource() {
    if (engine::Prefs().HasKey("RCONF_IRONSOURCE_ENABLED")) {
        StartAds("remote config");
    }
}

void GDPRboot::StartAds(const std::string& reason) {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return;
    }
    GDPRboot* boot = Instance.get();
    if (boot == nullptr) {
        std::string line = "GDPRboot: starting ads without the Garage scene (";
        line += reason;
        line += ")";
        engine::Log::Info(line);
        // The facade ignores a repeated request.
        LevelPlayAds::Initialize(LevelPlayAds::DefaultAppKey());
        return;
    }
    // A menu instance created after the ads started returns here, and its own isInitiated stays
    // false.
    if (isIronsourceEnabled) {
        return;
    }
    std::string line = "GDPRboot: starting ads (";
    line += reason;
    line += ")";
    engine::Log::Info(line);
    boot->EnableIS();
    boot->isInitiated = true;
}

void GDPRboot::EnableIS() {
    EnableObject(IS_Init);
    isIronsourceEnabled = true;
    EnableObject(IS_Rewarded);
    EnableObject(IS_Inter);
    EnableObject(IS_Banner);
    LoadInterstitial();
}

void GDPRboot::EnableObject(const engine::ObjectRef& object) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(true);
    }
}

void GDPRboot::LoadInterstitial() {
    // With an interstitial already loaded, firstLoadInter keeps its value.
    if (!LevelPlayAds::IsInterstitialReady()) {
        LevelPlayAds::LoadInterstitial();
        firstLoadInter = true;
    }
}

void GDPRboot::ResetProcessState() {
    Instance.reset();
    isIronsourceEnabled = false;
    firstLoadInter = false;
}
