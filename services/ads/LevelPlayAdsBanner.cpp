// The facade's banner: the load cycle and the wanted versus visible state.
#include "engine/Engine.h"
#include "engine/text/Strings.h"
#include "services/ads/AdFormatHelpers.h"
#include "services/ads/AdImpressionLogger.h"
#include "services/ads/AdsAccount.h"
#include "services/ads/LevelPlayAds.h"

using services::ads_detail::CodeOf;
using services::ads_detail::MessageOf;
using services::ads_detail::Warn;

namespace {

// This state has no lock, so ShowBanner, HideBanner and LoadBannerAgain move to the main thread
// before they touch it. The load token goes up when a load starts and again when it is answered,
// which lets a watchdog tell whether the load it was armed for is still open.
struct BannerState {
    std::shared_ptr<sdk::BannerAd> banner;
    bool bannerLoading = false;
    bool bannerLoaded = false; // stays set for the process
    bool bannerFailed = false;
    bool bannerWanted = false;  // what the game last asked for
    bool bannerVisible = false; // what the SDK was last told
    bool bannerLoadScheduled = false;
    float bannerRetryDelay = LevelPlayAds::RetryDelayStart;
    std::int32_t bannerLoadToken = 0;
};

BannerState g_bn;

} // namespace

// Does nothing once the object exists. After a failed creation the pointer stays empty, so a later
// call can try again.
void LevelPlayAds::CreateBanner() {
    if (g_bn.banner) {
        return;
    }
    const std::string unit = AdsAccount::BannerAdUnitId();
    if (engine::text::StartsWithOrdinal(unit, "TODO")) {
        return;
    }
    sdk::BannerConfig config;
    config.size = sdk::BannerSize::Standard;
    config.position = sdk::BannerPosition::TopCenter;
    // The banner must not appear by itself when a load ends: ApplyBannerVisibility decides that
    // from the game's last wish.
    config.displayOnLoad = false;
    config.respectSafeArea = false;
    try {
        g_bn.banner = sdk::Ads().CreateBannerAd(unit, config);
    } catch (...) {
        Warn("LevelPlayAds: banner not created: ", services::CurrentFailureMessage());
        return;
    }
    if (!g_bn.banner) {
        return;
    }
    sdk::BannerAd& ad = *g_bn.banner;
    ad.loaded.Add([](const sdk::AdInfo& i) { OnBannerLoaded(i); });
    ad.loadFailed.Add([](const std::optional<sdk::AdError>& e) { OnBannerLoadFailed(e); });
    ad.clicked.Add([](const sdk::AdInfo& i) { OnBannerClicked(i); });
    ad.impression.Add([](const sdk::ImpressionData* d) { OnBannerImpression(d); });
}

void LevelPlayAds::LoadBanner() {
    // A failure does not clear bannerLoaded, so after the first success this returns at once and a
    // leftover scheduled load has no effect.
    if (!IsInitialized() || !g_bn.banner || g_bn.bannerLoading || g_bn.bannerLoaded) {
        return;
    }
    g_bn.bannerLoading = true;
    const std::int32_t token = ++g_bn.bannerLoadToken;
    try {
        g_bn.banner->LoadAd();
    } catch (...) {
        g_bn.bannerLoading = false;
        g_bn.bannerFailed = true;
        Warn("LevelPlayAds: banner LoadAd ", services::CurrentFailureMessage());
        return;
    }
    // If load 1 takes token 1 and fails, the answer moves the token to 2 and the reload takes 3.
    // The first timer then sees 3 instead of its own 1 and leaves the newer load alone, although
    // bannerLoading is true again.
    RunAfter(LoadWatchdogSeconds, [token] {
        if (!g_bn.bannerLoading || token != g_bn.bannerLoadToken) {
            return;
        }
        engine::Log::Warning("LevelPlayAds: banner load watchdog, no callback for 90 s");
        g_bn.bannerFailed = true;
        g_bn.bannerLoading = false;
        ScheduleBannerLoad(NextDelay(g_bn.bannerRetryDelay));
    });
}

