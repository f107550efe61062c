/*
 * Throws a barrel's own body away when the player's vehicle hits it, with a push that grows with
 * the number of colliders nearby.
 */
#include "farm/barrelExplo.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "farm/zoneTriggers.h"

void barrelExplo::Awake() {
    rb = GetComponent<engine::Rigidbody>();
}

void barrelExplo::OnCollisionEnter(const engine::Collision& c) {
    if (c.collider == nullptr || !zone_triggers::IsPlayerVehicle(*c.collider)) {
        return;
    }
    Explode();
}

int barrelExplo::Explode() {
    const engine::Vec3 at = transform().position();
    // Every collider counts: a full buffer is asked again, twice as large.
    std::vector<engine::Collider*> found(64);
    // With 100 colliders in range the 64 places fill up, and the next query gets 128.
    engine::QueryCount n = engine::Physics::OverlapSphere(at, radius, found);
    while (n.bufferFull) {
        found.resize(found.size() * 2);
        n = engine::Physics::OverlapSphere(at, radius, found);
    }
    engine::Rigidbody* body = rb.get();
    if (body == nullptr) {
        return n.count;
    }
    // The pushes all go to the barrel, not to the colliders found: three in range mean three
    // pushes of the same power.
    for (int i = 0; i < n.count; ++i) {
        body->AddExplosionForce(power, at, radius, kUpwardsModifier);
    }
    return n.count;
}
