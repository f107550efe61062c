/*
 * Turns the ad facade's banner callbacks into analytics events and passes reload requests the
 * other way. Awake claims the shared instance, and Start hooks up the handlers only for the copy
 * that holds it. The object's own address is the key for adding and removing handlers, so one
 * Unsubscribe clears them all.
 */
#include "services/adapters/ironSource_Banner.h"

#include "services/adapters/AdEvents.h"
#include "services/adapters/SingleCopy.h"
#include "services/ads/LevelPlayAds.h"

bool ironSource_Banner::isBannerFailed() {
    return LevelPlayAds::IsBannerFailed();
}

void ironSource_Banner::Awake() {
    adapters::ClaimSingleCopy(*this, instance);
}

void ironSource_Banner::Start() {
    if (instance.get() != this) {
        return;
    }
    // Clearing first keeps one handler per event if Start runs again. The lambdas hold a raw this,
    // so OnDestroy must remove them too.
    Unsubscribe();
    LevelPlayAds::BannerLoaded.Add([this] { BannerOnAdLoadedEvent(); }, this);
    LevelPlayAds::BannerLoadFailed.Add(
        [this](int code, const std::string& message) { BannerOnAdLoadFailedEvent(code, message); },
        this);
    LevelPlayAds::BannerClicked.Add([this] { BannerOnAdClickedEvent(); }, this);
}

void ironSource_Banner::OnDestroy() {
    Unsubscribe();
}

void ironSource_Banner::Unsubscribe() {
    LevelPlayAds::BannerLoaded.RemoveKey(this);
    LevelPlayAds::BannerLoadFailed.RemoveKey(this);
    LevelPlayAds::BannerClicked.RemoveKey(this);
}

void ironSource_Banner::LoadBannerAgain() {
    LevelPlayAds::LoadBannerAgain();
}

void ironSource_Banner::BannerOnAdLoadedEvent() {
    adapters::LogPlain("ad_bannerOpened");
}

// Logs a fixed name for the total, then a second name built from the code.
void ironSource_Banner::BannerOnAdLoadFailedEvent(int code, const std::string&) {
    adapters::LogPlain("ad_bannerLoadFailed");
    adapters::LogPlain(adapters::WithCode("ad_banFail_", code));
}

void ironSource_Banner::BannerOnAdClickedEvent() {
    adapters::LogPlain("ad_bannerLeaving");
}
