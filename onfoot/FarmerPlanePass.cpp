/*
 * Polls in the physics step until the plane flies, then turns off its collisions with the farmer's
 * capsule, once per enabling of the component.
 */
#include "onfoot/FarmerPlanePass.h"

#include "engine/GameObject.h"
#include "engine/physics/Physics.h"
#include "onfoot/OnFootHubs.h"

void FarmerPlanePass::Awake() {
    own_ = engine::Ref<engine::CapsuleCollider>(GetComponent<engine::CapsuleCollider>());
}

void FarmerPlanePass::OnEnable() {
    passing_ = false;
}

void FarmerPlanePass::FixedUpdate() {
    engine::CapsuleCollider* own = own_.get();
    FarmPlane* plane = OnFootHubs::plane.get();
    if (passing_ || own == nullptr || plane == nullptr || !plane->Flying()) {
        return;
    }
    for (engine::Collider* c : plane->PlaneObject().GetComponentsInChildren<engine::Collider>()) {
        // Triggers, and colliders disabled at this moment, keep their pairing with him.
        if (c->enabled() && !c->isTrigger()) {
            engine::Physics::IgnoreCollision(*c, *own);
        }
    }
    passing_ = true;
}
