/*
 * Sorts a collider into vehicle or walker by tag and by the on-foot state, and releases the
 * vehicle through its shared instance.
 */
#include "farm/PlayerTrigger.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerEntries.h"
#include "onfoot/OnFootState.h"
#include "vehicles/VehicleControl.h"

namespace farm_jobs {

bool IsVehicle(engine::Collider& other) {
    // The body is looked up only when the collider's own tag fails.
    return other.gameObject().CompareTag("bike") ||
           engine::TriggerEntries::BodyOf(other).CompareTag("bike");
}

bool IsFarmer(engine::Collider& other) {
    return OnFootState::IsWalker(&other);
}

void ReleaseVehicle() {
    if (VehicleControl* v = VehicleControl::Instance.get()) {
        v->StopPointEventsWhenCrash();
    }
}

} // namespace farm_jobs
