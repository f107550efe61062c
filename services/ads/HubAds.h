#pragma once
// The small ad toolkit every scene hub carries around the ad facade: the
// guarded banner, the banner's recovery after a failed load, the
// interstitial pre-load, one guarded interstitial attempt and the billboard
// activation count. The farm hub, the road hub and the menu hub use these
// and add their own conditions in front.
#include <string>

#include "engine/Coroutine.h"

namespace hub_ads {

// Game seconds from a hub's start (or a paced attempt) to the pre-load.
constexpr float kInterstitialPreloadSeconds = 2;
// Billboard activation events logged per scene at most.
constexpr int kBillboardEventsPerScene = 2;

// The banner may show: banners are not switched off remotely
// ("RCONF_NOBANNER_ADS"), were not removed for the process by the
// remove-banner reward, and no billboard forbids it (`billboardVisible`).
bool BannerMayShow(bool billboardVisible);
// Shows the banner when it may show.
void ShowBanner(bool billboardVisible);
// Hides the banner unless banners are switched off remotely.
void HideBanner();
// Once at a hub's start: when the last banner load failed and the banner
// adapter exists, it loads again.
void CheckBannerLoad();

// A hub's pre-load task: waits kInterstitialPreloadSeconds of game time,
// then loads an interstitial unless one is ready.
engine::Task PreloadInterstitial();

// One attempt: unless interstitials are switched off remotely
// ("RCONF_NOINTERSTITIAL_ADS"), and only when one is ready, the
// interstitial is shown for the placement. True when it was asked to show.
bool TryInterstitial(const std::string& placement);

// A billboard placement of the scene became active: logs
// "activation_event_anzu_prod" and counts it in `count`, unless
// kBillboardEventsPerScene were counted already. True when it was logged.
bool CountBillboardActivation(int& count);
// The remote rule that an active billboard takes the banner's place for the
// rest of the scene ("RCONF_ANZU_BANNER_DISABLE").
bool BillboardsReplaceBanner();

} // namespace hub_ads
