#pragma once
// The removal-and-rebase component of a spawned road object. Every template
// the road's spawners create carries exactly one component of this kind on
// its root, so that each copy is removed again once it lies too far from the
// player (and, with the floating origin, rebased with the world).
#include "engine/Component.h"

class RoadObjectUpkeep : public engine::Component {
public:
    // x − player x at the last per-frame check (positive: behind the player).
    float behindPlayer = 0;
};
