#pragma once
// A ray-cast wheel on the nearest Rigidbody above its object. Each physics
// step, before the body moves, the wheel casts a ray from its centre point
// (the object's position plus `center`) down its object's -y axis, as far as
// suspension travel plus radius, and on ground contact pushes the body with:
//   - the suspension: sprung mass * g (so the body rests at the target
//     position) + spring * (compression - target) + damper * compression rate;
//   - the tyre: motor torque / radius forward, a rolling-stop impulse for the
//     brake (at most brake torque / radius * dt, never past standstill), and
//     friction forward and sideways. The grip in each direction is a friction
//     coefficient times the wheel's normal load: the coefficient follows the
//     curve's `stiffness` (0.92 per unit, at most 1.05), so grip falls as
//     stiffness falls and a heavier wheel holds more. (The curve's slip and
//     value points are kept for the game's set-up; they do not scale grip.)
// All wheels of a body are worked out from the body's motion before the
// wheel pass and applied together, so the order of the wheels is of no
// account.
// The wheel's spin (rpm) rolls with the ground while in contact and slips
// under drive; in the air motor torque spins it up and the brake locks it.
// Steering turns the wheel about its object's y axis: a positive angle turns
// toward +x. A wheel on a kinematic body is inert. Wheel rays skip the own
// body, triggers and layers that do not collide with the wheel's layer.
// Radius and travel are scaled by the largest component of the world scale.
#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {
class WorldImpl;
struct BodyRecord;
} // namespace physics_detail

// Force (N) as a function of slip speed (m/s): rises from 0 to the extremum,
// then eases to the asymptote and stays there.
struct WheelFrictionCurve {
    float extremumSlip = 1;
    float extremumValue = 20000;
    float asymptoteSlip = 2;
    float asymptoteValue = 10000;
    float stiffness = 1;

    static void Describe(Fields<WheelFrictionCurve>& f) {
        f.Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
            .Field("extremumValue", &WheelFrictionCurve::extremumValue)
            .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
            .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
            .Field("stiffness", &WheelFrictionCurve::stiffness);
    }
    // The curve's value at |slip| (stiffness not applied).
    float Evaluate(float slip) const;
};

// Suspension spring: N/m, N*s/m, and the rest point along the travel
// (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;

    static void Describe(Fields<JointSpring>& f) {
        f.Field("spring", &JointSpring::spring)
            .Field("damper", &JointSpring::damper)
            .Field("targetPosition", &JointSpring::targetPosition);
    }
};

struct WheelHit {
    Collider* collider = nullptr; // the ground (valid for the current frame)
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;  // rolling direction on the ground
    Vec3 sidewaysDir; // the wheel's right on the ground
    float force = 0;  // suspension force, N
    // Slip speeds in m/s: forward is ground speed minus rim speed (positive
    // while braking, negative while spinning up); sideways is the speed of
    // the contact toward the wheel's right.
    float forwardSlip = 0;
    float sidewaysSlip = 0;
};

// Readings a test can force on a wheel (the wheel then applies no force).
struct WheelReadings {
    float rpm = 0;
    bool grounded = false;
    WheelHit hit;
};

class WheelCollider : public Component {
public:
    static constexpr const char* kTypeName = "WheelCollider";
    static void Describe(Fields<WheelCollider>& f) {
        f.Field("center", &WheelCollider::center_)
            .Field("radius", &WheelCollider::radius_)
            .Above(0)
            .Field("mass", &WheelCollider::mass_)
            .Above(0)
            .Field("suspensionDistance", &WheelCollider::suspensionDistance_)
            .Above(0)
            .Field("suspensionSpring", &WheelCollider::suspensionSpring_)
            .Field("forwardFriction", &WheelCollider::forwardFriction_)
            .Field("sidewaysFriction", &WheelCollider::sidewaysFriction_);
    }

    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);
    ~WheelCollider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- Set-up (a setter given a value that is not finite keeps the old one)
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float mass() const { return mass_; }
    void SetMass(float kg);
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float d);
    const JointSpring& suspensionSpring() const { return suspensionSpring_; }
    void SetSuspensionSpring(const JointSpring& s);
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& c);
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& c);

    // ---- Driving (read back as written)
    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float nm);
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float nm);
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);

    // ---- Readings of the last step
    float rpm() const;
    bool isGrounded() const;
    // False (and `hit` untouched) without ground contact.
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel's centre and rotation (steer and spin) for the wheel model.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    // The share of the body's mass this wheel carries.
    float sprungMass() const { return sprungMass_; }
    Rigidbody* attachedRigidbody() const;

    void OverrideReadings(const WheelReadings& readings) { override_ = readings; }
    void ClearReadingsOverride() { override_.reset(); }
    bool readingsOverridden() const { return override_.has_value(); }

private:
    friend class physics_detail::WorldImpl;
    // Set-up
    Vec3 center_{};
    float radius_ = 0.5f;
    float mass_ = 20;
    float suspensionDistance_ = 0.3f;
    JointSpring suspensionSpring_;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_;
    // Inputs
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;
    // State
    float omega_ = 0;          // spin, rad/s
    float spinAngle_ = 0;      // degrees, for the wheel model
    float suspensionPos_ = -1; // travel from the top (m); < 0 before the first step
    float sprungMass_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
    Ref<Collider> hitCollider_;
    std::optional<WheelReadings> override_;
    physics_detail::WorldImpl* world_ = nullptr;
    physics_detail::BodyRecord* body_ = nullptr;
    bool registered_ = false;
    std::uint64_t serial_ = 0;
};

} // namespace engine
