/*
 * On contact, finds which of its own colliders was touched, logs the other one and has physics
 * ignore that pair from then on.
 */
#include "vehicles/trailerIgnoreCollision.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

void trailerIgnoreCollision::OnCollisionEnter(const engine::Collision& collision) {
    engine::Collider* other = collision.collider;
    if (other == nullptr) {
        return;
    }
    // The contact points are asked first because they name the collider actually touched, which
    // may differ from the one GetComponent returns; that one serves only as the fallback.
    engine::Collider* own = nullptr;
    for (const engine::ContactPoint& p : collision.contacts) {
        if (p.thisCollider != nullptr) {
            own = p.thisCollider;
            break;
        }
    }
    if (own == nullptr) {
        own = GetComponent<engine::Collider>();
    }
    std::string line = "ignore collider ";
    line += other->name();
    line += " (";
    line += other->type().name;
    line += ")";
    engine::Log::Info(line);
    if (own != nullptr) {
        engine::Physics::IgnoreCollision(*other, *own);
    }
}
