// The facade's rewarded video: the load cycle, availability, and the one
// pending show request, completed exactly once.
#include <algorithm>

#include "engine/Engine.h"
#include "services/ads/AdFormatHelpers.h"
#include "services/ads/AdImpressionLogger.h"
#include "services/ads/AdsAccount.h"
#include "services/ads/LevelPlayAds.h"

using services::ads_detail::RealNow;
using services::ads_detail::Warn;

namespace {

// State of the rewarded video. A load is tracked by a token, while a show request is tracked by
// the identity of its shared object: delayed actions hold the request and compare it with
// pendingReward.
struct RewardedState {
    std::shared_ptr<sdk::RewardedAd> rewarded;
    bool rewardedConsumerReady = false;
    bool rewardedLoading = false;
    bool rewardedLoadScheduled = false;
    std::int32_t rewardedLoadToken = 0;
    float rewardedRetryDelay = LevelPlayAds::RetryDelayStart;
    // Empty, or an uncompleted request.
    std::shared_ptr<LevelPlayAds::RewardRequest> pendingReward;
    std::int32_t rewardRequestCounter = 0;
    bool rewardedReadyCache = false;
    double rewardedReadyCheckedAt = -100;
    // Starts true so that the first availability test asks the SDK; later it is set wherever the
    // ready answer may have changed.
    bool rewardedReadyDirty = true;
    bool lastRewardedAvailability = false;
};

RewardedState g_rw;

} // namespace

// ---------------------------------------------------------------- load cycle

float LevelPlayAds::NextDelay(float& delay) {
    // Returns the current step with jitter and stores the next one. From 2 s the caller waits 1.6
    // to 2.4 s and 4 is stored; from 32 s, 60 is stored instead of 64. The jitter comes after the
    // cap, so a 60 s step can last from 48 to 72 s.
    const float d = delay;
    delay = std::min(2 * d, RetryDelayMax);
    return d * engine::Rng().Range(0.8f, 1.2f);
}

void LevelPlayAds::CreateRewarded() {
    // Handlers are added only when the object is created, so calling this again starts a load if
    // one is needed without doubling the callbacks.
    if (!g_rw.rewarded) {
        try {
            g_rw.rewarded = sdk::Ads().CreateRewardedAd(AdsAccount::RewardedAdUnitId());
        } catch (...) {
            Warn("LevelPlayAds: rewarded ad not created: ", services::CurrentFailureMessage());
            return;
        }
        if (!g_rw.rewarded) {
            return;
        }
        sdk::RewardedAd& ad = *g_rw.rewarded;
        ad.loaded.Add([](const sdk::AdInfo& i) { OnRewardedLoaded(i); });
        ad.loadFailed.Add([](const std::optional<sdk::AdError>& e) { OnRewardedLoadFailed(e); });
        ad.displayed.Add([](const sdk::AdInfo& i) { OnRewardedDisplayed(i); });
        ad.displayFailed.Add([](const sdk::AdInfo& i, const std::optional<sdk::AdError>& e) {
            OnRewardedDisplayFailed(i, e);
        });
        ad.rewarded.Add([](const sdk::AdInfo* i) { OnRewardedRewarded(i); });
        ad.clicked.Add([](const sdk::AdInfo& i) { OnRewardedClickedInternal(i); });
        ad.closed.Add([](const sdk::AdInfo& i) { OnRewardedClosedInternal(i); });
        ad.impression.Add([](const sdk::ImpressionData* d) { OnRewardedImpression(d); });
    }
    LoadRewarded();
}

// Asks the SDK directly, past the cache of IsRewardedAvailable; a missing object or an exception
// means not ready.
bool LevelPlayAds::SafeIsReady() {
    if (!g_rw.rewarded) {
        return false;
    }
    try {
        return g_rw.rewarded->IsAdReady();
    } catch (...) {
        return false;
    }
}

