/*
 * Drives the farmer's animator from two sides: the controller pushes walking changes and jumps in,
 * while Update polls its vertical speed and ground distance to enter and leave the fall pose.
 * BeginWalk and EndWalk bracket a walk and reset the flags kept here. Callers of State must have
 * checked the animator first, as it dereferences it unchecked.
 */
#include "onfoot/FarmerAnimator.h"

#include "onfoot/FarmerController.h"
#include "onfoot/OnFootState.h"

void FarmerAnimator::Awake() {
    animator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    controller_ = engine::Ref<FarmerController>(GetComponent<FarmerController>());
}

const std::string& FarmerAnimator::State() const {
    const engine::Animator& a = *animator_;
    return a.IsInTransition() ? a.nextState() : a.currentState();
}

void FarmerAnimator::BeginWalk(bool jumpFromCar) {
    engine::Animator* a = animator_.get();
    if (a == nullptr) {
        return;
    }
    // The trigger is set last, after the rebind and the zero-time step, so neither of them sees
    // it.
    a->Rebind();
    a->speed = 1;
    a->Advance(0);
    lastWalking_ = false;
    falling_ = false;
    wasSupported_ = true;
    a->SetBool(IsWalkingId, false);
    if (jumpFromCar) {
        a->SetTrigger(CarJumpId);
    }
}

void FarmerAnimator::EndWalk() {
    engine::Animator* a = animator_.get();
    if (a == nullptr) {
        return;
    }
    a->speed = 1;
    if (a->isActiveAndEnabled()) {
        a->ResetTrigger(IdleJumpId);
        a->ResetTrigger(WalkingJumpId);
        a->SetBool(IsWalkingId, false);
        lastWalking_ = false;
        falling_ = false;
    }
}

void FarmerAnimator::SetWalking(bool walking) {
    engine::Animator* a = animator_.get();
    if (a == nullptr || walking == lastWalking_) {
        return;
    }
    // The controller calls this every physics step; the cached value lets only changes through to
    // the animator.
    lastWalking_ = walking;
    a->SetBool(IsWalkingId, walking);
}

void FarmerAnimator::OnJump() {
    engine::Animator* a = animator_.get();
    if (a == nullptr) {
        return;
    }
    const std::string& state = State();
    if (state == IdleState) {
        a->SetTrigger(IdleJumpId);
    } else if (state == MoveState) {
        a->SetTrigger(WalkingJumpId);
    }
}

void FarmerAnimator::Update() {
    engine::Animator* a = animator_.get();
    const FarmerController* c = controller_.get();
    if (a == nullptr || c == nullptr) {
        return;
    }
    const float vy = c->VerticalSpeed();
    const bool supported = c->groundDistance() <= FarmerController::SupportDistance;
    // Two thresholds keep the pose from flickering: it starts unsupported below -4 and ends
    // supported above -1, so at -3 whichever pose he has stays.
    if (falling_) {
        if (supported && vy > -LandedSpeed) {
            falling_ = false;
            a->ResetTrigger(IdleJumpId);
            a->ResetTrigger(WalkingJumpId);
            a->CrossFade(lastWalking_ ? MoveState : IdleState, LandFade);
        }
    } else if (!supported && vy < -FallSpeed && State() != JumpCarState) {
        falling_ = true;
        a->CrossFade(FallingState, FallFade);
    }
    // A jump trigger not used up in the air would otherwise play after touchdown.
    if (supported && !wasSupported_) {
        a->ResetTrigger(IdleJumpId);
        a->ResetTrigger(WalkingJumpId);
    }
    wasSupported_ = supported;
    const float speed = State() == MoveState ? OnFootState::SpeedScale() : 1.0f;
    if (a->speed != speed) {
        a->speed = speed;
    }
}
