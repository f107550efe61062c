#pragma once
// The static ad facade. This part holds its service layer, shared by the ad,
// consent and remote-configuration modules, and the ad SDK's start:
//
// Main-thread hand-off and real-time timers. The main thread is recorded at
// process start; any thread may post actions to a lock-protected queue that
// the main thread drains once a frame; RunAfter runs an action after seconds
// of real (unscaled) time, from any thread, with no cancellation: each user's
// delayed action checks, when it fires, whether it is still wanted. A hidden
// object "LevelPlayAdsRunner", kept across scene loads, drains the queue,
// polls network reachability once a second and reports app resumes.
//
// Initialisation. Initialize is accepted once per process; the SDK is
// started only once consent has been resolved (LevelPlayConsent), with the
// do-not-sell flag passed first. Failures, failing calls and silences are
// retried with a capped back-off (30 s, 60 s, 60 s, ...); each attempt has a
// 60 s watchdog and a generation token, so that a retry or watchdog acts only
// while its token is current; the network coming back or the app resuming
// starts an attempt early (at least 10 s after the last one).
//
// The SDK's failure notification does not say which attempt it answers, and
// an attempt may answer late, out of order or never. A failure is taken as
// the answer of the attempt in flight whenever one is in flight: an
// abandoned attempt (one the watchdog gave up on) is not waited for any
// more. A failure while no attempt is in flight belongs to an abandoned
// attempt: it is logged and counted for "lp_init_failed", but it does not
// push back the retry already scheduled. A success is taken whenever it
// comes.
//
// Once initialised, the facade keeps one rewarded video, one interstitial
// and one banner loaded (LevelPlayAdsRewarded.cpp, LevelPlayAdsInterstitial.cpp,
// LevelPlayAdsBanner.cpp); see the sections below.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/analytics/AnalyticsSdk.h"

class LevelPlayAds {
public:
    using Action = std::function<void()>;
    class Runner;

    static constexpr const char* kRunnerObjectName = "LevelPlayAdsRunner";

    // ---- Main-thread hand-off and real-time timers (any thread)

    // True while no main thread is recorded, or on the recorded one.
    static bool IsMainThread();
    // Queues the action for the next drain; never runs it at once.
    static void PostToMainThread(Action action);
    // At once on the main thread, else posted.
    static void RunOnMainThread(Action action);
    // After `seconds` of real time (the next frame for 0 or less), on the
    // main thread, on the runner: survives scene loads, ignores the time scale.
    static void RunAfter(float seconds, Action action);
    // Process start, before the first scene: records the main thread and
    // creates the runner.
    static void CaptureMainThread();

    // ---- Initialisation

    static constexpr float InitRetryDelayStart = 30;
    static constexpr float InitRetryDelayMax = 60;
    static constexpr float InitWatchdogSeconds = 60;
    static constexpr float MinInitRetryGapSeconds = 10;

    // The application key of the ad network account (AdsAccount).
    static std::string DefaultAppKey();

    // Requests initialisation; any thread, any number of times.
    static void Initialize(const std::string& appKey);
    // The GDPR consent flag for the SDK (main thread).
    static void SetConsent(bool consent);
    // The CCPA do-not-sell flag, before or after initialisation (main thread).
    static void SetDoNotSell(bool doNotSell);
    // Logs an analytics event when analytics is ready; never throws.
    static void LogLpEvent(const std::string& name, const sdk::AnalyticsParameters& parameters);
    // An early attempt (network back, app resumed); see the rules above.
    static void RetryInitNow(const std::string& reason);

    static bool IsInitialized();

    // A read-only view of the initialisation state.
    struct InitStatus {
        bool started = false;      // Initialize was accepted
        bool startInvoked = false; // consent resolved and the first attempt made
        bool initialized = false;
        bool inFlight = false;
        int attempts = 0;
        float retryDelay = InitRetryDelayStart; // delay of the next scheduled retry
        std::string lastTrigger;
        std::optional<bool> doNotSell;
    };
    static InitStatus GetInitStatus();

