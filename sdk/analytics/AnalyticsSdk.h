#pragma once
// The analytics SDK as the game uses it: the dependency check (its
// continuation runs on a worker thread), events with parameters, user
// properties, the collection switches (kept across launches) and the remote
// configuration (RemoteConfig.h).
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "sdk/analytics/Messaging.h"
#include "sdk/analytics/RemoteConfig.h"

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
// "Available", "UnavailableDisabled", ...
const char* DependencyStatusName(DependencyStatus status);

// One event parameter: a name and a text, a 64-bit integer or a double.
struct AnalyticsParameter {
    using Value = std::variant<std::string, std::int64_t, double>;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v)
        : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}

    bool operator==(const AnalyticsParameter&) const = default;

    std::string name;
    Value value;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    // The SDK's standard event names.
    static constexpr const char* kEventTutorialBegin = "tutorial_begin";
    static constexpr const char* kEventTutorialComplete = "tutorial_complete";

    // Checks the SDK's dependencies; the continuation runs on a worker
    // thread of the SDK (never on the main thread of the game).
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) = 0;

    // May throw.
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

    // Collection switches; they persist across launches.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;

    // The remote configuration of the default app; any thread.
    virtual RemoteConfig& remoteConfig() = 0;
    // Push messaging; its events may come on any thread.
    virtual Messaging& messaging() = 0;
};

} // namespace sdk
