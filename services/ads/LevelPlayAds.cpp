/*
 * Starts the ad SDK once consent is resolved and retries until it succeeds, then creates and loads
 * the ad formats. SDK callbacks may come on other threads, so they are queued and run on the main
 * thread by the runner's Update. An attempt that fails, throws or gets no callback in time
 * schedules a retry with a growing delay, and regained connectivity or an app resume can start one
 * sooner. CaptureMainThread must run first, as it records the thread and creates the runner that
 * drains the queue.
 */
#include "services/ads/LevelPlayAds.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "engine/Engine.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Threading.h"
#include "engine/platform/Device.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/AdsAccount.h"
#include "services/ads/LevelPlayConsent.h"
#include "startup/firebase_init_kvt.h"

namespace {

// ---- Hand-off state. The queue is the only state shared between threads.

struct MainQueue {
    std::mutex mutex;
    std::deque<LevelPlayAds::Action> actions;
};

MainQueue& Queue() {
    static MainQueue queue;
    return queue;
}

// 0: none recorded (thread ids start at 1). Written before any SDK thread
// exists; atomic so that SDK threads read it without a race.
std::atomic<std::int32_t> g_mainThreadId{0};
engine::Ref<LevelPlayAds::Runner> g_runner;

// ---- Initialisation state (main thread only).

struct InitState {
    bool initStarted = false;
    std::string currentAppKey;
    bool configErrorLogged = false;
    bool initStartInvoked = false;
    bool initialized = false;
    bool initInFlight = false;
    // Raised by each attempt, each scheduled retry and the success, so that older timers find a
    // different number and do nothing. Attempt 1 takes token 1 and its failure schedules a retry
    // under 2; if a resume starts attempt 2 under 3 first, the retry timer holding 2 stays idle.
    std::int32_t initToken = 0;
    std::int32_t initAttempts = 0;
    float initRetryDelay = LevelPlayAds::InitRetryDelayStart;
    double firstInitAttemptAt = 0;
    double lastInitAttemptAt = -100;
    std::string lastInitTrigger = "first";
    bool initFailureLogged = false;
    std::optional<bool> doNotSellValue;
};

InitState g_init;
// Key of the facade's handlers on the SDK's notifications.
const int kSdkHandlerKey = 0;

double Now() {
    return engine::Engine::Current().time().realTime;
}

// Takes the action by value, so it lives in the coroutine's frame after the caller has returned. A
// delay of zero or less waits for the next frame instead of running at once, and longer ones use
// real time, so a stopped game clock does not hold up a retry.
engine::Task DelayedAction(float seconds, LevelPlayAds::Action action) {
    if (seconds > 0) {
        co_await engine::WaitForSecondsRealtime(seconds);
    } else {
        co_await engine::NextFrame{};
    }
    action();
}

void Warn(std::string_view prefix, const std::string& message) {
    std::string line(prefix);
    line += message;
    engine::Log::Warning(line);
}

} // namespace

// ---------------------------------------------------------------- hand-off

bool LevelPlayAds::IsMainThread() {
    // While no id is recorded every thread counts as the main one, so RunOnMainThread queues
    // nothing until CaptureMainThread has run.
    const std::int32_t main = g_mainThreadId.load(std::memory_order_acquire);
    return main == 0 || main == engine::CurrentThreadId();
}

void LevelPlayAds::PostToMainThread(Action action) {
    MainQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
}

void LevelPlayAds::RunOnMainThread(Action action) {
    if (IsMainThread()) {
        action();
        return;
    }
    PostToMainThread(std::move(action));
}

void LevelPlayAds::RunAfter(float seconds, Action action) {
    if (!IsMainThread()) {
        // The coroutine is started on the main thread only, so from another thread the delay
        // begins when the queue is drained, not at the call.
        PostToMainThread([seconds, action = std::move(action)]() mutable {
            RunAfter(seconds, std::move(action));
        });
        return;
    }
    Host().StartCoroutine(DelayedAction(seconds, std::move(action)));
}

void LevelPlayAds::CaptureMainThread() {
    g_mainThreadId.store(engine::CurrentThreadId(), std::memory_order_release);
    (void)Host();
}

void LevelPlayAds::DrainMainThreadQueue() {
    MainQueue& q = Queue();
    for (;;) {
        // Each action is taken out under the lock but runs after its release, so it can post
        // further actions without a deadlock; those run in this same drain, as the loop ends only
        // on an empty queue.
        Action action;
        {
            std::lock_guard lock(q.mutex);
            if (q.actions.empty()) {
                return;
            }
            action = std::move(q.actions.front());
            q.actions.pop_front();
        }
        // One failing action must not stop those queued behind it.
        try {
            action();
        } catch (...) {
            std::string line = "LevelPlayAds: main thread action ";
            line += engine::DescribeException(std::current_exception());
            engine::Log::Warning(line);
        }
    }
}