    // ---- Load cycle, shared by the three formats
    //
    // A load is skipped while one is in progress or an ad is ready; it has a
    // 90 s watchdog under a generation token (a late answer to an abandoned
    // load is still taken). A failure or a watchdog schedules a reload after
    // a back-off delay of 2, 4, 8, 16, 32, 60, 60, ... s, each times a factor
    // drawn from 0.8..1.2 on the engine's random source; a success resets it
    // to 2 s. At most one delayed load is pending per format: a later request
    // while one is pending is dropped. Every delay runs in real time.

    static constexpr float ReloadDelaySeconds = 2;
    static constexpr float RetryDelayStart = 2;
    static constexpr float RetryDelayMax = 60;
    static constexpr float LoadWatchdogSeconds = 90;

    // ---- Rewarded videos (main thread)
    //
    // One show request is pending at a time, from ShowRewarded to its
    // completion, which happens exactly once, by the first of: the close
    // after the reward, the reward after the close, the end of the 1.5 s
    // grace after a close without reward, a display failure, a throwing show
    // call, or the 180 s watchdog (which raises RewardedAbandoned). The SDK's reward and close notifications
    // may come in either order, late or never; once the request is complete
    // later ones are ignored. RewardedGranted is raised at most once per
    // request (the reward router pays it), RewardedClosed once when the
    // request completes through a close. A completion schedules a reload in
    // 2 s and reports the availability.
    //
    // The events are raised on the main thread, each handler guarded: one
    // that throws is logged, and neither the other handlers nor the
    // protocol's own steps (completion, reload, availability) are skipped.

    static constexpr float RewardCloseGraceSeconds = 1.5f;
    static constexpr float RewardWatchdogSeconds = 180;
    // How long an answer of the SDK's ready test is reused by IsRewardedAvailable.
    static constexpr float RewardedReadyCacheSeconds = 0.25f;

    // Codes of RewardedShowFailed besides the SDK's own display errors.
    static constexpr int RewardedNotReadyCode = -1;        // "rewarded ad not ready"
    static constexpr int RewardedPlacementCappedCode = -2; // "placement capped"
    static constexpr int RewardedShowCallFailedCode = -3;  // the show call's message
    static constexpr const char* RewardedNotReadyText = "rewarded ad not ready";
    static constexpr const char* RewardedPlacementCappedText = "placement capped";

    struct RewardRequest {
        std::int32_t Id = 0; // 1 for the first request of the process
        std::string Placement;
        bool Granted = false;
        bool Closed = false;
        bool Completed = false; // set once, never cleared
    };

    // Initialised, the reward router registered, no request pending, and an
    // ad ready (the SDK is asked at most once per 0.25 s of unscaled time,
    // or once after each change). Cheap enough to poll every frame.
    static bool IsRewardedAvailable();
    // Shows a rewarded video for the placement, or reports through
    // RewardedShowFailed why not: -2 capped or -1 not ready (on the next
    // frame), -3 a throwing show call (at once). Ignored, with a warning and
    // no event, while a request is pending.
    static void ShowRewarded(const std::string& placement);
    // The reward router has subscribed to the events; until then no video is
    // available or shown.
    static void RegisterRewardedConsumer();

