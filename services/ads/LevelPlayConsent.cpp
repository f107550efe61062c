/*
 * Gathers consent answers, timeouts and retries into one shared state, g, and funnels every
 * outcome into Resolve, which computes the value, hands it to LevelPlayAds and releases the
 * waiting callbacks. Begin, OnInfoUpdated and OnFormFinished drive the normal path. A failed
 * update goes to OnUpdateFailed, which resolves from a stored result if there is one and otherwise
 * defers the decision and retries. Resolve may run many times, and each run recomputes and passes
 * on the value, but waiters are released only by the first. Timers are not cancelled; their
 * callbacks check the flags or the token in g and return if they have been overtaken.
 */
#include "services/ads/LevelPlayConsent.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlatformPrefs.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"

namespace {

// infoDone is set by an answer or by the timeout, while infoOk needs a successful answer, so only
// infoOk permits asking the SDK for its status. retryAttempts counts every retry whatever its
// trigger; onlineRetriesDone counts only the scheduled ones and indexes OnlineRetryAtSeconds.
struct State {
    bool begun = false;
    bool infoDone = false;
    bool infoOk = false;
    bool formDone = false;
    bool resolved = false;
    bool fallbackArmed = false;
    std::vector<LevelPlayConsent::Callback> pending;
    bool deferred = false;
    bool startedOnline = false;
    bool lastFailureTimeout = false;
    bool retryInFlight = false;
    // Generation number of the current retry. It is raised when a retry starts, times out or
    // throws and when a deferral ends, so a timer or error carrying an older number can tell that
    // it is stale.
    int retryToken = 0;
    int retryAttempts = 0;
    int onlineRetriesDone = 0;
    double deferredAt = 0;
    // Negative means no failure has happened online yet. Offline failures leave it alone, so the
    // scheduled retries are timed from the first failure with a network.
    double firstOnlineFailureAt = -1;
    std::optional<std::string> retryResult;
    bool watchdogRunning = false;
};

State g;

double Now() {
    return engine::Engine::Current().time().realTime;
}

bool IsOnline() {
    return engine::Device::InternetReachable();
}

const char* TrueFalse(bool v) {
    return v ? "True" : "False";
}

void Warn(std::string_view prefix, const std::string& message) {
    std::string line(prefix);
    line += message;
    engine::Log::Warning(line);
}

// Off the main thread: posts the call and returns true.
bool Redirect(LevelPlayAds::Action call) {
    if (LevelPlayAds::IsMainThread()) {
        return false;
    }
    LevelPlayAds::PostToMainThread(std::move(call));
    return true;
}

// ---- Reading the sources

struct Tcf {
    bool readable = false;
    int applies = -1;
    std::string purposes;
};

// Only an unreadable store or a wrongly typed value throws. Any other status that is not ok falls
// through, and TryReadTcf puts a default in its place.
void ThrowUnlessUsable(engine::PrefStatus status, const char* key) {
    if (status == engine::PrefStatus::NotReadable || status == engine::PrefStatus::WrongType) {
        std::string what = key;
        what += ": ";
        what += engine::PrefStatusName(status);
        throw std::runtime_error(what);
    }
}

// Any failure is logged and gives readable = false. If the purposes fail after applies was read,
// applies keeps its value, so callers must test readable first. A missing applies becomes -1,
// which also counts as not readable; missing purposes become an empty string, which allows
// nothing.
Tcf TryReadTcf() {
    Tcf t;
    try {
        const engine::PlatformPrefs& prefs = engine::PlatformPrefs::Current();
        const engine::PrefRead<int> applies = prefs.GetInt(sdk::kTcfGdprApplies);
        ThrowUnlessUsable(applies.status, sdk::kTcfGdprApplies);
        t.applies = applies.ok() ? applies.value : -1;
        const engine::PrefRead<std::string> purposes = prefs.GetString(sdk::kTcfPurposeConsents);
        ThrowUnlessUsable(purposes.status, sdk::kTcfPurposeConsents);
        t.purposes = purposes.ok() ? purposes.value : std::string();
    } catch (...) {
        Warn("LevelPlayConsent: reading TCF string ", services::CurrentFailureMessage());
        t.readable = false;
        return t;
    }
    t.readable = t.applies >= 0;
    return t;
}

// Purposes 1 (store and access information on a device), 3 (create a
// personalised ads profile) and 4 (select personalised ads).
bool PurposesAllowPersonalisation(const std::string& purposes) {
    // Index n holds purpose n + 1. "1011" passes, "1101" fails at purpose 3, and "111" fails
    // because it is too short to hold purpose 4.
    return purposes.size() >= 4 && purposes[0] == '1' && purposes[2] == '1' && purposes[3] == '1';
}

bool ObtainedAllowsPersonalisedAds() {
    const Tcf tcf = TryReadTcf();
    if (!tcf.readable) {
        engine::Log::Warning("LevelPlayConsent: TCF string not readable, treating as no consent");
        return false;
    }
    if (tcf.applies == 0) {
        return true;
    }
    return PurposesAllowPersonalisation(tcf.purposes);
}

struct Decision {
    bool value;
    const char* source;
};

// Chooses a value without the SDK's status. The stored result is checked before applies == 0, so a
// stored 0 wins over a TCF value saying the rules do not apply. With no source at all the answer
// is no consent.
Decision FromStoredChoice() {
    const Tcf tcf = TryReadTcf();
    if (tcf.readable && tcf.applies == 1) {
        return {PurposesAllowPersonalisation(tcf.purposes), "stored:TCF"};
    }
    engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey(LevelPlayConsent::StoredKey)) {
        return {prefs.GetInt(LevelPlayConsent::StoredKey) == 1, "stored:last-result"};
    }
    if (tcf.readable && tcf.applies == 0) {
        return {true, "stored:TCF-not-applicable"};
    }
    return {false, "none-stored"};
}

