#pragma once
// The consent resolver: turns the consent SDK's answers into one decision,
// whether the ad SDK may show personalised ads, passes it to the ad facade
// (LevelPlayAds::SetConsent) and releases everything waiting for it (the ad
// SDK's start above all).
//
// Sources, in order of trust: the SDK's consent status; the TCF values the
// SDK leaves in the platform's default preferences; the game's own stored
// result ("LP_CONSENT_STORED"). The in-app switch ("GDPR_PersonalAds",
// absent = on) can only narrow it: the final value is the SDK-derived value
// AND the switch.
//
// Every step has a time limit in real time: 15 s for the first information
// update, 90 s for the form, 20 s for a flow that never began. A failed
// update with nothing stored defers the decision: online, up to two
// scheduled retries (5 s and 15 s after the first failure) besides the 10 s
// watchdog and the connectivity and resume retries; offline, a wait without
// a deadline. A history of two or more launches that failed online skips the
// wait. The end of a deferral is reported once as "cmp_retry".
//
// Entry points may be called on any thread: each hands itself to the main
// thread first, where all of the resolver's state lives. One life per
// process; nothing resets on scene loads.
#include <functional>
#include <optional>

#include "sdk/consent/ConsentSdk.h"

class LevelPlayConsent {
public:
    using Callback = std::function<void()>;

    static constexpr const char* StoredKey = "LP_CONSENT_STORED";
    static constexpr const char* AppSwitchKey = "GDPR_PersonalAds";
    static constexpr const char* OnlineFailKey = "LP_CONSENT_ONLINE_FAILS";
    static constexpr float InfoUpdateTimeoutSeconds = 15;
    static constexpr float FormTimeoutSeconds = 90;
    static constexpr float FlowNotStartedTimeoutSeconds = 20;
    static constexpr int SkipWaitAfterFailedLaunches = 2;
    static constexpr float OnlineRetryAtSeconds[2] = {5, 15};
    static constexpr float RetryTimeoutSeconds = 15;
    static constexpr float WatchdogSeconds = 10;

    // The consent flow asks for the first information update.
    static void Begin();
    // The first information update answered (with an error or none).
    static void OnInfoUpdated(const std::optional<sdk::FormError>& error);
    // The consent form closed, or was not needed.
    static void OnFormFinished(const std::optional<sdk::FormError>& error);
    // The privacy-options form closed.
    static void OnPrivacyOptionsChanged();
    // Runs the callback once consent is resolved (at once if it is).
    static void WhenResolved(Callback callback);
    static bool Resolved();
    // The menu stored a new "GDPR_PersonalAds".
    static void OnAppSwitchChanged();
    // From the ad facade's runner, on the main thread.
    static void OnConnectivityRegained();
    static void OnAppResumed();

    // Every static back to its value at process start (the process-start
    // hook; a fresh engine in the tests).
    static void ResetProcessState();
};
