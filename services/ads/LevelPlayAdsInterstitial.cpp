// The facade's interstitial: the load cycle, readiness, shows by placement
// with capping, and the show watchdog.
#include "engine/Engine.h"
#include "services/ads/AdFormatHelpers.h"
#include "services/ads/AdImpressionLogger.h"
#include "services/ads/AdsAccount.h"
#include "services/ads/LevelPlayAds.h"

using services::ads_detail::CodeOf;
using services::ads_detail::MessageOf;
using services::ads_detail::Warn;

namespace {

// State of the single interstitial. The two tokens are separate because load and show watchdogs
// run independently: an answer to a load must not retire the timer of a show.
struct InterstitialState {
    std::shared_ptr<sdk::InterstitialAd> interstitial;
    bool interstitialLoading = false;
    bool interstitialShowing = false;
    bool interstitialLoadScheduled = false;
    float interstitialRetryDelay = LevelPlayAds::RetryDelayStart;
    std::int32_t interstitialLoadToken = 0;
    // Generation of the show watchdog: each show (and each display) starts
    // a new one.
    std::int32_t interstitialShowToken = 0;
};

InterstitialState g_in;

// A missing object and a throwing SDK call both count as not ready, so callers need neither a null
// test nor a try block.
bool SafeInterstitialReady() {
    if (!g_in.interstitial) {
        return false;
    }
    try {
        return g_in.interstitial->IsAdReady();
    } catch (...) {
        return false;
    }
}

} // namespace

// The object is created once and reused for later loads and shows, so the handlers are added a
// single time and no event is delivered twice. After a failure the pointer stays empty and the
// next LoadInterstitial tries again.
void LevelPlayAds::CreateInterstitial() {
    if (g_in.interstitial) {
        return;
    }
    try {
        g_in.interstitial = sdk::Ads().CreateInterstitialAd(AdsAccount::InterstitialAdUnitId());
    } catch (...) {
        Warn("LevelPlayAds: interstitial not created: ", services::CurrentFailureMessage());
        return;
    }
    if (!g_in.interstitial) {
        return;
    }
    sdk::InterstitialAd& ad = *g_in.interstitial;
    ad.loaded.Add([](const sdk::AdInfo& i) { OnInterstitialLoaded(i); });
    ad.loadFailed.Add([](const std::optional<sdk::AdError>& e) { OnInterstitialLoadFailed(e); });
    ad.displayed.Add([](const sdk::AdInfo& i) { OnInterstitialDisplayed(i); });
    ad.displayFailed.Add([](const sdk::AdInfo& i, const std::optional<sdk::AdError>& e) {
        OnInterstitialDisplayFailed(i, e);
    });
    ad.clicked.Add([](const sdk::AdInfo& i) { OnInterstitialClicked(i); });
    ad.closed.Add([](const sdk::AdInfo& i) { OnInterstitialClosed(i); });
    ad.impression.Add([](const sdk::ImpressionData* d) { OnInterstitialImpression(d); });
}

bool LevelPlayAds::InterstitialsSuppressed() {
    return engine::Prefs().HasKey(NoInterstitialsKey);
}

bool LevelPlayAds::IsInterstitialReady() {
    // The showing flag is tested before the SDK is asked, so a second show cannot start on top of
    // one that is still open.
    return IsInitialized() && !g_in.interstitialShowing && SafeInterstitialReady();
}

void LevelPlayAds::LoadInterstitial() {
    if (!IsInitialized()) {
        return;
    }
    if (!g_in.interstitial) {
        CreateInterstitial();
    }
    // Nothing is rescheduled when a show blocks the load: the close, the display failure and the
    // show watchdog each schedule a load of their own.
    if (!g_in.interstitial || g_in.interstitialShowing || g_in.interstitialLoading ||
        SafeInterstitialReady()) {
        return;
    }
    g_in.interstitialLoading = true;
    // The answer raises this number again, so a timer left over from an answered load does not
    // match a later one.
    const std::int32_t token = ++g_in.interstitialLoadToken;
    try {
        g_in.interstitial->LoadAd();
    } catch (...) {
        g_in.interstitialLoading = false;
        Warn("LevelPlayAds: interstitial LoadAd ", services::CurrentFailureMessage());
        return;
    }
    // Giving up raises no InterstitialLoadFailed. An answer that comes after this point is still
    // handled by the normal callbacks, since they do not check the token.
    RunAfter(LoadWatchdogSeconds, [token] {
        if (!g_in.interstitialLoading || token != g_in.interstitialLoadToken) {
            return;
        }
        engine::Log::Warning("LevelPlayAds: interstitial load watchdog, no callback for 90 s");
        g_in.interstitialLoading = false;
        ScheduleInterstitialLoad(NextDelay(g_in.interstitialRetryDelay));
    });
}

void LevelPlayAds::ScheduleInterstitialLoad(float delay) {
    if (g_in.interstitialLoadScheduled) {
        return;
    }
    g_in.interstitialLoadScheduled = true;
    RunAfter(delay, [] {
        // The flag is released first, so a failure during LoadInterstitial can queue the next
        // delayed load.
        g_in.interstitialLoadScheduled = false;
        LoadInterstitial();
    });
}

