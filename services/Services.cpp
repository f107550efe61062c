/*
 * Registers the service component types and the hook that resets ad and consent state at process
 * start.
 */
#include "services/Services.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "services/ads/CMP.h"
#include "services/ads/LevelPlayAds.h"
#include "services/ads/LevelPlayConsent.h"
#include "services/analytics/FirebaseMessaging.h"
#include "services/ServiceComponents.h"

namespace services {

void StartProcess() {
    LevelPlayConsent::ResetProcessState();
    CMP::ResetProcessState();
    LevelPlayAds::ResetProcessState();
    // Runs after the resets, so the recorded thread belongs to the fresh state.
    LevelPlayAds::CaptureMainThread();
}

void RegisterComponents() {
    engine::RegisterComponent<CMP>();
    engine::RegisterComponent<LevelPlayAds::Runner>();
    engine::RegisterComponent<FirebaseMessaging>();
    // This adds its own process-start hook ahead of the one below.
    RegisterServiceComponents();
    engine::Engine::AddProcessStartHook("LevelPlayAds", [](engine::Engine&) { StartProcess(); });
}

} // namespace services