LevelPlayAds::Runner& LevelPlayAds::Host() {
    if (Runner* r = g_runner.get();
        r != nullptr && !r->destroyed() && !r->gameObject().destroying()) {
        return *r;
    }
    engine::Engine& e = engine::Engine::Current();
    engine::GameObject& object = e.CreateObject(kRunnerObjectName);
    e.DontDestroyOnLoad(object);
    Runner& runner = object.AddComponent<Runner>();
    g_runner = engine::Ref<Runner>(runner);
    return runner;
}

void LevelPlayAds::Runner::Awake() {
    // Starting from the real state keeps a launch with a connection from looking like a regained
    // one.
    wasReachable = engine::Device::InternetReachable();
}

void LevelPlayAds::Runner::Update() {
    DrainMainThreadQueue();
    const float now = engine::Time::unscaledTime();
    if (now >= nextReachabilityCheck) {
        nextReachabilityCheck = now + 1.0f;
        const bool reachable = engine::Device::InternetReachable();
        // Only the change from unreachable to reachable counts, so a steady connection does not
        // trigger a retry at every check.
        if (reachable && !wasReachable) {
            RetryInitNow("connectivity regained");
            LevelPlayConsent::OnConnectivityRegained();
        }
        wasReachable = reachable;
    }
}

void LevelPlayAds::Runner::OnApplicationPause(bool paused) {
    if (paused) {
        return;
    }
    RetryInitNow("app resumed");
    LevelPlayConsent::OnAppResumed();
}

// ---------------------------------------------------------------- initialisation

std::string LevelPlayAds::DefaultAppKey() {
    return AdsAccount::AppKey();
}

bool LevelPlayAds::AdUnitsConfigured() {
    return !engine::text::StartsWithOrdinal(AdsAccount::InterstitialAdUnitId(), "TODO") &&
           !engine::text::StartsWithOrdinal(AdsAccount::RewardedAdUnitId(), "TODO");
}

// The started flag is set only after the ad unit check, so a call with missing ids can be
// repeated, while after a real start later calls and their keys are ignored.
void LevelPlayAds::Initialize(const std::string& appKey) {
    if (!IsMainThread()) {
        PostToMainThread([appKey] { Initialize(appKey); });
        return;
    }
    if (g_init.initStarted) {
        return;
    }
    if (!AdUnitsConfigured()) {
        if (!g_init.configErrorLogged) {
            g_init.configErrorLogged = true;
            engine::Log::Error("LevelPlayAds: ad unit IDs are not configured (see LevelPlayAds "
                               "TODO). Ads are disabled.");
        }
        return;
    }
    g_init.initStarted = true;
    g_init.currentAppKey = appKey;
    sdk::AdMediation& ads = sdk::Ads();
    // Old handlers are removed by key first, as ResetProcessState leaves them in place and a
    // second Initialize would otherwise handle each notification twice.
    ads.initSucceeded.RemoveKey(&kSdkHandlerKey);
    ads.initSucceeded.Add([](const sdk::AdConfiguration& c) { OnInitSuccess(c); }, &kSdkHandlerKey);
    ads.initFailed.RemoveKey(&kSdkHandlerKey);
    ads.initFailed.Add([](const std::optional<sdk::AdError>& e) { OnInitFailed(e); },
                       &kSdkHandlerKey);
    LevelPlayConsent::WhenResolved([] { StartInit(); });
}

void LevelPlayAds::StartInit() {
    ApplyDoNotSellBeforeInit();
    g_init.initStartInvoked = true;
    AttemptInit("first attempt");
}

// A value set in this process wins over the stored switch. Otherwise a stored 1 gives do-not-sell
// false and a stored 0 gives true; with no key the SDK is told nothing.
void LevelPlayAds::ApplyDoNotSellBeforeInit() {
    engine::Settings& prefs = engine::Prefs();
    if (!g_init.doNotSellValue && prefs.HasKey(LevelPlayConsent::AppSwitchKey)) {
        g_init.doNotSellValue = prefs.GetInt(LevelPlayConsent::AppSwitchKey) != 1;
    }
    if (g_init.doNotSellValue) {
        try {
            sdk::Ads().SetDoNotSell(*g_init.doNotSellValue);
        } catch (...) {
            Warn("LevelPlayAds: applying do_not_sell ", services::CurrentFailureMessage());
        }
    }
}