    static inline engine::Event<> RewardedOpened{"LevelPlayAds.RewardedOpened"};
    // The placement: the SDK's, else the one given to ShowRewarded.
    static inline engine::Event<const std::string&> RewardedGranted{"LevelPlayAds.RewardedGranted"};
    // Whether the reward was granted.
    static inline engine::Event<bool> RewardedClosed{"LevelPlayAds.RewardedClosed"};
    // The watchdog gave the request up with no close (whether the reward
    // was granted); raised once for such a request, instead of RewardedClosed.
    static inline engine::Event<bool> RewardedAbandoned{"LevelPlayAds.RewardedAbandoned"};
    // Code and reason.
    static inline engine::Event<int, const std::string&> RewardedShowFailed{
        "LevelPlayAds.RewardedShowFailed"};
    static inline engine::Event<> RewardedClicked{"LevelPlayAds.RewardedClicked"};
    // Raised only when IsRewardedAvailable differs from the last value raised.
    static inline engine::Event<bool> RewardedAvailabilityChanged{
        "LevelPlayAds.RewardedAvailabilityChanged"};

    // The pending request, if any (a copy).
    static std::optional<RewardRequest> PendingReward();

    struct RewardedStatus {
        bool created = false;
        bool consumerReady = false;
        bool loading = false;
        bool loadScheduled = false;
        float retryDelay = RetryDelayStart; // next back-off delay before jitter
        std::int32_t requestCounter = 0;    // the last request's Id
        bool lastAvailability = false;      // the last value raised
    };
    static RewardedStatus GetRewardedStatus();

    // ---- Interstitials (main thread)
    //
    // Shown by placement when allowed and ready. A show that gets no answer
    // at all is given up after 180 s (the same as a rewarded request): the
    // showing state is cleared and a load follows, so that one silent show
    // does not block every later interstitial.

    static constexpr float InterstitialShowWatchdogSeconds = RewardWatchdogSeconds;
    static constexpr const char* NoInterstitialsKey = "RCONF_NOINTERSTITIAL_ADS";

    // Initialised, none showing, and the SDK reports one ready (asked each time).
    static bool IsInterstitialReady();
    // Starts a load when none is loaded or loading (creates the object first).
    static void LoadInterstitial();
    // Shows one for the placement unless interstitials are switched off
    // (NoInterstitialsKey), none is ready, or the placement is capped.
    static void ShowInterstitial(const std::string& placement);

    static inline engine::Event<> InterstitialLoaded{"LevelPlayAds.InterstitialLoaded"};
    // Code and message (-1 and "" when the SDK gives no error object).
    static inline engine::Event<int, const std::string&> InterstitialLoadFailed{
        "LevelPlayAds.InterstitialLoadFailed"};
    static inline engine::Event<> InterstitialOpened{"LevelPlayAds.InterstitialOpened"};
    static inline engine::Event<int, const std::string&> InterstitialShowFailed{
        "LevelPlayAds.InterstitialShowFailed"};
    static inline engine::Event<> InterstitialClicked{"LevelPlayAds.InterstitialClicked"};
    static inline engine::Event<> InterstitialClosed{"LevelPlayAds.InterstitialClosed"};

    struct InterstitialStatus {
        bool created = false;
        bool loading = false;
        bool showing = false;
        bool loadScheduled = false;
        float retryDelay = RetryDelayStart;
    };
    static InterstitialStatus GetInterstitialStatus();

    // ---- Banner
    //
    // One banner at the top centre, shown and hidden on demand. The game's
    // last wish (wanted) is remembered from the first call on; the SDK is
    // told to show or hide only on a change of what it was last told
    // (visible), and only once the banner has loaded. No banner exists when
    // its unit id begins with "TODO"; the calls then only record the wish.

    static constexpr const char* NoBannerKey = "RCONF_NOBANNER_ADS";

    // Any thread (handed to the main thread).
    static void ShowBanner();
    static void HideBanner();
    // A new load after a failure, unless banners are switched off (NoBannerKey).
    static void LoadBannerAgain();
    // The last load failed or timed out; cleared by a successful load.
    static bool IsBannerFailed();

    static inline engine::Event<> BannerLoaded{"LevelPlayAds.BannerLoaded"};
    static inline engine::Event<int, const std::string&> BannerLoadFailed{
        "LevelPlayAds.BannerLoadFailed"};
    static inline engine::Event<> BannerClicked{"LevelPlayAds.BannerClicked"};