// Must accept the same cases as FromStoredChoice: true here means that function will not end at
// "none-stored". An applies value such as 2 is readable but does not count.
bool HasStoredResult() {
    const Tcf tcf = TryReadTcf();
    return (tcf.readable && (tcf.applies == 0 || tcf.applies == 1)) ||
           engine::Prefs().HasKey(LevelPlayConsent::StoredKey);
}

void Store(bool value) {
    engine::Prefs().SetInt(LevelPlayConsent::StoredKey, value ? 1 : 0);
}

Decision ComputeUmpResult() {
    if (!g.infoOk) {
        return FromStoredChoice();
    }
    sdk::ConsentStatus status;
    try {
        status = sdk::Consent().GetConsentStatus();
    } catch (...) {
        Warn("LevelPlayConsent: ConsentStatus ", services::CurrentFailureMessage());
        return FromStoredChoice();
    }
    switch (status) {
    case sdk::ConsentStatus::NotRequired:
        Store(true);
        return {true, "ump:NotRequired"};
    case sdk::ConsentStatus::Required:
        // Not stored, since no choice was made: saving false here would make HasStoredResult true
        // and stop a later failed update from waiting for an answer.
        return {false, "ump:Required(no choice yet)"};
    case sdk::ConsentStatus::Obtained: {
        const bool allowed = ObtainedAllowsPersonalisedAds();
        Store(allowed);
        return {allowed, "ump:Obtained"};
    }
    case sdk::ConsentStatus::Unknown:
        break;
    }
    return FromStoredChoice();
}

void ClearOnlineFailCounter() {
    if (engine::Prefs().HasKey(LevelPlayConsent::OnlineFailKey)) {
        engine::Prefs().DeleteKey(LevelPlayConsent::OnlineFailKey);
    }
}

// ---- Resolution

void OnDeferralEnded() {
    g.deferred = false;
    g.retryInFlight = false;
    ++g.retryToken;
    const std::string result = g.retryResult.value_or("late");
    const int attempts = g.retryAttempts;
    const int seconds = engine::text::RoundToEvenInt(Now() - g.deferredAt);
    AnalyticsExtra::Log("cmp_retry", [result, attempts, seconds] {
        return AnalyticsExtra::Params{
            {"result", result}, {"attempts", attempts}, {"secs_to_resolve", seconds}};
    });
}