std::string LevelPlayAds::TriggerName(const std::string& reason) {
    if (reason == "first attempt") {
        return "first";
    }
    if (reason == "backoff retry") {
        return "backoff";
    }
    if (reason == "connectivity regained") {
        return "connectivity";
    }
    if (reason == "app resumed") {
        return "resume";
    }
    return reason;
}

void LevelPlayAds::AttemptInit(const std::string& reason) {
    if (!IsMainThread()) {
        PostToMainThread([reason] { AttemptInit(reason); });
        return;
    }
    if (g_init.initialized) {
        return;
    }
    g_init.initInFlight = true;
    const std::int32_t token = ++g_init.initToken;
    ++g_init.initAttempts;
    if (g_init.initAttempts == 1) {
        g_init.firstInitAttemptAt = Now();
    }
    g_init.lastInitTrigger = TriggerName(reason);
    g_init.lastInitAttemptAt = Now();
    {
        std::string line = "LevelPlayAds: init attempt ";
        line += std::to_string(g_init.initAttempts);
        line += " (";
        line += reason;
        line += ")";
        engine::Log::Info(line);
    }
    try {
        sdk::Ads().Init(g_init.currentAppKey);
    } catch (...) {
        Warn("LevelPlayAds: Init exception ", services::CurrentFailureMessage());
        // Cleared before scheduling, since the retry timer and RetryInitNow both refuse to act
        // while an attempt is in flight.
        g_init.initInFlight = false;
        ScheduleInitRetry();
        return;
    }
    // If the callback already came inside Init, or the attempt has ended since, one of these tests
    // fails and the watchdog does nothing.
    RunAfter(InitWatchdogSeconds, [token] {
        if (!g_init.initialized && g_init.initInFlight && token == g_init.initToken) {
            engine::Log::Warning("LevelPlayAds: init watchdog, no callback for 60 s");
            g_init.initInFlight = false;
            ScheduleInitRetry();
        }
    });
}

void LevelPlayAds::ScheduleInitRetry() {
    const std::int32_t token = ++g_init.initToken;
    // Uses the current delay and doubles it for the next round: a start of d gives waits of d, 2d,
    // 4d, up to InitRetryDelayMax.
    const float delay = g_init.initRetryDelay;
    g_init.initRetryDelay = std::min(2 * delay, InitRetryDelayMax);
    RunAfter(delay, [token] {
        if (!g_init.initialized && !g_init.initInFlight && token == g_init.initToken) {
            AttemptInit("backoff retry");
        }
    });
}

void LevelPlayAds::RetryInitNow(const std::string& reason) {
    // Before StartInit has run consent is unresolved, so a reconnect or resume must not start the
    // SDK.
    if (!g_init.initStartInvoked || g_init.initialized || g_init.initInFlight) {
        return;
    }
    // The gap keeps a resume and a reconnect that come close together from making two attempts.
    // The growing delay is left as it is.
    if (Now() - g_init.lastInitAttemptAt < MinInitRetryGapSeconds) {
        return;
    }
    AttemptInit(reason);
}

// A success that arrives after the watchdog gave up is still accepted, and a second one is ignored
// so that the ad formats are created once. The raised token retires a pending retry.
void LevelPlayAds::OnInitSuccess(const sdk::AdConfiguration& configuration) {
    if (!IsMainThread()) {
        PostToMainThread([configuration] { OnInitSuccess(configuration); });
        return;
    }
    if (g_init.initialized) {
        return;
    }
    g_init.initialized = true;
    g_init.initInFlight = false;
    ++g_init.initToken;
    g_init.initRetryDelay = InitRetryDelayStart;
    {
        std::string line = "LevelPlayAds: init success after ";
        line += std::to_string(g_init.initAttempts);
        line += " attempt(s)";
        engine::Log::Info(line);
    }
    if (g_init.initAttempts > 1) {
        LogLpEvent("lp_init_retry_ok",
                   {{"attempts", g_init.initAttempts},
                    {"seconds_since_first_attempt",
                     // A hair over, so that frame sums just below a whole second count it.
                     engine::text::TruncateToInt(Now() - g_init.firstInitAttemptAt + 1e-6)},
                    {"trigger", g_init.lastInitTrigger}});
    }
    CreateAndLoadAdFormats();
}

void LevelPlayAds::CreateAndLoadAdFormats() {
    CreateRewarded();
    CreateInterstitial();
    LoadInterstitial();
    CreateBanner();
    LoadBanner();
}

