/*
 * Moves the farmer's rigid body once per physics step: sticks are turned into velocity and
 * rotation first, then a ray finds the ground, and its result decides sticking, landing and the
 * refill of jumps. Jump arrives between steps from the button and marks the body as jumping, which
 * suspends the downward corrections until he lands. The measured ground distance and vertical
 * speed are what the animator reads to choose its poses. Losing focus, pausing and a stopped time
 * scale all go through OnFootState::ReleaseInput, while StopMoving listens to its event.
 */
#include "onfoot/FarmerController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Device.h"
#include "onfoot/FarmerAnimator.h"
#include "onfoot/OnFootState.h"

using engine::Quat;
using engine::Vec3;

void FarmerController::Awake() {
    rb_ = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    capsule_ = engine::Ref<engine::CapsuleCollider>(GetComponent<engine::CapsuleCollider>());
    farmerAnimator_ = engine::Ref<FarmerAnimator>(GetComponent<FarmerAnimator>());
    if (engine::Rigidbody* rb = rb_.get()) {
        // The body moves in physics steps, while the camera and pets read its position per frame;
        // interpolation hides the difference.
        rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    }
}

void FarmerController::OnEnable() {
    Instance = engine::Ref<FarmerController>(this);
    if (!rb_ || !capsule_) {
        engine::Log::Warning("OnFoot: the farmer needs a Rigidbody and a CapsuleCollider");
        SetEnabled(false);
        return;
    }
    groundMask_ = BuildGroundMask();
    const engine::CapsuleCollider& cap = *capsule_;
    const Vec3 s = cap.transform().lossyScale();
    // Half the capsule's real height. A capsule is never shorter than its diameter, so the larger
    // wins: height 1.8 and radius 0.3 give 0.9 at scale 1, but with y scaled to 0.25 the diameter
    // 0.6 beats 0.45 and gives 0.3.
    distToGround_ = 0.5f * std::max(std::fabs(s.y) * cap.height(),
                                    std::max(std::fabs(s.x), std::fabs(s.z)) * 2 * cap.radius());
    walking_ = isJumping_ = isTurning_ = false;
    jumpsLeft_ = AirJumps;
    // Infinity means no ground known, so he counts as unsupported until the first physics step has
    // cast its ray.
    groundDistance_ = std::numeric_limits<float>::infinity();
    lastVelocity_ = Vec3::zero();
    frozen_ = false;
    releaseHandler_ = OnFootState::inputReleased.Add([this] { StopMoving(); }, this);
    focusHandler_ = engine::Device::Of(engine()).focusChanged.Add(
        [](bool focused) {
            if (!focused) {
                OnFootState::ReleaseInput();
            }
        },
        this);
}

void FarmerController::OnDisable() {
    // Both handlers capture or belong to this object, so they must go before it does; OnEnable
    // adds them afresh.
    OnFootState::inputReleased.Remove(releaseHandler_);
    engine::Device::Of(engine()).focusChanged.Remove(focusHandler_);
    releaseHandler_ = focusHandler_ = 0;
    // If another controller was enabled meanwhile, its registration is left alone.
    if (Instance.get() == this) {
        Instance.reset();
    }
    walking_ = false;
    isTurning_ = false;
}

int FarmerController::BuildGroundMask() {
    return engine::Physics::GetLayerCollisionMask(OnFootState::FarmerLayer) &
           ~(1 << OnFootState::FarmerLayer);
}

float FarmerController::UpLimit() {
    return MovingUpLimit * OnFootState::SpeedScale();
}

float FarmerController::VerticalSpeed() const {
    const engine::Rigidbody* rb = rb_.get();
    return rb != nullptr ? rb->velocity().y : 0.0f;
}

void FarmerController::Update() {
    if (engine().time().timeScale <= 0) {
        // The flag makes this one release per freeze, not one per frame.
        if (!frozen_) {
            frozen_ = true;
            OnFootState::ReleaseInput();
        }
        return;
    }
    frozen_ = false;
}

void FarmerController::OnApplicationPause(bool paused) {
    if (paused) {
        OnFootState::ReleaseInput();
    }
}

void FarmerController::FixedUpdate() {
    engine::Rigidbody* rb = rb_.get();
    if (rb == nullptr) {
        return;
    }
    float h = 0, v = 0;
    // A missing or hidden stick reads as zero, and Move then still runs to bring him to a stop.
    if (const engine::ui::Joystick* stick = moveStick.get();
        stick != nullptr && stick->gameObject().activeInHierarchy()) {
        h = stick->Horizontal();
        v = stick->Vertical();
    }
    Move(h, v);
    Turn();
    // A sudden rise that no jump explains, such as a kerb throwing him up, is pushed back:
    // climbing from 0 to 1.5 in one step exceeds 1 and takes off 5. Without the jump test, a
    // jump's own 8 would be cut down too.
    if (rb->velocity().y - lastVelocity_.y > BumpDelta && !isJumping_) {
        rb->AddForce({0, BumpForce, 0}, engine::ForceMode::VelocityChange);
    }
    const bool grounded = GroundTest();
    // The grace step gets plain support, without the upward speed limit that GroundTest also
    // applies.
    OnFootState::StepExitGrace(groundDistance_ <= SupportDistance);
    // A small constant push down keeps him on the ground over dips and slopes; it must not act on
    // a jump.
    if (grounded && !isJumping_) {
        rb->AddForce({0, StickForce, 0}, engine::ForceMode::VelocityChange);
    }
    lastVelocity_ = rb->velocity();
    // Landing is settled last, so the step in which he lands still counts as jumping for both
    // corrections above.
    if (grounded && isJumping_) {
        isJumping_ = false;
        jumpsLeft_ = AirJumps;
    }
}