void LevelPlayAds::LoadRewarded() {
    // No load runs while a request is pending. None is lost by that, because CompleteRewardRequest
    // schedules one for when the request is over.
    if (!IsInitialized() || !g_rw.rewarded || g_rw.rewardedLoading || g_rw.pendingReward ||
        SafeIsReady()) {
        return;
    }
    g_rw.rewardedLoading = true;
    const std::int32_t token = ++g_rw.rewardedLoadToken;
    try {
        g_rw.rewarded->LoadAd();
    } catch (...) {
        g_rw.rewardedLoading = false;
        Warn("LevelPlayAds: rewarded LoadAd ", services::CurrentFailureMessage());
        return;
    }
    // A load answered from inside LoadAd has already moved the token on, so the timer armed here
    // then does nothing.
    RunAfter(LoadWatchdogSeconds, [token] {
        if (!g_rw.rewardedLoading || token != g_rw.rewardedLoadToken) {
            return;
        }
        engine::Log::Warning("LevelPlayAds: rewarded load watchdog, no callback for 90 s");
        g_rw.rewardedReadyDirty = true;
        g_rw.rewardedLoading = false;
        ScheduleRewardedLoad(NextDelay(g_rw.rewardedRetryDelay));
    });
}

void LevelPlayAds::ScheduleRewardedLoad(float delay) {
    if (g_rw.rewardedLoadScheduled) {
        return;
    }
    g_rw.rewardedLoadScheduled = true;
    RunAfter(delay, [] {
        // Released before the call, so that a failure inside LoadRewarded can schedule its own
        // retry.
        g_rw.rewardedLoadScheduled = false;
        LoadRewarded();
    });
}

void LevelPlayAds::OnRewardedLoaded(const sdk::AdInfo&) {
    // Must precede the notification below, which would otherwise reuse a "not ready" answer up to
    // 0.25 s old and miss the new ad.
    g_rw.rewardedReadyDirty = true;
    g_rw.rewardedLoading = false;
    ++g_rw.rewardedLoadToken;
    g_rw.rewardedRetryDelay = RetryDelayStart;
    NotifyRewardedAvailability();
}

void LevelPlayAds::OnRewardedLoadFailed(const std::optional<sdk::AdError>&) {
    g_rw.rewardedReadyDirty = true;
    g_rw.rewardedLoading = false;
    ++g_rw.rewardedLoadToken;
    // Rewarded loads have no failure event of their own; listeners learn of a failure only if it
    // changes the availability.
    NotifyRewardedAvailability();
    ScheduleRewardedLoad(NextDelay(g_rw.rewardedRetryDelay));
}

// ---------------------------------------------------------------- availability

bool LevelPlayAds::IsRewardedAvailable() {
    // These tests come before the cache and leave it untouched, so a dirty mark set while a
    // request is pending survives until the SDK can be asked again.
    if (!IsInitialized() || !g_rw.rewardedConsumerReady || g_rw.pendingReward || !g_rw.rewarded) {
        return false;
    }
    const double now = RealNow();
    // With a check at 10.00 s, a poll at 10.20 s reuses the answer and one at 10.30 s asks again,
    // unless a change has marked it dirty sooner.
    if (g_rw.rewardedReadyDirty || now - g_rw.rewardedReadyCheckedAt > RewardedReadyCacheSeconds) {
        g_rw.rewardedReadyCache = SafeIsReady();
        g_rw.rewardedReadyCheckedAt = now;
        g_rw.rewardedReadyDirty = false;
    }
    return g_rw.rewardedReadyCache;
}

void LevelPlayAds::NotifyRewardedAvailability() {
    const bool available = IsRewardedAvailable();
    if (available == g_rw.lastRewardedAvailability) {
        return;
    }
    // Stored before raising, so a handler that triggers this method again does not cause the same
    // value to be raised twice.
    g_rw.lastRewardedAvailability = available;
    RewardedAvailabilityChanged.Raise(available);
}

void LevelPlayAds::RegisterRewardedConsumer() {
    // An ad may have loaded before the router registered, when availability was still held at
    // false. The check below then raises true for it.
    g_rw.rewardedConsumerReady = true;
    g_rw.rewardedReadyDirty = true;
    NotifyRewardedAvailability();
}

// ---------------------------------------------------------------- show requests