void Resolve(const std::string& reason) {
    const Decision ump = ComputeUmpResult();
    // A missing key reads as 1, so a player who never touched the switch does not narrow the
    // result.
    const bool appSwitch = engine::Prefs().GetInt(LevelPlayConsent::AppSwitchKey, 1) != 0;
    const bool value = ump.value && appSwitch;
    LevelPlayAds::SetConsent(value);
    {
        std::string line = "LevelPlayConsent: ";
        line += reason;
        line += " | source=";
        line += ump.source;
        line += " ump=";
        line += TrueFalse(ump.value);
        line += " appSwitch=";
        line += TrueFalse(appSwitch);
        line += " -> SetGDPRConsent(";
        line += TrueFalse(value);
        line += ")";
        engine::Log::Info(line);
    }
    const bool wasResolved = g.resolved;
    // Set before the waiters run, so a waiter that calls WhenResolved gets its callback run at
    // once instead of being queued in a list nobody will release again. The consent value has
    // already been passed on by then.
    g.resolved = true;
    if (wasResolved) {
        return;
    }
    if (g.deferred) {
        OnDeferralEnded();
    }
    std::vector<LevelPlayConsent::Callback> waiters = std::move(g.pending);
    g.pending.clear();
    // A failing waiter costs only itself: the others still run.
    for (const LevelPlayConsent::Callback& w : waiters) {
        engine::Guard(
            "LevelPlayConsent: waiter", [&] { w(); }, engine::LogLevel::Warning);
    }
}

// ---- Failures, deferral and retries

void OnUpdateFailed(const std::string& reason, bool timeout);

// Gives up waiting. With countLaunch, a launch whose deferral began online adds one to the stored
// failure history; the caller that skips the wait because of that history passes false, so the
// counter does not grow from its own effect.
void FinishWithoutConsent(const std::string& reason, bool countLaunch) {
    if (countLaunch && g.startedOnline) {
        engine::Settings& prefs = engine::Prefs();
        prefs.SetInt(LevelPlayConsent::OnlineFailKey,
                     prefs.GetInt(LevelPlayConsent::OnlineFailKey, 0) + 1);
    }
    g.retryResult = g.lastFailureTimeout ? "timeout" : "failed";
    Resolve(reason);
}

void OnRetryResult(int token, const std::optional<sdk::FormError>& error) {
    if (!LevelPlayAds::IsMainThread()) {
        LevelPlayAds::PostToMainThread([token, error] { OnRetryResult(token, error); });
        return;
    }
    if (g.resolved) {
        return;
    }
    // A success is accepted whatever its token, because a late good answer is still useful while
    // nothing is resolved. Only errors are filtered by token, further down.
    if (!error) {
        g.retryInFlight = false;
        g.infoDone = true;
        g.infoOk = true;
        ClearOnlineFailCounter();
        sdk::ConsentStatus status = sdk::ConsentStatus::Unknown;
        try {
            status = sdk::Consent().GetConsentStatus();
        } catch (...) {
            Warn("LevelPlayConsent: ConsentStatus ", services::CurrentFailureMessage());
        }
        switch (status) {
        case sdk::ConsentStatus::NotRequired:
            g.retryResult = "not_required";
            break;
        case sdk::ConsentStatus::Required:
            g.retryResult = "required";
            break;
        default:
            g.retryResult = engine::text::ToLowerAscii(sdk::ConsentStatusName(status));
            break;
        }
        std::string reason = "retry: update ok (";
        reason += sdk::ConsentStatusName(status);
        reason += ")";
        Resolve(reason);
        return;
    }
    if (token != g.retryToken) {
        return; // an answer to a retry that already timed out
    }
    g.retryInFlight = false;
    Warn("LevelPlayConsent: retry failed: ", error->message);
    OnUpdateFailed("retry failed", false);
}

