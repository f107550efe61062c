#pragma once
// A box: `size` in the object's local frame, centred on `center`; scaled by
// the object's world scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void Describe(Fields<BoxCollider>& f) {
        DescribeCollider(f);
        f.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_).AtLeast(0);
    }

    ColliderShape shape() const override { return ColliderShape::Box; }

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);

private:
    Vec3 center_{};
    Vec3 size_{1, 1, 1};
};

} // namespace engine
