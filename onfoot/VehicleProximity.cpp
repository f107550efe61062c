/*
 * Keeps one vehicle as the walker's target and tells the HUD what to offer for it. Begin must run
 * before the first Poll of a walk: it fills the per-index roots and collider lists that Distance
 * measures, and drops the old target. Poll then measures the vehicles from the chest point, takes
 * or keeps a target by distance, and asks CanEnter which button fits. The target lives from one
 * Poll to the next, so the answer depends on earlier calls as well as on the point.
 */
#include "onfoot/VehicleProximity.h"

#include <cmath>

#include "engine/GameObject.h"
#include "vehicles/AddCarSimulator.h"

void VehicleProximity::Begin(int exitedIndex) {
    // Without the activation component both arrays stay null, so the other Begin empties the slots
    // and Poll answers None.
    std::array<engine::GameObject*, 9> roots{};
    std::array<engine::GameObject*, 9> drivers{};
    if (const AddCarSimulator* sim = AddCarSimulator::Instance.get()) {
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (i < sim->vehicleControlObj.size()) {
                if (const VehicleControl* vc = sim->vehicleControlObj[i].get()) {
                    roots[i] = &vc->gameObject();
                }
            }
            if (i < sim->citizenObj.size()) {
                drivers[i] = sim->citizenObj[i].get();
            }
        }
    }
    Begin(exitedIndex, roots, drivers);
}

void VehicleProximity::Begin(int exitedIndex, const std::array<engine::GameObject*, 9>& roots,
                             const std::array<engine::GameObject*, 9>& drivers) {
    exited_ = exitedIndex;
    target_ = -1;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        bodies_[i].clear();
        // Slots are reset before the null test, so an index without a root this time keeps nothing
        // from the previous walk.
        roots_[i] = engine::ObjectRef();
        if (roots[i] == nullptr) {
            continue;
        }
        roots_[i] = engine::ObjectRef(roots[i]);
        bodies_[i] = CollectBodyColliders(*roots[i], drivers[i]);
    }
}

bool VehicleProximity::SupportsClosestPoint(const engine::Collider& collider) {
    switch (collider.shape()) {
    case engine::ColliderShape::Box:
    case engine::ColliderShape::Sphere:
    case engine::ColliderShape::Capsule:
    case engine::ColliderShape::ConvexMesh: // convex hulls: exact
        return true;
    case engine::ColliderShape::Mesh:
        return false; // triangle meshes: the nearest point of their bounds
    }
    return false;
}

std::vector<engine::Ref<engine::Collider>>
VehicleProximity::CollectBodyColliders(const engine::GameObject& vehicle,
                                       const engine::GameObject* driver) {
    std::vector<engine::Ref<engine::Collider>> out;
    for (engine::Collider* c : vehicle.GetComponentsInChildren<engine::Collider>(true)) {
        // The filter looks at the state at gathering time: a collider switched on later stays
        // unmeasured until the next Begin, while one switched off later is skipped by Distance.
        if (c == nullptr || c->isTrigger() || !c->enabled() ||
            !c->gameObject().activeInHierarchy()) {
            continue;
        }
        // The figure's own object is compared separately from its descendants, so neither
        // stretches the vehicle's reach.
        if (driver != nullptr &&
            (&c->gameObject() == driver || c->gameObject().IsChildOf(*driver))) {
            continue;
        }
        out.emplace_back(c);
    }
    return out;
}

float VehicleProximity::Distance(int index, engine::Vec3 point, float limit) const {
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        return OutOfRange;
    }
    const engine::GameObject* root = roots_[static_cast<std::size_t>(index)].get();
    // A hidden vehicle is nowhere: it cannot be offered at an invisible spot.
    if (root == nullptr || !root->activeInHierarchy()) {
        return OutOfRange;
    }
    const auto& bodies = bodies_[static_cast<std::size_t>(index)];
    // The root stands in only when nothing was gathered. If the gathered colliders have all gone
    // or been switched off, the vehicle is out of range instead.
    if (bodies.empty()) {
        const float d = engine::Distance(point, root->transform().position());
        return d <= limit ? d : OutOfRange;
    }
    float best = OutOfRange;
    const float limitSqr = limit * limit;
    for (const auto& ref : bodies) {
        const engine::Collider* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled()) {
            continue;
        }
        const engine::Bounds b = c->bounds();
        // The bounds enclose the collider, so their distance is never more than the true one:
        // beyond the limit here, the costlier closest-point query can be left out.
        if (b.SqrDistance(point) > limitSqr) {
            continue;
        }
        const engine::Vec3 nearest =
            SupportsClosestPoint(*c) ? c->ClosestPoint(point) : b.ClosestPoint(point);
        const float d = engine::Distance(point, nearest);
        // Tested again because a round shape can lie farther away than the corner of its bounds
        // that passed above.
        if (d <= limit && d < best) {
            best = d;
        }
    }
    return best;
}

VehicleButton VehicleProximity::Poll(engine::Vec3 chest) {
    int candidate = -1;
    float candidateDistance = OutOfRange;
    for (int i = 0; i < static_cast<int>(roots_.size()); ++i) {
        // The current target is measured separately below, with the longer KeepRange.
        if (i == target_) {
            continue;
        }
        const float d = Distance(i, chest, AcquireRange);
        if (d <= AcquireRange && d < candidateDistance) {
            candidate = i;
            candidateDistance = d;
        }
    }
    const float targetDistance = target_ >= 0 ? Distance(target_, chest, KeepRange) : OutOfRange;
    if (target_ >= 0 && targetDistance <= KeepRange) {
        // With the target at 3.9 m, another vehicle at 3.2 m changes nothing, but one at 3.1 m
        // takes over, since 3.9 - 0.75 = 3.15. The margin stops the button flickering between two
        // vehicles at similar distances.
        if (candidate >= 0 && candidateDistance <= targetDistance - SwitchMargin) {
            target_ = candidate;
        }
    } else {
        // With no target to keep, the nearest candidate wins without a margin; it may be -1, which
        // clears the target.
        target_ = candidate;
    }
    if (target_ < 0) {
        return VehicleButton::None;
    }
    return CanEnter(target_) ? VehicleButton::Enter : VehicleButton::Locked;
}
