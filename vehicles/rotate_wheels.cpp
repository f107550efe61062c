/*
 * Each physics step combines the hub's car speed with the hitch state, then either turns the wheel
 * models with the brakes released or brakes the colliders. On the trailer, the same step goes on
 * to read one wheel's rpm and switch the cargo cover. The doOnce flag is shared by the two cover
 * methods, so repeated calls in the same state do nothing.
 */
#include "vehicles/rotate_wheels.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "vehicles/VehicleHubs.h"

namespace {
constexpr float kMovingSpeed = 0.1f;
constexpr float kParkingBrake = 10000;
constexpr float kCoverRpm = 20;
} // namespace

void rotate_wheels::Start() {
    rbWheeler = GetComponent<engine::Rigidbody>();
    hjWheeler = GetComponent<engine::HitchJoint>();
    isTrailer = gameObject().name() == "Trailer_3";
}

bool rotate_wheels::Hitched() const {
    const engine::HitchJoint* joint = hjWheeler.get();
    return joint != nullptr && joint->connectedBody() != nullptr;
}

void rotate_wheels::FixedUpdate() {
    const DrivingHub* hub = VehicleHubs::driving.get();
    // Without a hub the speed counts as 0, which leaves the machine braked.
    const float speed = hub != nullptr ? hub->CarSpeedForMachines() : 0.0f;
    const float dt = engine().time().fixedDeltaTime;
    const bool rolling = speed > kMovingSpeed && Hitched();
    const std::size_t count = std::min<std::size_t>(twoWheeler ? 2 : 4, wheel_collider.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::WheelCollider* c = wheel_collider[i].get();
        if (c == nullptr) {
            continue;
        }
        if (rolling) {
            if (i < wheels.size()) {
                if (engine::GameObject* model = wheels[i].get()) {
                    // One rpm is 360 degrees in 60 seconds, or 6 degrees per second. At 50 rpm and
                    // a 0.02 s step the model turns 6 degrees.
                    const float degrees = c->rpm() * 6 * dt;
                    if (std::isfinite(degrees)) {
                        model->transform().Rotate(engine::Vec3(degrees, 0, 0));
                    }
                }
            }
            c->SetBrakeTorque(0);
        } else {
            c->SetBrakeTorque(kParkingBrake);
        }
    }
    if (isTrailer) {
        const engine::WheelCollider* third =
            wheel_collider.size() > 2 ? wheel_collider[2].get() : nullptr;
        const float rpm = third != nullptr ? third->rpm() : 0.0f;
        // Both directions count, so -25 rpm passes as well as 25. With fewer than three colliders
        // the rpm stays 0 and the OFF branch runs.
        if ((rpm > kCoverRpm || rpm < -kCoverRpm) && Hitched()) {
            Przyczepa_CoverFix_ON();
        } else {
            Przyczepa_CoverFix_OFF();
        }
    }
}

// Takes effect only while doOnce is true, which is what the OFF call leaves behind. The flag
// starts false, so an OFF call has to come before the first ON.
void rotate_wheels::Przyczepa_CoverFix_ON() {
    if (!doOnce) {
        return;
    }
    doOnce = false;
    if (TrailerCover* cover = VehicleHubs::trailerCover.get()) {
        cover->Cover_ON();
    }
}

void rotate_wheels::Przyczepa_CoverFix_OFF() {
    if (doOnce) {
        return;
    }
    doOnce = true;
    if (TrailerCover* cover = VehicleHubs::trailerCover.get()) {
        cover->Cover_OFF();
    }
}