    struct BannerStatus {
        bool created = false;
        bool loading = false;
        bool loaded = false;
        bool failed = false;
        bool wanted = false;
        bool visible = false;
        bool loadScheduled = false;
        float retryDelay = RetryDelayStart;
    };
    static BannerStatus GetBannerStatus();

    // Every static back to its value at process start (the queue emptied,
    // no runner, no ad objects, no event handlers). The process-start hook runs it before
    // CaptureMainThread.
    static void ResetProcessState();

private:
    friend class Runner;

    static void DrainMainThreadQueue();
    static Runner& Host();

    static bool AdUnitsConfigured();
    static void StartInit();
    static void ApplyDoNotSellBeforeInit();
    static void AttemptInit(const std::string& reason);
    static std::string TriggerName(const std::string& reason);
    static void ScheduleInitRetry();
    static void OnInitSuccess(const sdk::AdConfiguration& configuration);
    static void OnInitFailed(const std::optional<sdk::AdError>& error);
    static void CreateAndLoadAdFormats();

    // The back-off delay to use now; doubles the stored one (up to 60 s).
    static float NextDelay(float& delay);
    static void ClearAdEvents();

    static void CreateRewarded();
    static void LoadRewarded();
    static void ScheduleRewardedLoad(float delay);
    static void NotifyRewardedAvailability();
    static void CompleteRewardRequest(std::shared_ptr<RewardRequest> request, bool granted,
                                      bool raiseClosed);
    static bool SafeIsReady();
    static void OnRewardedLoaded(const sdk::AdInfo& info);
    static void OnRewardedLoadFailed(const std::optional<sdk::AdError>& error);
    static void OnRewardedDisplayed(const sdk::AdInfo& info);
    static void OnRewardedDisplayFailed(const sdk::AdInfo& info,
                                        const std::optional<sdk::AdError>& error);
    static void OnRewardedRewarded(const sdk::AdInfo* info);
    static void OnRewardedClickedInternal(const sdk::AdInfo& info);
    static void OnRewardedClosedInternal(const sdk::AdInfo& info);
    static void OnRewardedImpression(const sdk::ImpressionData* data);
    static void ResetRewardedState();

    static void CreateInterstitial();
    static bool InterstitialsSuppressed();
    static void ScheduleInterstitialLoad(float delay);
    static void ArmInterstitialShowWatchdog();
    static void OnInterstitialLoaded(const sdk::AdInfo& info);
    static void OnInterstitialLoadFailed(const std::optional<sdk::AdError>& error);
    static void OnInterstitialDisplayed(const sdk::AdInfo& info);
    static void OnInterstitialDisplayFailed(const sdk::AdInfo& info,
                                            const std::optional<sdk::AdError>& error);
    static void OnInterstitialClicked(const sdk::AdInfo& info);
    static void OnInterstitialClosed(const sdk::AdInfo& info);
    static void OnInterstitialImpression(const sdk::ImpressionData* data);
    static void ResetInterstitialState();

    static void CreateBanner();
    static void LoadBanner();
    static void ScheduleBannerLoad(float delay);
    static void ApplyBannerVisibility();
    static void OnBannerLoaded(const sdk::AdInfo& info);
    static void OnBannerLoadFailed(const std::optional<sdk::AdError>& error);
    static void OnBannerClicked(const sdk::AdInfo& info);
    static void OnBannerImpression(const sdk::ImpressionData* data);
    static void ResetBannerState();
};

// The hidden component of "LevelPlayAdsRunner": the per-frame drain, the
// reachability poll and the resume hooks; owner of every RunAfter task.
class LevelPlayAds::Runner : public engine::Component {
public:
    static constexpr const char* kTypeName = "LevelPlayAds.Runner";

    float nextReachabilityCheck = 0; // unscaled seconds
    bool wasReachable = false;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
};
