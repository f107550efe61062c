/*
 * Brings up analytics, fetches the remote configuration and makes sure the ads get a decision even
 * when that fetch goes badly. Start creates a shared Run and hands it to a chain of asynchronous
 * callbacks: dependency check, defaults, fetch, activation, mirrors. Failed steps from the fetch
 * onwards, and a timer armed beside it, lead to one fallback that decides from the last saved ad
 * enabler. The Run's flags keep these paths from starting the ads twice by fallback within one
 * run.
 */
#include "startup/firebase_init_kvt.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "startup/GDPRboot.h"

std::atomic<bool> firebase_init_kvt::isFirebaseInit{false};

namespace {

void Warn(const char* what, const std::string& message) {
    std::string line = "firebase_init_kvt: ";
    line += what;
    line += ": ";
    line += message;
    engine::Log::Warning(line);
}

// "2024-05-01 12:00:00 UTC".
std::string FormatUtc(const engine::DateTime& time) {
    // The conversion to universal time comes first because the format string below appends a fixed
    // "UTC".
    const engine::CivilTime c = time.ToUniversal().Civil();
    // A four-digit year gives 23 characters plus the terminator, so 40 bytes leave room, and
    // snprintf cuts off anything longer.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return text;
}

void ActivationDone(const std::shared_ptr<firebase_init_kvt::Run>& run, sdk::TaskStatus status) {
    if (status != sdk::TaskStatus::Completed) {
        std::string line = "firebase_init_kvt: activation ";
        line += sdk::TaskStatusName(status);
        line += "; the remote keys stay as they were";
        engine::Log::Warning(line);
        firebase_init_kvt::RC_IRONSOURCE_FALLBACK(*run, "rc_failed");
        return;
    }
    // False means only that the ad enabler was not applied. Another mirror that fails is skipped
    // inside the pass and does not lead to the fallback.
    if (!firebase_init_kvt::Set_Remote_Config_Settings()) {
        engine::Log::Warning("firebase_init_kvt: the remote ad enabler was not applied; the "
                             "ad-start fallback decides");
        firebase_init_kvt::RC_IRONSOURCE_FALLBACK(*run, "rc_failed");
    }
    std::string line = "Remote data loaded and ready (last fetch time ";
    line += FormatUtc(run->analytics->remoteConfig().Info().fetchTime);
    line += ").";
    engine::Log::Info(line);
}

} // namespace

sdk::DependencyStatus firebase_init_kvt::dependencyStatus() const {
    // Before Start this gives the same value a fresh Run holds, so callers cannot tell "not
    // started" from "check still running".
    return run_ ? run_->dependencyStatus.load() : sdk::DependencyStatus::UnavailableOther;
}

void firebase_init_kvt::ApplyStoredAnalyticsOptOut(sdk::AnalyticsSdk& analytics) {
    // The privacy panel's opt-out ("GDPR_Analytics" = 0) holds at every
    // start, before any event, even where the SDK did not keep it.
    const engine::Settings& prefs = engine::Prefs();
    // Only a stored 0 acts. A missing key or any other number returns without touching the SDK, so
    // this method never switches collection back on.
    if (!prefs.HasKey("GDPR_Analytics") || prefs.GetInt("GDPR_Analytics", 1) != 0) {
        return;
    }
    try {
        analytics.SetAnalyticsCollectionEnabled(false);
        analytics.SetCrashCollectionEnabled(false);
        analytics.SetTokenRegistrationOnInitEnabled(false);
    } catch (...) {
        Warn("applying the analytics opt-out", services::CurrentFailureMessage());
    }
}

void firebase_init_kvt::Start() {
    // An earlier visit may have left the flag true, so it is cleared before the new dependency
    // check begins.
    SetAnalyticsReady(false);
    run_ = std::make_shared<Run>();
    run_->analytics = &sdk::Analytics();
    // The callback captures this local pointer and not the component, so callbacks of an earlier
    // visit keep writing to their own Run after run_ has been replaced.
    std::shared_ptr<Run> run = run_;
    ApplyStoredAnalyticsOptOut(*run->analytics);
    try {
        run->analytics->CheckAndFixDependenciesAsync(
            [run](sdk::DependencyStatus status) { OnDependencies(run, status); });
    } catch (...) {
        std::string line = "firebase_init_kvt: the dependency check could not start: ";
        line += services::CurrentFailureMessage();
        line += "; analytics stays off for this visit";
        engine::Log::Error(line);
    }
}

void firebase_init_kvt::FetachData() {
    if (run_) {
        FetchDataAsync(run_);
    }
}

void firebase_init_kvt::OnDependencies(const std::shared_ptr<Run>& run,
                                       sdk::DependencyStatus status) {
    run->dependencyStatus.store(status);
    if (status == sdk::DependencyStatus::Available) {
        InitializeFirebase(run);
        return;
    }
    std::string line = "Could not resolve all Firebase dependencies: ";
    line += sdk::DependencyStatusName(status);
    engine::Log::Error(line);
}

