/*
 * Puts guards around LevelPlayAds so that scene hubs need not test the remote switches themselves.
 * A switch is on when its settings key exists, whatever value is stored, so even a 0 counts as on.
 * The functions keep no state of their own; the billboard count belongs to the caller.
 */
#include "services/ads/HubAds.h"

#include "engine/Engine.h"
#include "services/adapters/ironSource_Banner.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/playtime/timeInGame.h"

namespace hub_ads {

bool BannerMayShow(bool billboardVisible) {
    return !engine::Prefs().HasKey(LevelPlayAds::NoBannerKey) && !timeInGame::bannerAdsRemoved &&
           !billboardVisible;
}

void ShowBanner(bool billboardVisible) {
    if (BannerMayShow(billboardVisible)) {
        LevelPlayAds::ShowBanner();
    }
}

void HideBanner() {
    // The remove-banner reward is not tested here, so a banner still on screen when it is granted
    // can be hidden.
    if (!engine::Prefs().HasKey(LevelPlayAds::NoBannerKey)) {
        LevelPlayAds::HideBanner();
    }
}

void CheckBannerLoad() {
    if (!ironSource_Banner::isBannerFailed()) {
        return;
    }
    if (ironSource_Banner* banner = ironSource_Banner::instance.get()) {
        banner->LoadBannerAgain();
    }
}

engine::Task PreloadInterstitial() {
    co_await engine::WaitForSeconds(kInterstitialPreloadSeconds);
    // Checked after the wait, as another load may have finished meanwhile.
    if (!LevelPlayAds::IsInterstitialReady()) {
        LevelPlayAds::LoadInterstitial();
    }
}

bool TryInterstitial(const std::string& placement) {
    if (engine::Prefs().HasKey(LevelPlayAds::NoInterstitialsKey) ||
        !LevelPlayAds::IsInterstitialReady()) {
        return false;
    }
    LevelPlayAds::ShowInterstitial(placement);
    return true;
}

bool CountBillboardActivation(int& count) {
    if (count >= kBillboardEventsPerScene) {
        return false;
    }
    ++count;
    AnalyticsExtra::Log("activation_event_anzu_prod");
    return true;
}

bool BillboardsReplaceBanner() {
    return engine::Prefs().HasKey("RCONF_ANZU_BANNER_DISABLE");
}

} // namespace hub_ads