void RetryUpdate(const std::string& trigger) {
    if (g.resolved || g.retryInFlight) {
        return;
    }
    // Flag and token are set before the request, so an answer arriving inside the call already
    // finds them in place.
    g.retryInFlight = true;
    const int token = ++g.retryToken;
    ++g.retryAttempts;
    {
        std::string line = "LevelPlayConsent: retrying the consent info update (";
        line += trigger;
        line += ", attempt ";
        line += std::to_string(g.retryAttempts);
        line += ")";
        engine::Log::Info(line);
    }
    LevelPlayAds::RunAfter(LevelPlayConsent::RetryTimeoutSeconds, [token] {
        if (g.retryInFlight && g.retryToken == token && !g.resolved) {
            g.retryInFlight = false;
            ++g.retryToken;
            engine::Log::Warning("LevelPlayConsent: retry timed out");
            OnUpdateFailed("retry timeout", true);
        }
    });
    try {
        sdk::Consent().RequestInfoUpdate(
            sdk::ConsentRequestParameters{false},
            [token](const std::optional<sdk::FormError>& e) { OnRetryResult(token, e); });
    } catch (...) {
        const std::string message = services::CurrentFailureMessage();
        // Makes any error still delivered for this request stale, so one attempt is not handled as
        // two failures.
        ++g.retryToken;
        g.retryInFlight = false;
        Warn("LevelPlayConsent: retry Update ", message);
        OnUpdateFailed("retry exception", false);
    }
}

void ScheduleOnlineRetry() {
    const float at = LevelPlayConsent::OnlineRetryAtSeconds[g.onlineRetriesDone];
    // Times are measured from the first online failure, not the last. If that was at 100 and the
    // first retry fails at 106, the second waits 15 - 6 = 9 seconds; if it only times out at 120,
    // 15 - 20 is negative and the floor of 1 second applies.
    const double delay = std::max(1.0, at - (Now() - g.firstOnlineFailureAt));
    const int token = g.retryToken;
    LevelPlayAds::RunAfter(static_cast<float>(delay), [token] {
        // Any retry begun meanwhile, such as one from the watchdog, has changed the token and
        // drops this one. Its own failure schedules the next, and the dropped one uses up no
        // scheduled retry.
        if (g.resolved || g.retryInFlight || g.retryToken != token) {
            return;
        }
        ++g.onlineRetriesDone;
        std::string trigger = "online retry ";
        trigger += std::to_string(g.onlineRetriesDone);
        RetryUpdate(trigger);
    });
}

void StartWatchdog();

// Clearing the flag first lets StartWatchdog arm the next tick. The flag keeps a single chain of
// ticks alive, and the chain ends at the first tick that finds the deferral over.
void WatchdogTick() {
    g.watchdogRunning = false;
    if (!g.deferred || g.resolved) {
        return;
    }
    if (!g.retryInFlight && IsOnline()) {
        RetryUpdate("watchdog");
    }
    StartWatchdog();
}

void StartWatchdog() {
    if (g.watchdogRunning) {
        return;
    }
    g.watchdogRunning = true;
    LevelPlayAds::RunAfter(LevelPlayConsent::WatchdogSeconds, [] { WatchdogTick(); });
}

// Shared end of every failed update, first or retried. Example online with nothing stored: the
// first failure schedules retry 1, its failure schedules retry 2, and the failure after that finds
// onlineRetriesDone at 2 and finishes without consent.
void OnUpdateFailed(const std::string& reason, bool timeout) {
    if (g.resolved) {
        return;
    }
    g.lastFailureTimeout = timeout;
    if (HasStoredResult()) {
        Resolve(reason);
        return;
    }
    // Entered once per deferral, so the start time and startedOnline describe its first failure
    // and later failures do not overwrite them.
    if (!g.deferred) {
        g.deferred = true;
        g.deferredAt = Now();
        g.startedOnline = IsOnline();
        StartWatchdog();
    }
    if (!IsOnline()) {
        std::string line = "LevelPlayConsent: ";
        line += reason;
        line += ", nothing stored, offline -> waiting for the network (no deadline)";
        engine::Log::Info(line);
        return;
    }
    if (g.firstOnlineFailureAt < 0) {
        g.firstOnlineFailureAt = Now();
    }
    // The history is consulted only before any retry was made, and only if the deferral began
    // online; a launch that started offline gets its retries in full.
    if (g.retryAttempts == 0 && g.startedOnline &&
        engine::Prefs().GetInt(LevelPlayConsent::OnlineFailKey, 0) >=
            LevelPlayConsent::SkipWaitAfterFailedLaunches) {
        std::string why = reason;
        why += ", nothing stored, failed online in the last launches -> no wait";
        FinishWithoutConsent(why, false);
    } else if (g.onlineRetriesDone < 2) {
        ScheduleOnlineRetry();
    } else {
        std::string why = reason;
        why += ", nothing stored, online retries used up";
        FinishWithoutConsent(why, true);
    }
}

