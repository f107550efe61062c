#pragma once
// The SDKs of one engine: the ad mediation, consent and analytics stand-ins,
// made on first use and configured from the device profile's "ads",
// "consent" and "analytics" sections. Game code reaches them through
// sdk::Ads(), sdk::Consent() and sdk::Analytics() (the current engine's);
// tests script the stand-ins through SdkHost::Of(engine).
//
// The stand-ins keep their files (the stored consent choice, the analytics
// log and switches) in the game's data folder only when the executable has
// asked for it with KeepFilesInDataFolder; otherwise everything stays in
// memory. Every thread a stand-in starts is joined before the host goes.
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "sdk/Delivery.h"
#include "sdk/ads/AdMediationStandIn.h"
#include "sdk/analytics/AnalyticsStandIn.h"
#include "sdk/consent/ConsentStandIn.h"

namespace sdk {

class SdkHost : public engine::EngineSystem {
public:
    explicit SdkHost(engine::Engine& engine);
    ~SdkHost() override;

    static SdkHost& Of(engine::Engine& engine);
    static SdkHost& Current();

    // The executable calls this once, before the first engine: the
    // stand-ins then keep their files in engine::DataFolder().
    static void KeepFilesInDataFolder(bool keep);
    static bool keepsFiles();

    AdMediation& ads() { return *ads_; }
    ConsentSdk& consent() { return *consent_; }
    AnalyticsSdk& analytics() { return *analytics_; }
    AdMediationStandIn& adsStandIn() { return *ads_; }
    ConsentStandIn& consentStandIn() { return *consent_; }
    AnalyticsStandIn& analyticsStandIn() { return *analytics_; }
    Deliverer& deliverer() { return deliverer_; }

    void BeginFrame() override;

private:
    engine::Engine& engine_;
    Deliverer deliverer_;
    std::unique_ptr<AdMediationStandIn> ads_;
    std::unique_ptr<ConsentStandIn> consent_;
    std::unique_ptr<AnalyticsStandIn> analytics_;
};

// The current engine's SDKs (main thread).
AdMediation& Ads();
ConsentSdk& Consent();
AnalyticsSdk& Analytics();

} // namespace sdk
