/*
 * Sends walk events and one user property to analytics. The event methods build a short parameter
 * list and pass it through LogWith to AnalyticsExtra::Log, while SetWalkEnabled checks readiness
 * itself and talks to the SDK directly. Nothing is kept between calls, so the methods do not
 * depend on one another's order.
 */
#include "onfoot/OnFootAnalytics.h"

#include <cfenv>
#include <cmath>

#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/analytics/AnalyticsExtra.h"
#include "startup/firebase_init_kvt.h"

namespace {

using Params = AnalyticsExtra::Params;

// The list is moved into the callable, which therefore owns it however long it is held. The
// callable returns a copy, so a second call would yield the same values.
void LogWith(const std::string& event, Params params) {
    AnalyticsExtra::Log(event,
                        [params = std::move(params)]() -> std::optional<Params> { return params; });
}

} // namespace

long long OnFootAnalytics::WholeSeconds(float secs) {
    // The bound lies just below 2^63 (about 9.22e18), because casting a larger value to long long
    // is undefined.
    if (!std::isfinite(secs) || std::fabs(secs) > 9.0e18f) {
        return 0;
    }
    // nearbyint rounds in the current mode, which is to nearest, half to even.
    const int saved = std::fegetround();
    // The mode is set explicitly and then put back, as it belongs to the whole thread: 2.5 gives 2
    // and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const long long whole = static_cast<long long>(std::nearbyint(static_cast<double>(secs)));
    std::fesetround(saved);
    return whole;
}

void OnFootAnalytics::WalkStart(int vehicleIndex) {
    LogWith("walk_start", {{"vehicle_id", AnalyticsExtra::VehicleId(vehicleIndex)}});
}

void OnFootAnalytics::WalkEnd(float secs, int vehicleIndex, const std::string& endReason) {
    LogWith("walk_end", {{"secs", static_cast<std::int64_t>(WholeSeconds(secs))},
                         {"vehicle_id", AnalyticsExtra::VehicleId(vehicleIndex)},
                         {"end_reason", endReason}});
}

void OnFootAnalytics::WalkEnterVehicle(int vehicleIndex) {
    LogWith("walk_enter_vehicle", {{"vehicle_id", AnalyticsExtra::VehicleId(vehicleIndex)}});
}

void OnFootAnalytics::WalkTorch(int vehicleIndex) {
    LogWith("walk_torch", {{"vehicle_id", AnalyticsExtra::VehicleId(vehicleIndex)}});
}

void OnFootAnalytics::LockedCarTap(int vehicleIndex, const std::string& outcome) {
    LogWith("walk_locked_car_tap",
            {{"vehicle_id", AnalyticsExtra::VehicleId(vehicleIndex)}, {"outcome", outcome}});
}

void OnFootAnalytics::WalkTeleport(int vehicleIndex, const std::string& reason) {
    LogWith("walk_teleport",
            {{"reason", reason}, {"vehicle_id", AnalyticsExtra::VehicleId(vehicleIndex)}});
}

void OnFootAnalytics::SetWalkEnabled(bool on) {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return;
    }
    try {
        sdk::Analytics().SetUserProperty("walk_enabled", on ? "true" : "false");
    } catch (...) {
        engine::Log::Warning("walk_enabled user property: " + services::CurrentFailureMessage());
    }
}