void LevelPlayAds::OnInitFailed(const std::optional<sdk::AdError>& error) {
    if (!IsMainThread()) {
        PostToMainThread([error] { OnInitFailed(error); });
        return;
    }
    {
        std::string line = "LevelPlayAds: init failed ";
        if (error) {
            line += std::to_string(error->code);
            line += " ";
            line += error->message;
        } else {
            line += "?";
        }
        engine::Log::Warning(line);
    }
    // With no attempt in flight the failure answers one that was abandoned.
    const bool abandoned = !g_init.initInFlight;
    // Only the first failure before a success is reported; -1 stands for a failure without error
    // details.
    if (!g_init.initFailureLogged && !g_init.initialized) {
        g_init.initFailureLogged = true;
        LogLpEvent("lp_init_failed",
                   {{"code", error ? error->code : -1}, {"attempt", g_init.initAttempts}});
    }
    if (g_init.initialized) {
        return;
    }
    // After the watchdog gave up, its retry is already scheduled; scheduling again here would
    // retire that timer and double the delay once more.
    if (abandoned) {
        engine::Log::Info("LevelPlayAds: the failure belongs to an abandoned attempt; the "
                          "scheduled retry stands");
        return;
    }
    g_init.initInFlight = false;
    ScheduleInitRetry();
}

void LevelPlayAds::SetConsent(bool consent) {
    try {
        sdk::Ads().SetConsent(consent);
    } catch (...) {
        Warn("LevelPlayAds: SetConsent ", services::CurrentFailureMessage());
    }
}

void LevelPlayAds::SetDoNotSell(bool doNotSell) {
    // Kept before the SDK call, so a value given before init is applied again by StartInit even if
    // this call throws.
    g_init.doNotSellValue = doNotSell;
    try {
        sdk::Ads().SetDoNotSell(doNotSell);
    } catch (...) {
        Warn("LevelPlayAds: SetCCPA ", services::CurrentFailureMessage());
    }
}

void LevelPlayAds::LogLpEvent(const std::string& name, const sdk::AnalyticsParameters& parameters) {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return;
    }
    try {
        sdk::Analytics().LogEvent(name, parameters);
    } catch (...) {
        std::string line = "LevelPlayAds: ";
        line += name;
        line += " ";
        line += services::CurrentFailureMessage();
        engine::Log::Warning(line);
    }
}

bool LevelPlayAds::IsInitialized() {
    return g_init.initialized;
}

// Returns a copy of the state. After a failure retryDelay holds the next delay, already doubled up
// to the maximum, not the wait now running.
LevelPlayAds::InitStatus LevelPlayAds::GetInitStatus() {
    InitStatus s;
    s.started = g_init.initStarted;
    s.startInvoked = g_init.initStartInvoked;
    s.initialized = g_init.initialized;
    s.inFlight = g_init.initInFlight;
    s.attempts = g_init.initAttempts;
    s.retryDelay = g_init.initRetryDelay;
    s.lastTrigger = g_init.lastInitTrigger;
    s.doNotSell = g_init.doNotSellValue;
    return s;
}

void LevelPlayAds::ResetProcessState() {
    std::deque<Action> dropped;
    {
        MainQueue& q = Queue();
        std::lock_guard lock(q.mutex);
        // Swapped out so that the dropped actions are destroyed after the lock is released.
        dropped.swap(q.actions);
    }
    g_mainThreadId.store(0, std::memory_order_release);
    // A runner of the same engine stops with the old process state.
    if (Runner* r = g_runner.get()) {
        r->engine().Destroy(&r->gameObject());
    }
    g_runner.reset();
    // Tokens restart at 0, so an old timer could match a new attempt; the runner that hosts the
    // timers is destroyed before this.
    g_init = InitState{};
    ResetRewardedState();
    ResetInterstitialState();
    ResetBannerState();
    ClearAdEvents();
}

void LevelPlayAds::ClearAdEvents() {
    RewardedOpened.Clear();
    RewardedGranted.Clear();
    RewardedClosed.Clear();
    RewardedShowFailed.Clear();
    RewardedClicked.Clear();
    RewardedAbandoned.Clear();
    RewardedAvailabilityChanged.Clear();
    InterstitialLoaded.Clear();
    InterstitialLoadFailed.Clear();
    InterstitialOpened.Clear();
    InterstitialShowFailed.Clear();
    InterstitialClicked.Clear();
    InterstitialClosed.Clear();
    BannerLoaded.Clear();
    BannerLoadFailed.Clear();
    BannerClicked.Clear();
}
