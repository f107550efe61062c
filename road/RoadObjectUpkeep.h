#pragma once
// The removal-and-rebase component of a spawned road object. Every template
// the road's spawners create carries exactly one component of this kind on
// its root, so that each copy is removed again once it lies too far from the
// player and, with the floating origin, rebased with the world.
#include "engine/Component.h"

class RoadObjectUpkeep : public engine::Component {
public:
    // x − player x at the last per-frame check (positive: behind the player).
    float behindPlayer = 0;

protected:
    // Moves this object by the vehicle's own floating-origin shift along x,
    // y and z kept, so it keeps its place relative to the player whether or
    // not it has measured itself this frame yet. A rigid body is teleported
    // (its velocities kept) so the move makes no contact on the way.
    void ShiftWithOrigin();
};
