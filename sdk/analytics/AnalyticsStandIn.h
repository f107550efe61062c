#pragma once
// The in-process analytics SDK. It records every event and user property;
// when the host keeps files (the executable) it also appends each of them as
// one JSON line to "analytics.jsonl" in the game's data folder, and keeps its
// collection switches in "analytics_state.json" there. While event
// collection is off, events are dropped.
//
// Device profile, section "analytics" (every field optional):
//   "analytics": {
//     "dependencies": "Available",   a DependencyStatus name
//     "dependencyDelaySeconds": 0.2, real time before the continuation
//     "delivery": "foreign",         where the continuation runs
//     "remoteConfig": { ... },       the remote configuration
//                                    (RemoteConfigStandIn.h)
//     "messaging": {                 push messages, sent once each, in this
//       "token": "t0k3n",            order, that many real-time seconds
//       "messages": [{"from": "/topics/news", "data": {"k": "v"}}],
//       "delaySeconds": 1,           after the start (on the SDK's own
//       "delivery": "foreign"        thread unless said otherwise)
//     }
//   }
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/Delivery.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/analytics/RemoteConfigStandIn.h"

namespace sdk {

struct DependencyScript {
    // Complete: the status below; Fail: UnavailableOther; Silent: no
    // continuation; Throw: the call throws.
    Outcome outcome = Outcome::Complete;
    DependencyStatus status = DependencyStatus::Available;
    Delivery delivery = Delivery::ForeignThread;
    double delaySeconds = 0;
};

struct LoggedEvent {
    std::string name;
    AnalyticsParameters parameters;
};

class AnalyticsStandIn : public AnalyticsSdk {
public:
    static constexpr double kDefaultDependencyDelaySeconds = 0.2;
    static constexpr const char* kEventsFileName = "analytics.jsonl";
    static constexpr const char* kStateFileName = "analytics_state.json";

    // `folder` empty: nothing is written to files.
    AnalyticsStandIn(Deliverer& deliverer, std::filesystem::path folder);

    void Configure(const nlohmann::json& section);

    // ---- Scripting
    void ScriptDependencyCheck(DependencyScript script); // the next unscripted check
    void SetDefaultDependencyCheck(DependencyScript script) { defaultCheck_ = script; }
    void SetCallsThrow(bool fail) { callsThrow_ = fail; }

    // ---- Records (main thread)
    std::vector<LoggedEvent> events() const;
    std::vector<std::string> eventNames() const;
    std::optional<std::string> userProperty(const std::string& name) const;
    int dependencyChecks() const { return checks_; }
    bool analyticsCollectionEnabled() const;
    bool crashCollectionEnabled() const;
    bool tokenRegistrationOnInitEnabled() const;
    void ClearRecords();

    // ---- AnalyticsSdk
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetCrashCollectionEnabled(bool enabled) override;
    void SetTokenRegistrationOnInitEnabled(bool enabled) override;
    RemoteConfig& remoteConfig() override { return remoteConfig_; }
    RemoteConfigStandIn& remoteConfigStandIn() { return remoteConfig_; }
    Messaging& messaging() override { return messaging_; }

    // ---- Push messaging: raises the event the way `how` says (call on the
    // main thread).
    void SendToken(const MessagingToken& token, Delivery how = Delivery::ForeignThread,
                   double delaySeconds = 0);
    void SendMessage(const MessagingMessage& message, Delivery how = Delivery::ForeignThread,
                     double delaySeconds = 0);

private:
    void ConfigureMessaging(const nlohmann::json& section);
    void Append(const nlohmann::ordered_json& line);
    void LoadSwitches();
    void SaveSwitches() const;

    Deliverer& deliverer_;
    std::filesystem::path folder_;
    DependencyScript defaultCheck_;
    std::vector<DependencyScript> script_;
    bool callsThrow_ = false;
    int checks_ = 0;

    mutable std::mutex mutex_;
    std::vector<LoggedEvent> events_;
    std::vector<std::pair<std::string, std::string>> userProperties_;
    bool analyticsCollection_ = true;
    bool crashCollection_ = true;
    bool tokenRegistration_ = true;

    RemoteConfigStandIn remoteConfig_;
    Messaging messaging_;
};

} // namespace sdk
