/*
 * Keeps a fixed table from building z to z push and applies it on contact. OnCollisionEnter finds
 * the building, asks PushFor for its shift, then moves or destroys it, while FixedUpdate keeps
 * contacts coming.
 */
#include "road/obstacle_deleter.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace {
struct Push {
    float z;
    float other;
    float park;
};
// No pushed z is itself in the table (19 becomes 39, or 9 for the park copy), so a new contact
// after a push destroys the building.
constexpr Push kPushes[] = {
    {19, 20, -10}, {-19, -20, -20}, {25, 20, 20}, {-25, -20, 30}, {29, 10, 10}, {-35, -10, -10},
};
} // namespace

std::optional<float> obstacle_deleter::PushFor(float z, std::string_view name) {
    for (const Push& p : kPushes) {
        // The match is exact: 19 is pushed, 19.5 finds nothing and the building goes.
        if (z == p.z) {
            return name == kParkCopy ? p.park : p.other;
        }
    }
    return std::nullopt;
}

void obstacle_deleter::FixedUpdate() {
    // Never asleep: a sleeping body would miss buildings placed against it.
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) {
        rb->WakeUp();
    }
}

void obstacle_deleter::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.rigidbody != nullptr ? &collision.rigidbody->gameObject()
                                                               : collision.gameObject;
    // A building already being destroyed is left alone.
    if (other == nullptr || !other->CompareTag(kBuildingTag) || other->destroying()) {
        return;
    }
    engine::Vec3 p = other->transform().position();
    const std::optional<float> push = PushFor(p.z, other->name());
    if (!push) {
        engine::Destroy(other);
        return;
    }
    p.z += *push;
    if (collision.rigidbody != nullptr) {
        collision.rigidbody->SetPosition(p);
    } else {
        other->transform().SetPosition(p);
    }
}
