#pragma once
// The on-foot reports to analytics: six events about walks, each through
// AnalyticsExtra::Log (nothing is sent or built before analytics is ready),
// and the user property "walk_enabled", set on the SDK directly.
#include <string>

class OnFootAnalytics {
public:
    // "walk_start" {vehicle_id}.
    static void WalkStart(int vehicleIndex);
    // "walk_end" {secs (whole seconds, half to even), vehicle_id, end_reason}.
    static void WalkEnd(float secs, int vehicleIndex, const std::string& endReason);
    // "walk_enter_vehicle" {vehicle_id}.
    static void WalkEnterVehicle(int vehicleIndex);
    // "walk_torch" {vehicle_id}.
    static void WalkTorch(int vehicleIndex);
    // "walk_locked_car_tap" {vehicle_id, outcome}.
    static void LockedCarTap(int vehicleIndex, const std::string& outcome);
    // "walk_teleport" {reason, vehicle_id}.
    static void WalkTeleport(int vehicleIndex, const std::string& reason);
    // The user property "walk_enabled" ("true" / "false") while analytics
    // is ready; a failure of the SDK only warns.
    static void SetWalkEnabled(bool on);

    // Seconds as the whole number "walk_end" reports (a half to the even
    // neighbour); not a number or beyond the range of a 64-bit integer: 0.
    static long long WholeSeconds(float secs);
};