void firebase_init_kvt::InitializeFirebase(const std::shared_ptr<Run>& run) {
    try {
        // A failure here is only logged: the fetch below starts whether or not the defaults were
        // installed.
        run->analytics->remoteConfig().SetDefaultsAsync(
            RemoteDefaults(), [run](sdk::TaskStatus status) {
                if (status != sdk::TaskStatus::Completed) {
                    std::string line = "firebase_init_kvt: installing the remote defaults ";
                    line += sdk::TaskStatusName(status);
                    engine::Log::Warning(line);
                    return;
                }
                engine::Log::Info("RemoteConfig configured and ready!");
                run->isFirebaseInitialized = true;
            });
    } catch (...) {
        Warn("installing the remote defaults", services::CurrentFailureMessage());
    }
    // Not waiting for the installation: from here on analytics calls go through.
    SetAnalyticsReady(true);
    FetchDataAsync(run);
}

void firebase_init_kvt::FetchDataAsync(const std::shared_ptr<Run>& run) {
    engine::Log::Info("Fetching data...");
    try {
        run->analytics->remoteConfig().FetchAsync(
            0, [run](sdk::TaskStatus status) { FetchComplete(run, status); });
    } catch (...) {
        // No completion will come; the fallback timer below still starts the ads.
        Warn("the fetch could not start", services::CurrentFailureMessage());
    }
    // The timer is never cancelled; it checks the flag when it fires. With a completion at 4 s, it
    // finds the flag set at 10 s and does nothing. The flag covers the fetch alone, so an
    // activation still in progress also keeps the timer quiet.
    LevelPlayAds::RunAfter(RcFetchFallbackSeconds, [run] {
        if (!run->rcFetchFinished) {
            RC_IRONSOURCE_FALLBACK(*run, "rc_timeout");
        }
    });
}

void firebase_init_kvt::FetchComplete(const std::shared_ptr<Run>& run, sdk::TaskStatus status) {
    // Set for every outcome, failures included, because from here on the branches below take over
    // the fallback from the timer.
    run->rcFetchFinished = true;
    AnalyticsExtra::SetVehiclesOwned();
    // Neither branch returns, so the status switch below still runs. A faulted fetch whose
    // recorded status is Failure therefore asks for the fallback twice; once the first call has
    // started the ads, the second is dropped.
    if (status == sdk::TaskStatus::Canceled) {
        engine::Log::Info("Fetch canceled.");
        RC_IRONSOURCE_FALLBACK(*run, "rc_canceled");
    } else if (status == sdk::TaskStatus::Faulted) {
        engine::Log::Info("Fetch encountered an error.");
        RC_IRONSOURCE_FALLBACK(*run, "rc_failed");
    }
    sdk::AnalyticsSdk* analytics = run->analytics;
    const sdk::ConfigInfo info = analytics->remoteConfig().Info();
    switch (info.lastFetchStatus) {
    case sdk::LastFetchStatus::Success:
        // No fallback is requested here: ActivationDone does that if the activation or the ad
        // enabler fails.
        analytics->remoteConfig().ActivateAsync(
            [run](sdk::TaskStatus activation, bool /*activated*/) {
                ActivationDone(run, activation);
            });
        break;
    case sdk::LastFetchStatus::Failure:
        RC_IRONSOURCE_FALLBACK(*run, "rc_failed");
        // The failure reason affects only the log, since the fallback has already been requested.
        if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled) {
            std::string line = "Fetch throttled until ";
            line += FormatUtc(info.throttledEndTime);
            engine::Log::Info(line);
        } else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error) {
            engine::Log::Info("Fetch failed for unknown reason");
        }
        break;
    case sdk::LastFetchStatus::Pending:
        RC_IRONSOURCE_FALLBACK(*run, "rc_pending");
        engine::Log::Info("Latest Fetch call still pending.");
        break;
    }
}

void firebase_init_kvt::RC_IRONSOURCE_FALLBACK(Run& run, const std::string& reason) {
    // The first reason to start the ads wins. If the timer does so at 10 s with "rc_timeout", a
    // fetch that fails at 12 s returns here.
    if (run.adsFallbackDone) {
        return;
    }
    const std::string saved = engine::Prefs().GetString(EnablerLastKey, "");
    // Only a saved "0" holds the ads back. The run is not marked done, so a later call reads the
    // setting afresh, and a late successful activation can still apply a new enabler value.
    if (saved == "0") {
        std::string line = "Ads not started (";
        line += reason;
        line += "): last saved ironsource_enabler = false";
        engine::Log::Info(line);
        return;
    }
    run.adsFallbackDone = true;
    LevelPlayAds::LogLpEvent("lp_start_fallback",
                             {{"reason", reason},
                              {"saved", saved.empty() ? "none" : "enabled"},
                              {"scene", GDPRboot::Instance.alive() ? "garage" : "no_garage"}});
    // With no saved value, a timeout gives "rc_timeout, no saved ironsource_enabler -> enabled".
    std::string why = reason;
    why += saved.empty() ? ", no saved ironsource_enabler -> enabled"
                         : ", saved ironsource_enabler = true";
    GDPRboot::StartAds(why);
}
