#pragma once
// An on-screen joystick. Its value is the finger's offset from the stick's
// centre as a fraction of the stick's radius: Horizontal() and Vertical() in
// -1..1, together within the unit circle (a longer offset is scaled back onto
// the circle, keeping its direction).
//
// The player's touch (Touch, from tests and the terminal) takes effect at the
// start of the next frame, like every input change; Touch(0, 0) lifts the
// finger. Reset (from game code) drops the touch and returns the knob to the
// centre at once, and so does hiding or disabling the stick.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine::ui {

class Joystick : public Component {
public:
    static constexpr const char* kTypeName = "Joystick";

    Joystick() = default;
    Joystick(const Joystick& o) : Component(o) {}

    Vec2 value() const { return value_; }
    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    // A finger is on the stick.
    bool held() const { return held_; }

    // The player's finger at `offset` (fractions of the radius; (0, 0)
    // lifts it). False when the stick is not active in the hierarchy or
    // disabled, or a coordinate is not a number.
    bool Touch(Vec2 offset);
    // Drops the touch and centres the knob now.
    void Reset();
    // Moves the stick's centre under the finger: the value reads 0 until the
    // finger moves on (a later Touch), and the finger stays down. A stick
    // read this way measures the finger's travel since the last read.
    void Recenter();

    void OnDisable() override;

private:
    friend class JoystickSystem;
    void ApplyPending();
    void SetShownValue(Vec2 value);

    Vec2 value_{};
    bool held_ = false;
    bool pending_ = false;
    Vec2 pendingValue_{};
};

} // namespace engine::ui
