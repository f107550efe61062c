#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/Log.h"

namespace engine {

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct AxisKeys {
    const char* name;
    std::array<const char*, 2> negative;
    std::array<const char*, 2> positive;
};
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
    accelPending_ = true;
    pendingAccel_ = acceleration;
}

void Input::QueuePointerDown(Vec2 position) {
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::PointerDown, {}, true, position});
}

void Input::QueuePointerDrag(Vec2 delta) {
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::PointerDrag, {}, false, delta});
}

void Input::QueuePointerUp() {
    std::lock_guard lock(mutex_);
    pending_.push_back(Change{Kind::PointerUp, {}, false, {}});
}

void Input::BeginFrame() {
    std::vector<Change> changes;
    {
        std::lock_guard lock(mutex_);
        changes.swap(pending_);
        if (accelPending_) {
            acceleration_ = pendingAccel_;
            accelPending_ = false;
        }
    }
    downThisFrame_.clear();
    upThisFrame_.clear();
    pointerWentDown_ = false;
    pointerWentUp_ = false;
    // Movement is measured from where the pointer was at the start of the
    // frame, or from where it went down in this frame.
    Vec2 from = pointerPosition_;
    for (const Change& c : changes) {
        switch (c.kind) {
        case Kind::Key: {
            bool& held = held_[c.key];
            if (c.down && !held) {
                held = true;
                downThisFrame_.push_back(c.key);
            } else if (!c.down && held) {
                held = false;
                upThisFrame_.push_back(c.key);
            }
            break;
        }
        case Kind::PointerDown:
            if (!pointerHeld_) {
                pointerHeld_ = true;
                pointerWentDown_ = true;
                from = c.vec;
            }
            pointerPosition_ = c.vec;
            break;
        case Kind::PointerDrag:
            if (pointerHeld_) {
                pointerPosition_ = pointerPosition_ + c.vec;
            }
            break;
        case Kind::PointerUp:
            if (pointerHeld_) {
                pointerHeld_ = false;
                pointerWentUp_ = true;
            }
            break;
        }
    }
    pointerDelta_ = pointerPosition_ - from;
}

bool Input::GetKey(std::string_view key) const {
    auto it = held_.find(key);
    return it != held_.end() && it->second;
}

bool Input::GetKeyDown(std::string_view key) const {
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
        return (any(a.positive) ? 1.0f : 0.0f) - (any(a.negative) ? 1.0f : 0.0f);
    }
    if (reportedNames_.insert(std::string(axis)).second) {
        std::string line = "Input: unknown axis '";
        line += axis;
        line += "' (axes: Horizontal, Vertical); it reads 0";
        Log::Error(line);
    }
    return 0;
}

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
