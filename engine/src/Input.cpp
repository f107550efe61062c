/*
 * The Queue methods collect key, finger and acceleration changes under a mutex, and BeginFrame
 * turns them into the state that the Get methods read until its next call. Those readers take no
 * lock, so they must not overlap with BeginFrame. The pointer is handled as finger kPointerFinger,
 * which lets pointer and touch input share one path. A finger that goes down and up between two
 * frames has its lift held back to the next frame, so that both events can be seen.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold, hence the
               // cast.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct AxisKeys {
    const char* name;
    std::array<const char*, 2> negative;
    std::array<const char*, 2> positive;
};
// Key names here must be spelled as NormalizeKey returns them, because GetKey looks them up
// without normalizing.
constexpr std::array<AxisKeys, 2> kAxes = {{
    {"Horizontal", {"Left", "A"}, {"Right", "D"}},
    {"Vertical", {"Down", "S"}, {"Up", "W"}},
}};

struct ButtonName {
    const char* name;
    const char* key;
};
constexpr std::array<ButtonName, 1> kButtons = {{{"Jump", "Space"}}};
} // namespace

// Gives the one spelling under which a key is stored: "space" becomes "Space" and "a" becomes "A".
// Other names, digits included, give an empty string, which QueueKey refuses.
std::string Input::NormalizeKey(std::string_view name) {
    static const std::array<const char*, 7> named = {"Up",    "Down",  "Left",  "Right",
                                                     "Space", "Shift", "Escape"};
    for (const char* n : named) {
        if (EqualsIgnoringCase(n, name)) {
            return std::string(n);
        }
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    }
    return {};
}

bool Input::QueueKey(std::string_view key, bool down) {
    std::string k = NormalizeKey(key);
    if (k.empty()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::Key, std::move(k), down, {}});
    return true;
}

void Input::QueueAcceleration(Vec3 acceleration) {
    std::lock_guard lock(mutex_);
    // There is a single slot, not a queue: the last value sent before a frame wins, and it stays
    // in force until another arrives.
    accelPending_ = true;
    pendingAccel_ = acceleration;
}

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    }
    return "?";
}

void Input::QueuePointerDown(Vec2 position) {
    QueueTouchDown(kPointerFinger, position);
}

void Input::QueuePointerDrag(Vec2 delta) {
    // Drags are added to the position, so one NaN would spoil it through all later drags.
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) {
        return;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::FingerMoveBy, {}, false, delta, kPointerFinger});
}

void Input::QueuePointerUp() {
    QueueTouchUp(kPointerFinger);
}

bool Input::QueueTouchDown(int fingerId, Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::FingerDown, {}, true, position, fingerId});
    return true;
}

bool Input::QueueTouchMove(int fingerId, Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::FingerMoveTo, {}, false, position, fingerId});
    return true;
}

// An up for a finger that is not held is accepted here and ignored by BeginFrame.
void Input::QueueTouchUp(int fingerId) {
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::FingerUp, {}, false, {}, fingerId});
}

void Input::BeginFrame() {
    std::vector<Change> changes;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short. Changes queued after this point wait for the next frame.
        changes.swap(pending_);
        if (accelPending_) {
            acceleration_ = pendingAccel_;
            accelPending_ = false;
        }
    }
    // Emptied before the changes are applied, so a key edge lasts exactly one frame.
    downThisFrame_.clear();
    upThisFrame_.clear();
    // Fingers lifted in the previous frame are gone; movement is measured
    // from where each finger was at the start of the frame.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        // A lifted finger was kept through one frame so that its Ended phase could be reported.
        if (!f.held) {
            it = fingers_.erase(it);
            continue;
        }
        f.wentDown = false;
        f.wentUp = false;
        f.from = f.position;
        ++it;
    }
    std::vector<Change> deferred;
    std::set<int> waiting; // fingers whose further changes wait for the next frame
    for (Change& c : changes) {
        if (c.kind == Kind::Key) {
            bool& held = held_[c.key];
            // A repeated down for a held key adds no new edge. Unlike a finger, a key pressed and
            // released within one batch shows both edges at once, and GetKey then reads false.
            if (c.down && !held) {
                held = true;
                downThisFrame_.push_back(c.key);
            } else if (!c.down && held) {
                held = false;
                upThisFrame_.push_back(c.key);
            }
            continue;
        }
        // Once one change of a finger is put off, its later ones must follow to keep their order.
        // Down, up, down in one batch takes three frames: the first applies the down, the second
        // the up, the third the second down.
        if (waiting.count(c.finger) != 0) {
            deferred.push_back(std::move(c));
            continue;
        }
        auto it = fingers_.find(c.finger);
        Finger* f = it != fingers_.end() ? &it->second : nullptr;
        switch (c.kind) {
        case Kind::FingerDown:
            if (f != nullptr && f->wentUp) {
                // Lifted this frame: it touches down again in the next one.
                waiting.insert(c.finger);
                deferred.push_back(std::move(c));
                break;
            }
            if (f == nullptr) {
                f = &fingers_[c.finger];
            }
            // A second down for a held finger just moves it; it keeps its place in the order and
            // does not begin again.
            if (!f->held) {
                f->held = true;
                f->wentDown = true;
                // Starting from the touch point makes the first delta cover just the movement made
                // since the finger landed.
                f->from = c.vec;
                f->order = nextOrder_++;
            }
            f->position = c.vec;
            break;
        case Kind::FingerMoveTo:
        case Kind::FingerMoveBy:
            // Moves of a finger that is not down are dropped.
            if (f != nullptr && f->held) {
                f->position = c.kind == Kind::FingerMoveTo ? c.vec : f->position + c.vec;
            }
            break;
        case Kind::FingerUp:
            if (f == nullptr || !f->held) {
                break;
            }
            if (f->wentDown) {
                // Down in this frame: it lifts in the next one.
                waiting.insert(c.finger);
                deferred.push_back(std::move(c));
                break;
            }
            f->held = false;
            f->wentUp = true;
            break;
        case Kind::Key:
            break;
        }
    }
    if (!deferred.empty()) {
        std::lock_guard lock(mutex_);
        // Put in front, because anything queued since the swap is newer than these changes.
        pending_.insert(pending_.begin(), std::make_move_iterator(deferred.begin()),
                        std::make_move_iterator(deferred.end()));
    }

    std::vector<std::pair<std::uint64_t, TouchPoint>> ordered;
    for (const auto& [id, f] : fingers_) {
        TouchPoint t;
        t.fingerId = id;
        t.position = f.position;
        t.deltaPosition = f.position - f.from;
        // Began wins over Moved, so a finger that lands and moves in one frame reports Began with
        // a non-zero delta.
        if (f.wentDown) {
            t.phase = TouchPhase::Began;
        } else if (f.wentUp) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        ordered.emplace_back(f.order, t);
    }
    // Sorted by when each finger went down, so indexes follow touch order and not finger id.
    // Lifting an earlier finger shifts the later ones down, so code that follows a finger should
    // use fingerId.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    touches_.clear();
    for (const auto& [order, t] : ordered) {
        touches_.push_back(t);
    }

    // The primary pointer is finger 0 (its last position stays once lifted).
    if (auto it = fingers_.find(kPointerFinger); it != fingers_.end()) {
        const Finger& f = it->second;
        pointerHeld_ = f.held;
        pointerWentDown_ = f.wentDown;
        pointerWentUp_ = f.wentUp;
        pointerPosition_ = f.position;
        pointerDelta_ = f.position - f.from;
    } else {
        pointerHeld_ = false;
        pointerWentDown_ = false;
        pointerWentUp_ = false;
        pointerDelta_ = {};
    }
}

// A bad index is logged on each call and answered with a placeholder, fingerId -1 in phase Ended,
// so callers always get a value.
TouchPoint Input::GetTouch(int index) const {
    if (index >= 0 && index < touchCount()) {
        return touches_[static_cast<std::size_t>(index)];
    }
    std::string line = "Input: no touch ";
    line += std::to_string(index);
    line += " (";
    line += std::to_string(touchCount());
    line += " this frame)";
    Log::Error(line);
    TouchPoint none;
    none.fingerId = -1;
    none.phase = TouchPhase::Ended;
    return none;
}

bool Input::GetKey(std::string_view key) const {
    auto it = held_.find(key);
    return it != held_.end() && it->second;
}

bool Input::GetKeyDown(std::string_view key) const {
    // The comparison is exact: "space" does not match the stored "Space".
    return std::find(downThisFrame_.begin(), downThisFrame_.end(), key) != downThisFrame_.end();
}

bool Input::GetKeyUp(std::string_view key) const {
    return std::find(upThisFrame_.begin(), upThisFrame_.end(), key) != upThisFrame_.end();
}

float Input::GetAxis(std::string_view axis) const {
    for (const AxisKeys& a : kAxes) {
        if (a.name != axis) {
            continue;
        }
        auto any = [this](const std::array<const char*, 2>& keys) {
            return std::any_of(keys.begin(), keys.end(),
                               [this](const char* k) { return GetKey(k); });
        };
        // Opposite directions cancel: Left and D together give 0, while Right and D together still
        // give 1.
        return (any(a.positive) ? 1.0f : 0.0f) - (any(a.negative) ? 1.0f : 0.0f);
    }
    // insert reports whether the name was new, so an unknown name read every frame is logged once.
    // Buttons share this set, so a name already reported as an axis is not reported again as a
    // button.
    if (reportedNames_.insert(std::string(axis)).second) {
        std::string line = "Input: unknown axis '";
        line += axis;
        line += "' (axes: Horizontal, Vertical); it reads 0";
        Log::Error(line);
    }
    return 0;
}

// An unknown button gives an empty key, which the three button queries must test for before
// looking it up.
std::string Input::ButtonKey(std::string_view button) const {
    for (const ButtonName& b : kButtons) {
        if (b.name == button) {
            return b.key;
        }
    }
    if (reportedNames_.insert(std::string(button)).second) {
        std::string line = "Input: unknown button '";
        line += button;
        line += "' (buttons: Jump); it is never pressed";
        Log::Error(line);
    }
    return {};
}

bool Input::GetButton(std::string_view button) const {
    const std::string key = ButtonKey(button);
    return !key.empty() && GetKey(key);
}

bool Input::GetButtonDown(std::string_view button) const {
    const std::string key = ButtonKey(button);
    return !key.empty() && GetKeyDown(key);
}

bool Input::GetButtonUp(std::string_view button) const {
    const std::string key = ButtonKey(button);
    return !key.empty() && GetKeyUp(key);
}

} // namespace engine
