/*
 * Turns a held touch into repeated jumps on the enabled controller. Pointer down claims the button
 * and jumps, Update repeats by timer, and the same pointer's release or a cancel ends the hold.
 */
#include "onfoot/FarmerJumpButton.h"

#include "engine/Engine.h"
#include "onfoot/FarmerController.h"

void FarmerJumpButton::Awake() {
    image_ = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    if (const engine::ui::Image* image = image_.get()) {
        // Read before any press changes it, as this is the value every release restores.
        idleAlpha_ = image->alpha();
    }
}

void FarmerJumpButton::SetAlpha(float alpha) {
    if (engine::ui::Image* image = image_.get()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->SetColor(c);
    }
}

void FarmerJumpButton::OnPointerDown(int pointerId) {
    if (held_) {
        return;
    }
    held_ = true;
    pointerId_ = pointerId;
    timer_ = 0;
    SetAlpha(PressedAlpha);
    Press();
}

void FarmerJumpButton::OnPointerUp(int pointerId) {
    if (!held_ || pointerId != pointerId_) {
        return;
    }
    held_ = false;
    SetAlpha(idleAlpha_);
}

void FarmerJumpButton::Update() {
    if (!held_) {
        return;
    }
    timer_ += engine().time().deltaTime;
    if (timer_ >= RepeatInterval) {
        // Surplus time is dropped, so one frame gives at most one jump: two frames of 0.3 s reach
        // 0.6, jump once and restart at 0.
        timer_ = 0;
        Press();
    }
}

void FarmerJumpButton::OnDisable() {
    // A disabled button may never get its pointer up, so the hold ends here whichever pointer owns
    // it.
    CancelHold();
}

void FarmerJumpButton::CancelHold() {
    held_ = false;
    SetAlpha(idleAlpha_);
}

void FarmerJumpButton::Press() {
    if (FarmerController* c = FarmerController::Instance.get()) {
        c->Jump();
    }
}
