#pragma once
// Who drove or walked into a farm job's trigger: the player's vehicle (tag
// "bike", on the collider or on the body it belongs to) or the walking
// farmer.
namespace engine {
class Collider;
}

namespace farm_jobs {

bool IsVehicle(engine::Collider& other);
bool IsFarmer(engine::Collider& other);
inline bool IsPlayer(engine::Collider& other) {
    return IsVehicle(other) || IsFarmer(other);
}
// Lets go of the vehicle's held pedals and steering (a dialog opens over them).
void ReleaseVehicle();

} // namespace farm_jobs
