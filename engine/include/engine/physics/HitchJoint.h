#pragma once
// The coupling of a machine to its tractor: the anchor points of both bodies
// stay together; each rotation axis of the joint (the object's local axes) is
// locked, limited to +-limit degrees, or free. By default it is a ball joint
// (all three free).
#include <string>
#include <vector>

#include "engine/FieldCodecs.h"
#include "engine/physics/Joint.h"

namespace engine {

enum class JointMotion { Locked, Limited, Free };

template <> struct EnumNames<JointMotion> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"Locked", "Limited", "Free"};
        return n;
    }
};

class HitchJoint : public Joint {
public:
    static constexpr const char* kTypeName = "HitchJoint";
    static void Describe(Fields<HitchJoint>& f) {
        DescribeJoint(f);
        f.Field("angularXMotion", &HitchJoint::motionX_)
            .Field("angularYMotion", &HitchJoint::motionY_)
            .Field("angularZMotion", &HitchJoint::motionZ_)
            .Field("angularXLimit", &HitchJoint::limitX_)
            .Field("angularYLimit", &HitchJoint::limitY_)
            .Field("angularZLimit", &HitchJoint::limitZ_);
    }

    JointKind kind() const override { return JointKind::Hitch; }

    // axis: 0 x, 1 y, 2 z (others are clamped).
    JointMotion angularMotion(int axis) const;
    void SetAngularMotion(int axis, JointMotion motion);
    // Degrees, used by Limited axes (Y is capped below 90).
    float angularLimit(int axis) const;
    void SetAngularLimit(int axis, float degrees);

private:
    JointMotion motionX_ = JointMotion::Free;
    JointMotion motionY_ = JointMotion::Free;
    JointMotion motionZ_ = JointMotion::Free;
    float limitX_ = 30;
    float limitY_ = 30;
    float limitZ_ = 30;
};

} // namespace engine
