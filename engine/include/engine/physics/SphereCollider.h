#pragma once
// A sphere around `center`; the radius is scaled by the largest component of
// the object's world scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void Describe(Fields<SphereCollider>& f) {
        DescribeCollider(f);
        f.Field("center", &SphereCollider::center_)
            .Field("radius", &SphereCollider::radius_)
            .AtLeast(0);
    }

    ColliderShape shape() const override { return ColliderShape::Sphere; }

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    Vec3 center_{};
    float radius_ = 0.5f;
};

} // namespace engine
