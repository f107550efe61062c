#pragma once
// The walking farmer's presence in a trigger volume, for the farm's volumes
// that react when he leaves as well as when he comes in. The farmer counts
// as a walker only once his exit grace is over, so a farmer put down inside a
// volume has his enter ignored and would later leave a volume he never
// entered. A volume that keeps one of these reacts to a leave only for a
// collider whose enter it accepted, and its count never drops below zero.
//
// Leaving also covers the farmer's collider switching off inside the volume
// (entering a vehicle, a teleport): the physics layer ends the overlap then.
#include <vector>

#include "engine/Handles.h"

namespace engine {
class Collider;
}

class WalkerPresence {
public:
    // True when the collider is the walking farmer (grace over) and was not
    // inside already: the volume may react to his coming in.
    bool Enter(const engine::Collider* collider);
    // True when the collider's enter was accepted: the volume may react to
    // his leaving. False for anything else (never seen, grace at enter, null).
    bool Exit(const engine::Collider* collider);
    int count() const { return static_cast<int>(inside_.size()); }
    // Forgets everyone (the volume's scene ends, or it is switched off).
    void Clear() { inside_.clear(); }

private:
    std::vector<engine::ComponentId> inside_;
};
