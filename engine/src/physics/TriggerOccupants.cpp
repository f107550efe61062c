/*
 * Keeps the bodies inside a trigger with the colliders each has there, so Enter() is true only for
 * a body's first collider and Exit() only for its last.
 */
#include "engine/physics/TriggerOccupants.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerEntries.h"

namespace engine {

bool TriggerOccupants::Enter(Collider& other) {
    const ObjectId body = TriggerEntries::BodyOf(other).id();
    const ComponentId id = other.id();
    for (Occupant& o : inside_) {
        if (o.body == body) {
            // A collider stored twice would leave an id behind after its exit, and the body would
            // never count as gone.
            if (std::find(o.colliders.begin(), o.colliders.end(), id) == o.colliders.end()) {
                o.colliders.push_back(id);
            }
            return false;
        }
    }
    inside_.push_back({body, {id}});
    return true;
}

bool TriggerOccupants::Exit(Collider& other) {
    // By the collider: its body may be gone already when it leaves by going.
    const ComponentId id = other.id();
    for (auto it = inside_.begin(); it != inside_.end(); ++it) {
        auto c = std::find(it->colliders.begin(), it->colliders.end(), id);
        if (c == it->colliders.end()) {
            continue;
        }
        it->colliders.erase(c);
        // With two colliders inside, the first exit returns false and the second true.
        if (!it->colliders.empty()) {
            return false;
        }
        inside_.erase(it);
        return true;
    }
    return false;
}

} // namespace engine
