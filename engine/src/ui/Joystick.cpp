/*
 * Takes touches on a stick and shows them one frame later. Touch checks and limits the offset,
 * stores it as pending and queues the stick; the system applies it at the next BeginFrame.
 * Resetting drops a pending touch.
 */
#include "engine/ui/Joystick.h"

#include <cmath>
#include <vector>

#include "Widgets.h"
#include "engine/Engine.h"
#include "engine/ui/UiRevision.h"

namespace engine::ui {

// Applies the touches queued on joysticks at the start of the next frame.
class JoystickSystem : public EngineSystem {
public:
    void Queue(Joystick& stick) { queued_.push_back(Ref<Joystick>(&stick)); }
    void BeginFrame() override {
        std::vector<Ref<Joystick>> queued;
        // Swapped out first, so a touch made while these are applied waits for the next frame and
        // cannot disturb the loop.
        queued.swap(queued_);
        for (const Ref<Joystick>& r : queued) {
            if (Joystick* j = r.get()) {
                j->ApplyPending();
            }
        }
    }

private:
    std::vector<Ref<Joystick>> queued_;
};

bool Joystick::Touch(Vec2 offset) {
    if (!detail::Reachable(*this, true) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        return false;
    }
    const float length = offset.magnitude();
    if (length > 1) {
        // Keeps the direction and limits the length to 1: (3, 4) becomes (0.6, 0.8).
        offset = offset * (1.0f / length);
    }
    // Further touches before the next frame only replace the pending value.
    if (!pending_) {
        engine().GetOrAddSystem<JoystickSystem>().Queue(*this);
    }
    pending_ = true;
    pendingValue_ = offset;
    return true;
}

void Joystick::ApplyPending() {
    // Reset clears the flag but leaves the stick in the queue.
    if (!pending_) {
        return;
    }
    pending_ = false;
    SetShownValue(pendingValue_);
    // A touch at the exact centre counts as not held.
    held_ = !(value_ == Vec2{});
}

void Joystick::Reset() {
    pending_ = false;
    SetShownValue({});
    held_ = false;
}

void Joystick::Recenter() {
    // held_ and a pending touch stay, so that touch still moves the stick next frame.
    SetShownValue({});
}

void Joystick::SetShownValue(Vec2 value) {
    if (!(value == value_)) {
        value_ = value;
        NoteUiChanged();
    }
}

void Joystick::OnDisable() {
    // A hidden stick loses its finger.
    Reset();
}

} // namespace engine::ui