void LevelPlayAds::ShowInterstitial(const std::string& placement) {
    // A refusal here is silent: no event tells the caller that nothing was shown. The ready test
    // also guarantees that the object exists for the calls below.
    if (InterstitialsSuppressed() || !IsInterstitialReady()) {
        return;
    }
    bool capped = false;
    try {
        capped = g_in.interstitial->IsPlacementCapped(placement);
    } catch (...) {
        // If the SDK cannot answer the capping question, the show goes ahead as not capped.
        capped = false;
    }
    if (capped) {
        services::ads_detail::Info("LevelPlayAds: interstitial placement capped, not shown: ",
                                   placement);
        return;
    }
    // Set before ShowAd, because a close or display failure may be reported from inside that call.
    // Setting it afterwards would overwrite their reset and block shows until the watchdog.
    g_in.interstitialShowing = true;
    try {
        g_in.interstitial->ShowAd(placement);
    } catch (...) {
        g_in.interstitialShowing = false;
        Warn("LevelPlayAds: interstitial ShowAd ", services::CurrentFailureMessage());
        return;
    }
    ArmInterstitialShowWatchdog();
}

// Starts a new 180 s count and retires the previous one. With a show at 0 s and its display at 5
// s, the timer due at 180 s finds a newer token and does nothing; the one due at 185 s decides.
void LevelPlayAds::ArmInterstitialShowWatchdog() {
    const std::int32_t token = ++g_in.interstitialShowToken;
    RunAfter(InterstitialShowWatchdogSeconds, [token] {
        if (!g_in.interstitialShowing || token != g_in.interstitialShowToken) {
            return;
        }
        engine::Log::Warning("LevelPlayAds: interstitial show watchdog, no close for 180 s");
        // Without this reset, IsInterstitialReady would stay false and LoadInterstitial would keep
        // returning early after a show that never reports its end.
        g_in.interstitialShowing = false;
        ScheduleInterstitialLoad(ReloadDelaySeconds);
    });
}

void LevelPlayAds::OnInterstitialLoaded(const sdk::AdInfo&) {
    g_in.interstitialLoading = false;
    g_in.interstitialRetryDelay = RetryDelayStart;
    ++g_in.interstitialLoadToken;
    // Raised after the flags are updated, so a handler may call ShowInterstitial directly.
    InterstitialLoaded.Raise();
}

void LevelPlayAds::OnInterstitialLoadFailed(const std::optional<sdk::AdError>& error) {
    g_in.interstitialLoading = false;
    ++g_in.interstitialLoadToken;
    InterstitialLoadFailed.Raise(CodeOf(error), MessageOf(error));
    // The delay grows from one failure to the next until a load succeeds. A load started by a
    // handler in the meantime makes the delayed one a no-op.
    ScheduleInterstitialLoad(NextDelay(g_in.interstitialRetryDelay));
}

void LevelPlayAds::OnInterstitialDisplayed(const sdk::AdInfo&) {
    g_in.interstitialShowing = true;
    // The watchdog counts from the last sign of the show; this also covers
    // a display that comes after the watchdog had given the show up.
    ArmInterstitialShowWatchdog();
    InterstitialOpened.Raise();
}

void LevelPlayAds::OnInterstitialDisplayFailed(const sdk::AdInfo&,
                                               const std::optional<sdk::AdError>& error) {
    g_in.interstitialShowing = false;
    InterstitialShowFailed.Raise(CodeOf(error), MessageOf(error));
    ScheduleInterstitialLoad(ReloadDelaySeconds);
}

void LevelPlayAds::OnInterstitialClicked(const sdk::AdInfo&) {
    InterstitialClicked.Raise();
}

void LevelPlayAds::OnInterstitialClosed(const sdk::AdInfo&) {
    // Cleared before the event, so handlers already see the show as over. The show timer needs no
    // cancelling: it finds the flag false, or a newer token if another show has begun.
    g_in.interstitialShowing = false;
    InterstitialClosed.Raise();
    ScheduleInterstitialLoad(ReloadDelaySeconds);
}

void LevelPlayAds::OnInterstitialImpression(const sdk::ImpressionData* data) {
    AdImpressionLogger::Log(data, "interstitial");
}

LevelPlayAds::InterstitialStatus LevelPlayAds::GetInterstitialStatus() {
    InterstitialStatus s;
    s.created = static_cast<bool>(g_in.interstitial);
    s.loading = g_in.interstitialLoading;
    s.showing = g_in.interstitialShowing;
    s.loadScheduled = g_in.interstitialLoadScheduled;
    s.retryDelay = g_in.interstitialRetryDelay;
    return s;
}

void LevelPlayAds::ResetInterstitialState() {
    // The next LoadInterstitial after this creates a new object and adds the handlers again.
    g_in = InterstitialState{};
}
