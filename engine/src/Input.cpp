#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

std::string Input::NormalizeKey(std::string_view name) {
    static const std::array<const char*, 7> named = {"Up",    "Down",  "Left",  "Right",
                                                     "Space", "Shift", "Escape"};
    for (const char* n : named) {
        const std::string_view sv(n);
        if (sv.size() == name.size() &&
            std::equal(sv.begin(), sv.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return std::string(sv);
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
    pending_.push_back(Change{std::move(k), down});
    return true;
}

void Input::QueueAcceleration(Vec3 acceleration) {
    std::lock_guard lock(mutex_);
    accelPending_ = true;
    pendingAccel_ = acceleration;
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
    for (const Change& c : changes) {
        bool& held = held_[c.key];
        if (c.down && !held) {
            held = true;
            downThisFrame_.push_back(c.key);
        } else if (!c.down && held) {
            held = false;
            upThisFrame_.push_back(c.key);
        }
    }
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

} // namespace engine
