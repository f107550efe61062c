#pragma once
// The farmer's animation state machine: idle or walking by "IsWalking", the
// jump animations by the state he jumps from, the fall pose entered by speed
// and left on landing, and the jump out of a fast vehicle ("JumpCar"). The
// walk plays at the walking speed's rate.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"

class FarmerController;

class FarmerAnimator : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerAnimator";
    static void Describe(engine::Fields<FarmerAnimator>&) {}

    static constexpr float FallSpeed = 4.0f;
    static constexpr float LandedSpeed = 1.0f;
    static constexpr float FallFade = 0.2f;
    static constexpr float LandFade = 0.1f;
    static constexpr const char* IsWalkingId = "IsWalking";
    static constexpr const char* IdleJumpId = "IdleJump";
    static constexpr const char* WalkingJumpId = "WalkingJump";
    static constexpr const char* CarJumpId = "carJump";
    static constexpr const char* IdleState = "Idle";
    static constexpr const char* MoveState = "Move";
    static constexpr const char* JumpCarState = "JumpCar";
    static constexpr const char* FallingState = "Falling";

    void Awake() override;
    void Update() override;

    // The walk begins; `jumpFromCar`: he jumped out of a fast vehicle.
    void BeginWalk(bool jumpFromCar);
    void EndWalk();
    void SetWalking(bool walking);
    void OnJump();

    bool falling() const { return falling_; }

private:
    // Layer 0's state: the next one during a fade, else the current one.
    const std::string& State() const;

    engine::Ref<engine::Animator> animator_;
    engine::Ref<FarmerController> controller_;
    bool lastWalking_ = false;
    bool falling_ = false;
    bool wasSupported_ = true;
};
