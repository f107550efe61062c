#pragma once
// Registers the game-facing service components (the ad adapters and the
// reward router, the play-time counters, the game service, rating,
// cross-promotion and billboards) and their process-start hook.
#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace services {
void RegisterServiceComponents();
// Every static of those components back to process start.
void ResetServiceComponents();
// The "services" object of the terminal's state line: "adsInitialized",
// "rewardedAvailable", "rewardsRouted" (this process) and "busyIndicator".
void WriteServicesState(engine::Engine& engine, nlohmann::json& state);
} // namespace services