void FarmerController::Move(float h, float v) {
    engine::Rigidbody& rb = *rb_;
    const Quat r = rb.rotation();
    Vec3 direction = r * Vec3::forward() * v + r * Vec3::right() * h;
    // Normalising makes the stick's deflection irrelevant: (0.3, 0.4) becomes (0.6, 0.8). Near
    // zero there is no usable direction, so he gets none.
    direction = direction.magnitude() > 0.00001f ? direction.normalized() : Vec3::zero();
    const float speed = OnFootState::WalkSpeed();
    // The vertical part is passed through, or walking would cancel gravity and jumps.
    rb.SetVelocity({direction.x * speed, rb.velocity().y, direction.z * speed});
    walking_ = h != 0 || v != 0;
    if (FarmerAnimator* a = farmerAnimator_.get()) {
        a->SetWalking(walking_);
    }
}

void FarmerController::Turn() {
    isTurning_ = false;
    engine::ui::Joystick* pad = turnStick.get();
    if (pad == nullptr || !pad->gameObject().activeInHierarchy()) {
        return;
    }
    const float h = pad->Horizontal();
    const float v = pad->Vertical();
    if (h == 0 && v == 0) {
        return;
    }
    // A purely vertical drag only tilts the camera and does not count as turning.
    isTurning_ = h != 0;
    if (PitchStep) {
        PitchStep(v);
    }
    engine::Rigidbody& rb = *rb_;
    Quat reference;
    if (TurnReference) {
        // This is the rotation from the camera's last placement; the pitch step just passed on
        // shows only after its next one.
        reference = TurnReference();
    } else {
        reference = Quat::Euler(0, rb.rotation().eulerAngles().y, 0);
    }
    const Vec3 d = reference * Vec3{h, 0, v};
    // The direction is flattened so that he stays upright, and skipped when almost nothing is
    // left, since no heading can be taken from it.
    if (d.x * d.x + d.z * d.z > 0.000001f) {
        const Quat target = Quat::LookRotation(Vec3{d.x, 0, d.z}, Vec3::up());
        // The share of the turn made in this step: 0.5 sideways gives 0.5 * 0.03 * 20 = 0.3 of the
        // angle left.
        const float t = engine::Mathf::Clamp01(std::fabs(h) * RotateJoySpeed * DynamicRotation);
        rb.SetRotation(engine::Slerp(rb.rotation(), target, t));
    }
    // The pad measures the finger's travel since this read.
    pad->Recenter();
}

bool FarmerController::GroundTest() {
    engine::Rigidbody& rb = *rb_;
    // The pivot is at his feet, and a ray that starts on the ground's surface
    // (or just under it, where a resting body sinks by the contact slop)
    // misses it. So the ray starts at the capsule's centre, distToGround
    // above the feet, and reaches distToGround + 0.2 down from there, that
    // is 0.2 below the feet; groundDistance is measured from the feet. His
    // own capsule is on his layer, which the ground mask leaves out.
    const Vec3 feet = rb.position();
    const Vec3 origin = feet + Vec3::up() * distToGround_;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, Vec3::down(), hit, distToGround_ + GroundRayExtra,
                                  groundMask_, engine::QueryTriggerInteraction::Ignore)) {
        groundDistance_ = std::numeric_limits<float>::infinity();
        return false;
    }
    // With the centre 0.9 up, a hit at 1.0 means 0.1 below the feet; a hit at 0.88 means slightly
    // sunk in and counts as 0.
    groundDistance_ = std::max(0.0f, hit.distance - distToGround_);
    // Just after take-off the ray still reaches the ground; the speed limit keeps that from
    // passing as a landing.
    return rb.velocity().y <= UpLimit();
}

void FarmerController::Jump() {
    engine::Rigidbody* rb = rb_.get();
    if (rb == nullptr || !isActiveAndEnabled()) {
        return;
    }
    // The count starts at 1 and may go to -1, which allows two jumps: 1 to 0, then 0 to -1.
    if (jumpsLeft_ >= 0) {
        --jumpsLeft_;
        // The jump adds to the present speed: falling at 3, he leaves at 5 upwards, not 8.
        rb->AddForce({0, JumpVelocity, 0}, engine::ForceMode::VelocityChange);
        if (FarmerAnimator* a = farmerAnimator_.get()) {
            a->OnJump();
        }
    }
    isJumping_ = true;
}

void FarmerController::StopMoving() {
    if (engine::Rigidbody* rb = rb_.get()) {
        const Vec3 v = rb->velocity();
        // Falling goes on; only the horizontal motion is stopped. A stick still deflected moves
        // him again at the next physics step.
        rb->SetVelocity({0, v.y, 0});
    }
    walking_ = false;
    isTurning_ = false;
    if (FarmerAnimator* a = farmerAnimator_.get()) {
        a->SetWalking(false);
    }
}
