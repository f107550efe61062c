#pragma once
// Who is inside a trigger, counted by body. A vehicle is built of several
// colliders (body, cabin, wheels) that come into a trigger and leave it in
// different steps; a trigger that reacts once to each pass of a vehicle
// asks Enter() from its enter call (true when the first of that body's
// colliders comes in) and Exit() from its exit call (true when the last one
// has left). A collider that goes while inside sends its exit as usual. The
// body of a collider is as for TriggerEntries::BodyOf.
#include <vector>

#include "engine/Handles.h"

namespace engine {

class Collider;
class GameObject;

class TriggerOccupants {
public:
    bool Enter(Collider& other);
    bool Exit(Collider& other);
    // Bodies with at least one collider inside.
    int count() const { return static_cast<int>(inside_.size()); }

private:
    struct Occupant {
        ObjectId body;
        std::vector<ComponentId> colliders;
    };
    std::vector<Occupant> inside_;
};

} // namespace engine
