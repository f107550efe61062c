/*
 * Ties the game-facing service components to the engine: registers their types, clears their
 * static state at process start and reports a summary of it. RegisterServiceComponents only
 * installs the reset as a hook; the clearing happens when the process-start hooks run. The summary
 * reads mostly process-wide statics, and uses the engine it is given just for the busy indicator.
 */
#include "services/ServiceComponents.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/platform/Device.h"
#include "services/ads/LevelPlayAds.h"
#include "services/RewardHubs.h"
#include "services/adapters/ironSource_Banner.h"
#include "services/adapters/ironSource_Interstitial.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/adapters/ironsourceInit.h"
#include "services/billboards/Billboards.h"
#include "services/crosspromo/DownloadImage.h"
#include "services/games/GPautentication.h"
#include "services/playtime/timeInGame.h"
#include "services/rating/InAppReviewManager.h"
#include "services/rating/RateDialogController.h"
#include "services/rating/RatingHubs.h"

namespace services {

// A component that gains static state needs a line here, or its value carries over into the next
// process start. The instance handles matter most: ClaimSingleCopy destroys a new copy's object
// while its handle still points to another live one.
void ResetServiceComponents() {
    RewardHubs::ResetProcessState();
    ironsourceInit::Instance.reset();
    ironSource_Banner::instance.reset();
    ironSource_Interstitial::instance.reset();
    ironSource_Rewarded::ResetProcessState();
    timeInGame::ResetProcessState();
    GPautentication::Instance.reset();
    InAppReviewManager::Instance.reset();
    RatingHubs::menu.reset();
    adSpawner::Instance.reset();
    DownloadImage::transport = {};
}

void WriteServicesState(engine::Engine& engine, nlohmann::json& state) {
    // The router may be absent, for example before its scene object exists; the count is then
    // reported as 0.
    const ironSource_Rewarded* router = ironSource_Rewarded::instance.get();
    // Replaces any earlier "services" value and leaves the other keys of state alone. The JSON
    // library throws if state is neither an object nor null.
    state["services"] = {
        {"adsInitialized", LevelPlayAds::IsInitialized()},
        {"rewardedAvailable", LevelPlayAds::IsRewardedAvailable()},
        {"rewardsRouted", router != nullptr ? router->rv_count : 0},
        {"busyIndicator", engine::Device::Of(engine).busyIndicatorShown()},
    };
}

void RegisterServiceComponents() {
    engine::RegisterComponent<ironsourceInit>();
    engine::RegisterComponent<ironSource_Banner>();
    engine::RegisterComponent<ironSource_Interstitial>();
    engine::RegisterComponent<ironSource_Rewarded>();
    engine::RegisterComponent<timeInGame>();
    engine::RegisterComponent<playedGamesCounter>();
    engine::RegisterComponent<GPautentication>();
    engine::RegisterComponent<RateDialogController>();
    engine::RegisterComponent<InAppReviewManager>();
    engine::RegisterComponent<DownloadImage>();
    engine::RegisterComponent<FB_Like_Button>();
    engine::RegisterComponent<QWL_ad>();
    engine::RegisterComponent<anzu_enabler_rconf>();
    engine::RegisterComponent<adSpawner>();
    engine::RegisterComponent<spawnedAdUpkeep>();
    engine::RegisterComponent<mediaCheckerFarm_1_34>();
    engine::RegisterComponent<sizeForShrink2Fit>();
    engine::RegisterComponent<rotateAnzuAd>();
    // The lambda ignores its engine because everything it resets is static.
    engine::Engine::AddProcessStartHook("service components",
                                        [](engine::Engine&) { ResetServiceComponents(); });
}

} // namespace services
