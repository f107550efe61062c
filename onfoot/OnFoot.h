#pragma once
// The on-foot area: registration, the process-start hook of the mode's
// state and the `state` fields.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace onfoot {

// Registers the on-foot component types and the start of OnFootState.
void RegisterComponents();

// Writes the "onFoot" object of the `state` line: `walking`, the farmer's
// `position` (null without a farmer) and `inReach` (the vehicle index in
// reach, -1 for none), `button` ("none", "enter" or "locked"), `grounded`,
// `torch`, the locked-vehicle `offer` ("idle", "video", "entering") and the
// `leftVehicle` he last walked away from (`index`, `settling`, `parked`,
// `position`).
// Nothing in a scene without the on-foot holder.
void WriteState(engine::Engine& engine, nlohmann::json& state);

} // namespace onfoot
