#pragma once
// The one question the vehicles ask of the on-foot farmer: is this object the
// walking farmer? The walking farmer is the only object on layer 24.
#include "engine/GameObject.h"

namespace vehicles {

inline constexpr int kFarmerLayer = 24;

inline bool IsFarmer(const engine::GameObject* object) {
    return object != nullptr && object->layer() == kFarmerLayer;
}

} // namespace vehicles
