#pragma once
// Keyboard-style input, the device tilt and the primary pointer (the first
// finger on the touch screen). Changes (from tests, the terminal or a script)
// are queued and take effect at the start of the next frame, so that a test
// can press, step and release; within a frame every reading is stable.
//
// Keys are named: "Up", "Down", "Left", "Right", "Space", "Shift" (either
// shift key: the game never tells left from right), "Escape" (the back key)
// or a letter ("A".."Z"); names are case-insensitive. A key pressed and
// released within one frame is down and up in that frame and not held.
//
// Axes (GetAxis): "Horizontal" from Left/Right and A/D, "Vertical" from
// Down/Up and S/W. The value is raw and digital: -1, 0 or 1 from the keys
// held this frame, with no smoothing, so the vehicle code reading it in every
// physics step sees the keys at once; opposite keys held together cancel.
//
// Buttons (GetButton): "Jump" is the space key.
//
// Touches: each finger on the screen has an id; it goes down at a position,
// moves to positions and lifts. touches() lists this frame's fingers in the
// order they went down: those held and those lifted in this frame, each with
// its position (in pixels), how far it moved during the frame's changes (since
// the previous frame, or since it went down when that happened in this frame)
// and its phase: Began (went down this frame), Moved, Stationary, or Ended
// (lifted this frame; gone from the next frame on). A finger that lifts in the
// frame it went down (or goes down again in the frame it lifted) keeps the
// rest of its changes for the next frame, so that every touch is seen down
// for at least one frame and each of its phases is seen.
//
// The primary pointer is the finger with id 0 (kPointerFinger): down at a
// position, dragged by deltas, lifted; pointerDelta() is that finger's
// movement as above.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };
const char* TouchPhaseName(TouchPhase phase);

struct TouchPoint {
    int fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kPointerFinger = 0;

    // Canonical key name, or empty when the name is not a key.
    static std::string NormalizeKey(std::string_view name);

    // ---- Queued changes (any thread; applied by the next BeginFrame)
    bool QueueKey(std::string_view key, bool down);
    void QueueAcceleration(Vec3 acceleration);
    // The primary pointer goes down at `position` (a pointer already down
    // moves there).
    void QueuePointerDown(Vec2 position);
    // A held pointer moves by `delta` (ignored while the pointer is up).
    void QueuePointerDrag(Vec2 delta);
    void QueuePointerUp();
    // A finger goes down at `position` (one already down moves there), moves
    // to `position` (ignored while it is up), lifts (ignored while it is up).
    // False for a position that is not a finite number (nothing is queued).
    bool QueueTouchDown(int fingerId, Vec2 position);
    bool QueueTouchMove(int fingerId, Vec2 position);
    void QueueTouchUp(int fingerId);

    // Applies the queued changes; called by the engine at the start of a frame.
    void BeginFrame();

    // ---- This frame's state
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    // The back key released this frame (one event per release).
    bool BackReleased() const { return GetKeyUp("Escape"); }

    // -1, 0 or 1 (see above); 0 and an error line for an unknown axis.
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const { return GetAxis(axis); }
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    Vec3 acceleration() const { return acceleration_; }

    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerWentDown_; }
    bool pointerUp() const { return pointerWentUp_; }
    // Where the pointer is (its last position once lifted).
    Vec2 pointerPosition() const { return pointerPosition_; }
    Vec2 pointerDelta() const { return pointerDelta_; }

    // This frame's touches (see above).
    const std::vector<TouchPoint>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at `index` of touches(); an index out of range gives an Ended
    // touch with id -1 (and an error line).
    TouchPoint GetTouch(int index) const;

private:
    enum class Kind { Key, FingerDown, FingerMoveTo, FingerMoveBy, FingerUp };
    struct Change {
        Kind kind;
        std::string key;
        bool down = false;
        Vec2 vec{};
        int finger = 0;
    };
    struct Finger {
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
        Vec2 position{};
        Vec2 from{}; // where this frame's movement is measured from
        std::uint64_t order = 0;
    };
    // The key a button name stands for, or empty (logged once per name).
    std::string ButtonKey(std::string_view button) const;

    mutable std::mutex mutex_;
    std::vector<Change> pending_;
    bool accelPending_ = false;
    Vec3 pendingAccel_{};

    std::map<std::string, bool, std::less<>> held_;
    std::vector<std::string> downThisFrame_;
    std::vector<std::string> upThisFrame_;
    Vec3 acceleration_{0, 0, -1};

    std::map<int, Finger> fingers_;
    std::uint64_t nextOrder_ = 0;
    std::vector<TouchPoint> touches_;

    bool pointerHeld_ = false;
    bool pointerWentDown_ = false;
    bool pointerWentUp_ = false;
    Vec2 pointerPosition_{};
    Vec2 pointerDelta_{};

    mutable std::set<std::string, std::less<>> reportedNames_;
};

} // namespace engine
