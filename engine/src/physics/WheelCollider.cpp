// The WheelCollider component (the wheel model itself is in WheelStep.cpp).
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "WorldImpl.h"

namespace engine {

using namespace physics_detail;

// Grip rises from zero to the extremum, eases down to the asymptote and stays there. The sign of
// the slip is ignored and stiffness is not applied here.
float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    // Written as a negation so that a NaN slip gives 0 too.
    if (!(s > 0)) {
        return 0;
    }
    const float xe = std::max(extremumSlip, 1e-6f);
    if (s < xe) {
        const float t = s / xe;
        // A parabola that is level at the peak: half the extremum slip already gives 75 % of
        // extremumValue.
        return extremumValue * t * (2 - t);
    }
    // An asymptote at or before the extremum leaves no falling part, and the division below would
    // be by zero or less.
    if (asymptoteSlip <= xe || s >= asymptoteSlip) {
        return asymptoteValue;
    }
    const float t = (s - xe) / (asymptoteSlip - xe);
    // Smoothstep, level at both ends: from 1 down to 0.5, the midpoint gives 0.75.
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
}

// Settings and driver inputs are copied; spin, ground contact, body and override are not, so a
// copy does not take over the source's motion.
WheelCollider::WheelCollider(const WheelCollider& other)
    : Component(other), center_(other.center_), radius_(other.radius_), mass_(other.mass_),
      suspensionDistance_(other.suspensionDistance_), suspensionSpring_(other.suspensionSpring_),
      forwardFriction_(other.forwardFriction_), sidewaysFriction_(other.sidewaysFriction_),
      motorTorque_(other.motorTorque_), brakeTorque_(other.brakeTorque_),
      steerAngle_(other.steerAngle_) {}

WheelCollider::~WheelCollider() {
    if (world_ != nullptr) {
        world_->RemoveWheel(*this);
    }
}

void WheelCollider::OnEnable() {
    WorldImpl::Of(engine()).AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (world_ != nullptr) {
        world_->RemoveWheel(*this);
    }
}

void WheelCollider::OnDestroy() {
    if (world_ != nullptr) {
        world_->RemoveWheel(*this);
    }
}

namespace {
// One NaN or infinite field rejects the whole curve, and the setters then keep the previous one.
bool Finite(const WheelFrictionCurve& c) {
    return std::isfinite(c.extremumSlip) && std::isfinite(c.extremumValue) &&
           std::isfinite(c.asymptoteSlip) && std::isfinite(c.asymptoteValue) &&
           std::isfinite(c.stiffness);
}
bool Finite(const JointSpring& s) {
    return std::isfinite(s.spring) && std::isfinite(s.damper) && std::isfinite(s.targetPosition);
}
} // namespace

void WheelCollider::SetCenter(Vec3 c) {
    if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) {
        center_ = c;
    }
}

void WheelCollider::SetRadius(float r) {
    if (std::isfinite(r)) {
        // The wheel step divides by the scaled radius, so it must stay above zero.
        radius_ = std::max(r, 1e-3f);
    }
}

void WheelCollider::SetMass(float kg) {
    if (std::isfinite(kg)) {
        mass_ = std::max(kg, 1e-4f);
    }
}

void WheelCollider::SetSuspensionDistance(float d) {
    if (std::isfinite(d)) {
        suspensionDistance_ = std::max(d, 0.0f);
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& s) {
    if (Finite(s)) {
        suspensionSpring_ = s;
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& c) {
    if (Finite(c)) {
        forwardFriction_ = c;
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& c) {
    if (Finite(c)) {
        sidewaysFriction_ = c;
    }
}

void WheelCollider::SetMotorTorque(float nm) {
    if (std::isfinite(nm)) {
        motorTorque_ = nm;
    }
}

void WheelCollider::SetBrakeTorque(float nm) {
    if (std::isfinite(nm)) {
        // The brake is a strength without direction, as the wheel step turns it against the
        // motion. The motor torque keeps its sign to drive either way.
        brakeTorque_ = std::max(nm, 0.0f);
    }
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (std::isfinite(degrees)) {
        steerAngle_ = degrees;
    }
}

float WheelCollider::rpm() const {
    // With an override set, UpdateWheel() leaves the wheel alone, so the readings come from the
    // override instead.
    if (override_) {
        return override_->rpm;
    }
    // From radians per second: 10 rad/s is about 95.5 rpm.
    return omega_ * 60.0f / (2 * kPi);
}

bool WheelCollider::isGrounded() const {
    return override_ ? override_->grounded : grounded_;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (override_) {
        if (!override_->grounded) {
            return false;
        }
        hit = override_->hit;
        return true;
    }
    if (!grounded_) {
        return false;
    }
    hit = hit_;
    // UpdateWheel() keeps the collider in hitCollider_ and not in hit_, so it is filled in at each
    // read.
    hit.collider = hitCollider_.get();
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    const float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // The wheel step writes only values of 0 or more, already scaled. A negative one means no step
    // has placed the wheel, which is then shown fully extended.
    const float travel = suspensionPos_ >= 0 ? suspensionPos_ : suspensionDistance_ * k;
    const Quat rot = t.rotation();
    position = t.TransformPoint(center_) - (rot * Vec3::up()) * travel;
    // Steering goes outside the spin so that the axle turns with it; in the other order the
    // steering axis would roll with the wheel.
    rotation = (rot * Quat::AngleAxis(steerAngle_, Vec3::up()) *
                Quat::AngleAxis(spinAngle_, Vec3::right()))
                   .normalized();
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (world_ != nullptr) {
        // Pending changes are settled first, as they may decide which body the wheel belongs to.
        world_->Flush();
    }
    return body_ != nullptr ? body_->owner : nullptr;
}

} // namespace engine
