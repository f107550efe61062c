/*
 * Owns one engine's SDK objects and the Deliverer they share. Of creates the host on first
 * request, the constructor builds and configures the three SDKs, and BeginFrame drives their
 * pending answers.
 */
#include "sdk/SdkHost.h"

#include <atomic>

#include "engine/Settings.h"
#include "engine/platform/Device.h"

namespace sdk {

namespace {
std::atomic<bool> g_keepFiles{false};
}

void SdkHost::KeepFilesInDataFolder(bool keep) {
    // Read when a host is constructed, so a later change affects only hosts made afterwards.
    g_keepFiles.store(keep);
}

bool SdkHost::keepsFiles() {
    return g_keepFiles.load();
}

SdkHost::SdkHost(engine::Engine& engine) : engine_(engine) {
    // Sets the clock first, so delays requested during setup count from the engine's time, not
    // from 0.
    deliverer_.Poll(engine.time().realTime);
    const std::filesystem::path folder =
        keepsFiles() ? engine::DataFolder() : std::filesystem::path();
    const engine::DeviceProfile& profile = engine::Device::Of(engine).profile();

    ads_ = std::make_unique<AdMediationStandIn>(deliverer_);
    ads_->Configure(profile.Section("ads"));
    // An empty folder is passed on as it is; appending the file name would turn it into a relative
    // path.
    consent_ = std::make_unique<ConsentStandIn>(
        engine, deliverer_, folder.empty() ? folder : folder / ConsentStandIn::kStateFileName);
    consent_->Configure(profile.Section("consent"));
    analytics_ = std::make_unique<AnalyticsStandIn>(deliverer_, folder);
    analytics_->Configure(profile.Section("analytics"));
}

// Members go in reverse order, deliverer_ after the three SDKs, so its own join would come too
// late for them.
SdkHost::~SdkHost() {
    // The stand-ins' threads may still be delivering to them.
    deliverer_.JoinAll();
}

SdkHost& SdkHost::Of(engine::Engine& engine) {
    if (SdkHost* host = engine.GetSystem<SdkHost>()) {
        return *host;
    }
    return engine.AddSystem(std::make_unique<SdkHost>(engine));
}

SdkHost& SdkHost::Current() {
    return Of(engine::Engine::Current());
}

void SdkHost::BeginFrame() {
    deliverer_.Poll(engine_.time().realTime);
}

AdMediation& Ads() {
    return SdkHost::Current().ads();
}
ConsentSdk& Consent() {
    return SdkHost::Current().consent();
}
AnalyticsSdk& Analytics() {
    return SdkHost::Current().analytics();
}

} // namespace sdk
