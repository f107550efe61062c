#pragma once
// A ragdoll bone joint: twist about `axis` within the twist limits, swing of
// `axis` toward `swingAxis` within swing1Limit and toward the third axis
// within swing2Limit (degrees; the twist range is made symmetric, using the
// larger of the two twist limits). Axes are in the object's local frame.
#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint : public Joint {
public:
    static constexpr const char* kTypeName = "CharacterJoint";
    static void Describe(Fields<CharacterJoint>& f) {
        DescribeJoint(f);
        f.Field("axis", &CharacterJoint::axis_)
            .Field("swingAxis", &CharacterJoint::swingAxis_)
            .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
            .Field("highTwistLimit", &CharacterJoint::highTwistLimit_)
            .Field("swing1Limit", &CharacterJoint::swing1Limit_)
            .Field("swing2Limit", &CharacterJoint::swing2Limit_);
    }

    JointKind kind() const override { return JointKind::Character; }

    Vec3 axis() const { return axis_; }
    void SetAxis(Vec3 a);
    Vec3 swingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vec3 a);
    float lowTwistLimit() const { return lowTwistLimit_; }
    float highTwistLimit() const { return highTwistLimit_; }
    void SetTwistLimits(float low, float high);
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    void SetSwingLimits(float swing1, float swing2);

private:
    Vec3 axis_{1, 0, 0};
    Vec3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20;
    float highTwistLimit_ = 70;
    float swing1Limit_ = 40;
    float swing2Limit_ = 40;
};

} // namespace engine