void LevelPlayAds::ShowRewarded(const std::string& placement) {
    // The warning is the sole reaction here; an event could be mistaken for the result of the
    // request already running.
    if (g_rw.pendingReward && !g_rw.pendingReward->Completed) {
        Warn("LevelPlayAds: rewarded request already pending, ignoring ", placement);
        return;
    }
    bool capped = false;
    // The object may not exist yet, and an exception counts as not capped; the ready test below
    // still covers both cases.
    if (g_rw.rewarded) {
        try {
            capped = g_rw.rewarded->IsPlacementCapped(placement);
        } catch (...) {
            capped = false;
        }
    }
    // Uses a fresh SDK answer, as a cached one could be out of date at the moment of showing.
    // Passing it also proves that the object exists for ShowAd.
    const bool notReady = !IsInitialized() || !g_rw.rewardedConsumerReady || !SafeIsReady();
    if (capped || notReady) {
        // Capping wins when both reasons hold, so the caller gets -2 rather than -1.
        const int code = capped ? RewardedPlacementCappedCode : RewardedNotReadyCode;
        const std::string reason = capped ? RewardedPlacementCappedText : RewardedNotReadyText;
        std::string line = "LevelPlayAds: rewarded not shown (";
        line += reason;
        line += "): ";
        line += placement;
        engine::Log::Info(line);
        // Deferred to the next frame, so the caller has returned from ShowRewarded before its
        // handler runs.
        RunAfter(0, [code, reason] { RewardedShowFailed.Raise(code, reason); });
        // Helps when the ad was missing; if one is ready, as with a capped placement, the delayed
        // load finds it and returns.
        ScheduleRewardedLoad(ReloadDelaySeconds);
        return;
    }
    auto request = std::make_shared<RewardRequest>();
    request->Id = ++g_rw.rewardRequestCounter;
    request->Placement = placement;
    // Set before ShowAd, so that callbacks arriving during that call find the request they belong
    // to.
    g_rw.pendingReward = request;
    try {
        g_rw.rewarded->ShowAd(placement);
    } catch (...) {
        const std::string message = services::CurrentFailureMessage();
        Warn("LevelPlayAds: rewarded ShowAd ", message);
        // Completed before the failure is raised, so a handler may request another video at once.
        // No RewardedClosed is sent, because nothing was opened by this call as far as the facade
        // knows.
        CompleteRewardRequest(request, false, false);
        RewardedShowFailed.Raise(RewardedShowCallFailedCode, message);
        return;
    }
    // Counts from the show call and is not extended by later callbacks. If the reward comes at 30
    // s and no close follows, the request ends at 180 s with RewardedAbandoned(true). The captured
    // pointer keeps the request readable after pendingReward is cleared.
    RunAfter(RewardWatchdogSeconds, [request] {
        if (g_rw.pendingReward != request || request->Completed) {
            return;
        }
        Warn("LevelPlayAds: rewarded request watchdog fired for ", request->Placement);
        CompleteRewardRequest(request, request->Granted, false);
        RewardedAbandoned.Raise(request->Granted);
    });
    NotifyRewardedAvailability();
}

// The common end of a request. The Completed flag makes later calls for the same request no-ops,
// whichever path came first. The pointer is taken by value because callers may pass pendingReward
// itself, which is reset here.
void LevelPlayAds::CompleteRewardRequest(std::shared_ptr<RewardRequest> request, bool granted,
                                         bool raiseClosed) {
    if (!request || request->Completed) {
        return;
    }
    // The request is finished before anyone hears of it, so that a handler
    // (or one that throws) finds the facade ready for the next request.
    request->Completed = true;
    g_rw.rewardedReadyDirty = true;
    if (g_rw.pendingReward == request) {
        g_rw.pendingReward.reset();
    }
    {
        std::string line = "LevelPlayAds: rewarded request ";
        line += std::to_string(request->Id);
        line += " completed (";
        line += request->Placement;
        line += granted ? "), granted" : "), not granted";
        engine::Log::Info(line);
    }
    // Off for the watchdog and the failure paths, which raise their own event after this returns.
    if (raiseClosed) {
        RewardedClosed.Raise(granted);
    }
    // If a handler above has already begun another show, this load finds it pending and returns;
    // the end of that show schedules the next.
    ScheduleRewardedLoad(ReloadDelaySeconds);
    NotifyRewardedAvailability();
}

