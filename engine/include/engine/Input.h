#pragma once
// Keyboard-style input and the device tilt. Changes (from tests, the terminal
// or a script) are queued and take effect at the start of the next frame, so
// that a test can press, step and release. Keys are named: "Up", "Down",
// "Left", "Right", "Space", "Shift", "Escape" (the back key) or a letter
// ("A".."Z", case-insensitive).
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Input {
public:
    // Canonical key name, or empty when the name is not a key.
    static std::string NormalizeKey(std::string_view name);

    // Queued changes.
    bool QueueKey(std::string_view key, bool down);
    void QueueAcceleration(Vec3 acceleration);

    // Applies the queued changes; called by the engine at the start of a frame.
    void BeginFrame();

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    // The back key released this frame (one event per release).
    bool BackReleased() const { return GetKeyUp("Escape"); }
    Vec3 acceleration() const { return acceleration_; }

private:
    struct Change {
        std::string key;
        bool down;
    };
    mutable std::mutex mutex_;
    std::vector<Change> pending_;
    bool accelPending_ = false;
    Vec3 pendingAccel_{};

    std::map<std::string, bool, std::less<>> held_;
    std::vector<std::string> downThisFrame_;
    std::vector<std::string> upThisFrame_;
    Vec3 acceleration_{0, 0, -1};
};

} // namespace engine
