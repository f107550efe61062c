/*
 * Starts the ad facade from the first copy's Awake; a copy that fails the claim returns before
 * initialising anything.
 */
#include "services/adapters/ironsourceInit.h"

#include "services/adapters/SingleCopy.h"
#include "services/ads/LevelPlayAds.h"

void ironsourceInit::Awake() {
    if (!adapters::ClaimSingleCopy(*this, Instance)) {
        return;
    }
    Initialize();
}

void ironsourceInit::Initialize() {
    LevelPlayAds::Initialize(appID.empty() ? LevelPlayAds::DefaultAppKey() : appID);
}
