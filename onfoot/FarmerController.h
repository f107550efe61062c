#pragma once
// The walking farmer: a dynamic body with one capsule, moved through the
// walking HUD's two sticks and its jump button. The move stick walks him
// along his own facing at the full walking speed for any deflection (a
// released stick stops him within one physics step); the turn pad, read as
// the finger's travel since the last physics step, turns him relative to the
// camera and tilts the camera; he jumps once from the ground and once more
// in the air.
//
// The farmer's object is laid out with its pivot at his feet; the capsule
// sits above it.
#include <functional>
#include <limits>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"

class FarmerAnimator;

class FarmerController : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerController";
    static void Describe(engine::Fields<FarmerController>& f) {
        f.Field("moveStick", &FarmerController::moveStick)
            .Field("turnStick", &FarmerController::turnStick)
            .Method("Jump", &FarmerController::Jump);
    }

    static constexpr float JumpVelocity = 8.0f;
    static constexpr int AirJumps = 1;
    static constexpr float GroundRayExtra = 0.2f;
    static constexpr float MovingUpLimit = 1.0f;
    static constexpr float BumpDelta = 1.0f;
    static constexpr float BumpForce = -5.0f;
    static constexpr float StickForce = -0.5f;
    static constexpr float RotateJoySpeed = 0.03f;
    static constexpr float DynamicRotation = 20.0f;
    static constexpr float SupportDistance = 0.2f;

    // The enabled controller.
    static inline engine::Ref<FarmerController> Instance;

    // Lent by the walking camera while it follows him.
    std::function<engine::Quat()> TurnReference;
    std::function<void(float)> PitchStep;

    // The HUD's move stick and turn pad (scene data until the walking HUD
    // hands them over).
    engine::Ref<engine::ui::Joystick> moveStick;
    engine::Ref<engine::ui::Joystick> turnStick;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;

    // One jump, if one is left.
    void Jump();
    void StopMoving();
    // Every layer that collides with the farmer's, his own left out.
    static int BuildGroundMask();

    bool Walking() const { return walking_; }
    bool IsTurning() const { return isTurning_; }
    float VerticalSpeed() const;
    bool Supported() const { return groundDistance_ <= SupportDistance; }
    static float UpLimit();
    float groundDistance() const { return groundDistance_; }
    int jumpsLeft() const { return jumpsLeft_; }
    bool isJumping() const { return isJumping_; }
    float distToGround() const { return distToGround_; }

private:
    void Move(float h, float v);
    void Turn();
    bool GroundTest();

    engine::Ref<engine::Rigidbody> rb_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    engine::Ref<FarmerAnimator> farmerAnimator_;
    int groundMask_ = 0;
    float distToGround_ = 0;
    bool walking_ = false;
    bool isJumping_ = false;
    bool isTurning_ = false;
    int jumpsLeft_ = AirJumps;
    engine::Vec3 lastVelocity_;
    float groundDistance_ = std::numeric_limits<float>::infinity();
    bool frozen_ = false;
    engine::HandlerId releaseHandler_ = 0;
    engine::HandlerId focusHandler_ = 0;
};
