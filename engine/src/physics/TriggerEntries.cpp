/*
 * Counts a body's arrival in a trigger once per fixed step, however many of its colliders enter.
 */
#include "engine/physics/TriggerEntries.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject& TriggerEntries::BodyOf(Collider& other) {
    if (Rigidbody* body = other.attachedRigidbody()) {
        return body->gameObject();
    }
    // A collider without a rigidbody is counted by its own object.
    return other.gameObject();
}

bool TriggerEntries::First(Collider& other) {
    const double step = Engine::Current().time().fixedTime;
    // A new fixedTime empties the list, so the same body can count again in a later step.
    if (step != step_) {
        step_ = step;
        seen_.clear();
    }
    const ObjectId id = BodyOf(other).id();
    if (std::find(seen_.begin(), seen_.end(), id) != seen_.end()) {
        return false;
    }
    seen_.push_back(id);
    return true;
}

} // namespace engine
