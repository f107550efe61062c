#pragma once
// The farm's machines and their jobs: the four hitches with the tractors'
// hitch triggers, the rice paddy's crew, the watering and the backhoe's arm
// and bucket. Registered with the farm's components; their part of the
// `farm` state object is `machines`, `paddy` and `bucket`.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterMachineComponents();
// `machines`: per machine (`baler`, `trailer`, `tank`, `plough`) whether it
// is `hitched`, its `position`, the `tractor` it hangs on ("" when none) and
// whether it is still `coupled` (its joint not yet let go after a detach);
// `paddy`: the crew sent off (`workers`), the field `growing`, the rice
// `ready` and the field's height `fieldY`; `bucket`: whether it is `holding`
// an `object` and the `paused` second after a drop.
void WriteMachineState(engine::Engine& engine, nlohmann::json& farmState);
} // namespace farm
