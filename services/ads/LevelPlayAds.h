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
// The SDK answers attempts in the order they were made. A failure that
// arrives while an abandoned attempt (one the watchdog gave up on) is still
// unanswered, or while no attempt is in flight, belongs to an abandoned
// attempt: it is logged and counted for "lp_init_failed", but it neither
// ends the attempt in flight nor pushes back the retry already scheduled.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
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

    // Every static back to its value at process start (the queue emptied,
    // no runner). The process-start hook runs it before CaptureMainThread.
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