void LevelPlayAds::OnRewardedRewarded(const sdk::AdInfo* info) {
    // A local copy keeps the request alive even if a handler of RewardedGranted leads to its
    // completion.
    const std::shared_ptr<RewardRequest> request = g_rw.pendingReward;
    if (!request || request->Completed) {
        engine::Log::Warning("LevelPlayAds: reward callback without a pending request ignored");
        return;
    }
    if (request->Granted) {
        Warn("LevelPlayAds: duplicate reward callback ignored for ", request->Placement);
        return;
    }
    // Marked before the event, so a repeated reward callback cannot pay twice, even one arriving
    // while the handlers run.
    request->Granted = true;
    const std::string placement =
        info != nullptr && !info->placementName.empty() ? info->placementName : request->Placement;
    RewardedGranted.Raise(placement);
    // True when the close came first. With a close at 10.0 s and a reward at 10.4 s, the request
    // completes here as granted, and the grace timer at 11.5 s finds nothing to do.
    if (request->Closed) {
        CompleteRewardRequest(request, true, true);
    }
}

void LevelPlayAds::OnRewardedClosedInternal(const sdk::AdInfo&) {
    const std::shared_ptr<RewardRequest> request = g_rw.pendingReward;
    if (!request || request->Completed) {
        return;
    }
    // Tells a later reward callback to complete the request itself instead of waiting for another
    // close.
    request->Closed = true;
    if (request->Granted) {
        CompleteRewardRequest(request, true, true);
        return;
    }
    // The reward may still come; a reward within the grace completes the
    // request itself, and the grace then finds it completed.
    RunAfter(RewardCloseGraceSeconds, [request] {
        // Still uncompleted means that no reward arrived, since one would have completed the
        // request. A repeated close only adds another timer, which finds the request already
        // finished.
        if (g_rw.pendingReward == request && !request->Completed) {
            CompleteRewardRequest(request, request->Granted, true);
        }
    });
}

void LevelPlayAds::OnRewardedDisplayed(const sdk::AdInfo&) {
    g_rw.rewardedReadyDirty = true;
    RewardedOpened.Raise();
    NotifyRewardedAvailability();
}

void LevelPlayAds::OnRewardedDisplayFailed(const sdk::AdInfo&,
                                           const std::optional<sdk::AdError>& error) {
    g_rw.rewardedReadyDirty = true;
    const int code = services::ads_detail::CodeOf(error);
    const std::string message = services::ads_detail::MessageOf(error);
    // The failure event below is raised even without a pending request; completing first lets its
    // handlers see the facade free.
    if (g_rw.pendingReward && !g_rw.pendingReward->Completed) {
        CompleteRewardRequest(g_rw.pendingReward, false, false);
    }
    RewardedShowFailed.Raise(code, message);
}

void LevelPlayAds::OnRewardedClickedInternal(const sdk::AdInfo&) {
    RewardedClicked.Raise();
}

void LevelPlayAds::OnRewardedImpression(const sdk::ImpressionData* data) {
    AdImpressionLogger::Log(data, "rewarded_video");
}

// ---------------------------------------------------------------- views and reset

std::optional<LevelPlayAds::RewardRequest> LevelPlayAds::PendingReward() {
    if (!g_rw.pendingReward) {
        return std::nullopt;
    }
    return *g_rw.pendingReward;
}

LevelPlayAds::RewardedStatus LevelPlayAds::GetRewardedStatus() {
    RewardedStatus s;
    s.created = static_cast<bool>(g_rw.rewarded);
    s.consumerReady = g_rw.rewardedConsumerReady;
    s.loading = g_rw.rewardedLoading;
    s.loadScheduled = g_rw.rewardedLoadScheduled;
    s.retryDelay = g_rw.rewardedRetryDelay;
    s.requestCounter = g_rw.rewardRequestCounter;
    s.lastAvailability = g_rw.lastRewardedAvailability;
    return s;
}

void LevelPlayAds::ResetRewardedState() {
    // The request counter returns to 0, so the next request gets Id 1, and the dirty mark is set
    // again through its default.
    g_rw = RewardedState{};
}