void RetryIfDeferred(const std::string& trigger) {
    if (g.deferred && !g.resolved && g.infoDone && !g.retryInFlight) {
        RetryUpdate(trigger);
    }
}

} // namespace

// ---------------------------------------------------------------- entry points

void LevelPlayConsent::Begin() {
    if (Redirect([] { Begin(); })) {
        return;
    }
    if (g.begun) {
        return;
    }
    g.begun = true;
    LevelPlayAds::RunAfter(InfoUpdateTimeoutSeconds, [] {
        if (g.infoDone) {
            return;
        }
        engine::Log::Warning(
            "LevelPlayConsent: consent info update timed out, using the stored choice");
        g.infoDone = true;
        OnUpdateFailed("info update timeout", true);
    });
}

// May still arrive after the timeout in Begin has set infoDone. A late success is used all the
// same: it sets infoOk, so the next Resolve asks the SDK instead of the stored choice.
void LevelPlayConsent::OnInfoUpdated(const std::optional<sdk::FormError>& error) {
    if (Redirect([error] { OnInfoUpdated(error); })) {
        return;
    }
    g.infoDone = true;
    if (error) {
        Warn("LevelPlayConsent: consent info update failed: ", error->message);
        OnUpdateFailed("info update failed", false);
        return;
    }
    g.infoOk = true;
    ClearOnlineFailCounter();
    LevelPlayAds::RunAfter(FormTimeoutSeconds, [] {
        if (g.formDone) {
            return;
        }
        engine::Log::Warning(
            "LevelPlayConsent: consent form still open, continuing with the provisional value");
        // formDone stays false, so when the form does close, OnFormFinished resolves again and
        // replaces the provisional value.
        Resolve("form timeout");
    });
}

void LevelPlayConsent::OnFormFinished(const std::optional<sdk::FormError>& error) {
    if (Redirect([error] { OnFormFinished(error); })) {
        return;
    }
    g.formDone = true;
    if (error) {
        Warn("LevelPlayConsent: consent form error: ", error->message);
    }
    Resolve("form finished");
}

void LevelPlayConsent::OnPrivacyOptionsChanged() {
    if (Redirect([] { OnPrivacyOptionsChanged(); })) {
        return;
    }
    // Resolving here would end the deferral early and release the waiters; the retries decide
    // instead.
    if (g.deferred && !g.resolved) {
        return;
    }
    Resolve("privacy options changed");
}

void LevelPlayConsent::WhenResolved(Callback callback) {
    if (Redirect([callback] { WhenResolved(callback); })) {
        return;
    }
    if (g.resolved) {
        engine::Guard(
            "LevelPlayConsent: waiter", [&] { callback(); }, engine::LogLevel::Warning);
        return;
    }
    g.pending.push_back(std::move(callback));
    // One timer serves all waiters and runs from the first one queued. Once Begin has been called
    // it does nothing, as the flow's own time limits take over.
    if (g.fallbackArmed) {
        return;
    }
    g.fallbackArmed = true;
    LevelPlayAds::RunAfter(FlowNotStartedTimeoutSeconds, [] {
        if (g.begun || g.resolved) {
            return;
        }
        engine::Log::Warning(
            "LevelPlayConsent: consent flow was never started, using the stored choice");
        Resolve("flow not started");
    });
}

bool LevelPlayConsent::Resolved() {
    return g.resolved;
}

void LevelPlayConsent::OnAppSwitchChanged() {
    if (Redirect([] { OnAppSwitchChanged(); })) {
        return;
    }
    // Before the first resolution nothing needs doing, because Resolve reads the switch itself.
    if (g.resolved) {
        Resolve("in-app switch");
    }
}

// Does not go through Redirect, so it must be called on the main thread, as must OnAppResumed.
// Connectivity is not checked here, whereas a resume says nothing about the network and is
// checked.
void LevelPlayConsent::OnConnectivityRegained() {
    RetryIfDeferred("connectivity regained");
}

void LevelPlayConsent::OnAppResumed() {
    if (IsOnline()) {
        RetryIfDeferred("app resumed");
    }
}

void LevelPlayConsent::ResetProcessState() {
    // Assigning a fresh State covers new members too, as long as their defaults are the
    // process-start values.
    g = State{};
}
