#pragma once
// Entry calls counted once per other object per physics step. A vehicle is
// built of several colliders (body, cabin, wheels), so a trigger it drives
// into hears one enter call per collider; a trigger that should react once
// to the vehicle asks First() and goes on only when it answers true. The
// other object is the body the collider belongs to (its rigid body's
// object), or the collider's own object when it has none.
#include <vector>

#include "engine/Handles.h"

namespace engine {

class Collider;
class GameObject;

class TriggerEntries {
public:
    // The object an entry is counted for.
    static GameObject& BodyOf(Collider& other);
    // True for the first entry of that body in the current physics step.
    bool First(Collider& other);

private:
    double step_ = -1;
    std::vector<ObjectId> seen_;
};

} // namespace engine
