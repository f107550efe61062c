#pragma once
// Base of the collider components. A collider belongs to the nearest
// Rigidbody on its object or above it (as part of that body's shape); with no
// body above it, it is static. Layer and tag come from its object.
//
// Contacts: begin, stay and end per pair of colliders, delivered to the
// components on each collider's object and on its body's object (see
// Component::OnCollision* / OnTrigger*), disabled components included (they
// may enable themselves in answer). A contact is found at the start of a step
// and reported after it. Contacts are reported only when at least one side is
// a dynamic body; trigger overlaps when either side has a body (kinematic
// bodies too). A collider that is disabled or destroyed ends its contacts and
// overlaps at once; a body turning kinematic ends those with static colliders
// at its next step.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct ColliderRecord;
class WorldImpl;
} // namespace physics_detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh, ConvexMesh };

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual ColliderShape shape() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The body this collider belongs to, or null when static (or not in the world).
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box of the collider (as last placed in the world;
    // from the object's transform when not in the world).
    Bounds bounds() const;
    // The point of the collider nearest to `position` (the position itself
    // when inside). Exact for box, sphere, capsule and convex mesh; for a
    // mesh, the nearest point of its bounds.
    Vec3 ClosestPoint(Vec3 position) const;

protected:
    template <class T> static void DescribeCollider(Fields<T>& f) {
        f.Field("isTrigger", static_cast<bool T::*>(&T::isTrigger_));
    }
    // Subclasses call this when a shape parameter changes.
    void ShapeChanged();

private:
    friend class physics_detail::WorldImpl;
    bool isTrigger_ = false;
    physics_detail::ColliderRecord* record_ = nullptr;
};

} // namespace engine