void LevelPlayAds::ScheduleBannerLoad(float delay) {
    if (g_bn.bannerLoadScheduled) {
        return;
    }
    g_bn.bannerLoadScheduled = true;
    RunAfter(delay, [] {
        // Cleared before the load, so that a failure reported from inside LoadBanner can schedule
        // the next attempt instead of being dropped as a duplicate.
        g_bn.bannerLoadScheduled = false;
        LoadBanner();
    });
}

void LevelPlayAds::OnBannerLoaded(const sdk::AdInfo&) {
    g_bn.bannerLoading = false;
    g_bn.bannerLoaded = true;
    g_bn.bannerFailed = false;
    g_bn.bannerRetryDelay = RetryDelayStart;
    ++g_bn.bannerLoadToken;
    // The state is already updated here, so a handler sees the banner as loaded. Visibility is
    // applied afterwards and so respects a ShowBanner or HideBanner made by a handler.
    BannerLoaded.Raise();
    ApplyBannerVisibility();
}

void LevelPlayAds::OnBannerLoadFailed(const std::optional<sdk::AdError>& error) {
    g_bn.bannerLoading = false;
    g_bn.bannerFailed = true;
    ++g_bn.bannerLoadToken;
    BannerLoadFailed.Raise(CodeOf(error), MessageOf(error));
    // If a handler of the event above has already started a new load, this delayed one finds it in
    // progress or finished and does nothing.
    ScheduleBannerLoad(NextDelay(g_bn.bannerRetryDelay));
}

void LevelPlayAds::OnBannerClicked(const sdk::AdInfo&) {
    BannerClicked.Raise();
}

void LevelPlayAds::OnBannerImpression(const sdk::ImpressionData* data) {
    AdImpressionLogger::Log(data, "banner");
}

void LevelPlayAds::ShowBanner() {
    if (!IsMainThread()) {
        PostToMainThread([] { ShowBanner(); });
        return;
    }
    // Recorded even when no banner exists or none has loaded; OnBannerLoaded applies the wish
    // later.
    g_bn.bannerWanted = true;
    ApplyBannerVisibility();
    // Starts a load now instead of waiting for a pending back-off; LoadBanner itself refuses if
    // one is in progress.
    if (g_bn.banner && !g_bn.bannerLoaded) {
        LoadBanner();
    }
}

void LevelPlayAds::HideBanner() {
    if (!IsMainThread()) {
        PostToMainThread([] { HideBanner(); });
        return;
    }
    g_bn.bannerWanted = false;
    ApplyBannerVisibility();
}

void LevelPlayAds::ApplyBannerVisibility() {
    if (!g_bn.banner || !g_bn.bannerLoaded) {
        return;
    }
    try {
        // Acts on a difference between wish and last order. A show followed by a hide before the
        // load ends leaves both flags false, so the SDK is told nothing.
        if (g_bn.bannerWanted && !g_bn.bannerVisible) {
            g_bn.bannerVisible = true;
            g_bn.banner->ShowAd();
        } else if (!g_bn.bannerWanted && g_bn.bannerVisible) {
            g_bn.bannerVisible = false;
            g_bn.banner->HideAd();
        }
    } catch (...) {
        Warn("LevelPlayAds: banner show / hide ", services::CurrentFailureMessage());
    }
}

void LevelPlayAds::LoadBannerAgain() {
    if (!IsMainThread()) {
        PostToMainThread([] { LoadBannerAgain(); });
        return;
    }
    // The presence of the key is what counts, whatever its value.
    if (engine::Prefs().HasKey(NoBannerKey)) {
        return;
    }
    LoadBanner();
}

bool LevelPlayAds::IsBannerFailed() {
    return g_bn.bannerFailed;
}

LevelPlayAds::BannerStatus LevelPlayAds::GetBannerStatus() {
    BannerStatus s;
    s.created = static_cast<bool>(g_bn.banner);
    s.loading = g_bn.bannerLoading;
    s.loaded = g_bn.bannerLoaded;
    s.failed = g_bn.bannerFailed;
    s.wanted = g_bn.bannerWanted;
    s.visible = g_bn.bannerVisible;
    s.loadScheduled = g_bn.bannerLoadScheduled;
    s.retryDelay = g_bn.bannerRetryDelay;
    return s;
}

void LevelPlayAds::ResetBannerState() {
    // Assigning a fresh struct also resets fields added later, through their default values, and
    // drops this reference to the banner.
    g_bn = BannerState{};
}
