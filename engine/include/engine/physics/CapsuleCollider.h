#pragma once
// A capsule around `center` along a local axis (`direction`: 0 x, 1 y, 2 z).
// `height` is the full height, end caps included (at least 2 * radius).
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void Describe(Fields<CapsuleCollider>& f) {
        DescribeCollider(f);
        f.Field("center", &CapsuleCollider::center_)
            .Field("radius", &CapsuleCollider::radius_)
            .AtLeast(0)
            .Field("height", &CapsuleCollider::height_)
            .AtLeast(0)
            .Field("direction", &CapsuleCollider::direction_);
    }

    ColliderShape shape() const override { return ColliderShape::Capsule; }

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    Vec3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
