#pragma once
// The terminal front end of the game: runs the main loop, prints the visible
// UI when it changes, and carries out commands, one a line ('#' starts a
// comment):
//   wait SECONDS          run the loop that long in game frames
//   tap NAME              click the button with that object name (a toggle: flip it)
//   press NAME / release NAME   pointer down / up on it (held buttons)
//   slide NAME VALUE      move the slider with that object name to VALUE
//   stick NAME X Y        hold the joystick with that object name at X Y (0 0 lets go)
//   touch X Y / drag DX DY / lift   the primary pointer: down at X Y, moved, lifted
//   key down KEY / key up KEY   KEY: Up Down Left Right W A S D Space Shift Escape or a letter
//   back                  the back key pressed and released
//   tilt X Y Z            the device acceleration
//   get KEY               the settings store's value of KEY, or "absent"
//   pause / resume        the application goes to the background / comes back
//   network off|carrier|wifi   the network reachability
//   clock +SECONDS / clock -SECONDS   move the device's wall clock
//   state                 one JSON line: scene, frame, time, timeScale, ...
//   quit
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/time/WallClock.h"
#include "engine/ui/UiSnapshot.h"

namespace engine {
class Engine;
}

namespace app {

// Adds fields to the `state` line (later subsystems publish theirs here).
void AddStateProvider(std::string name, std::function<void(engine::Engine&, nlohmann::json&)> fn);

class Harness {
public:
    Harness(engine::Engine& engine, std::ostream& out, std::ostream& err);

    // Carries out one command line. Returns false on `quit`.
    bool Execute(const std::string& line);
    // True while the waits asked so far want another frame. A frame runs
    // whole, so the last one of a wait may overshoot it; the overshoot is
    // carried into the next wait, so a script's waits add up to the game
    // time asked (within one frame), however short each is.
    bool WantsFrame() const { return waitLeft_ > kWaitTolerance; }
    void ConsumeWait(double seconds) { waitLeft_ -= seconds; }
    // Seconds still to run (negative: already run ahead of the waits).
    double waitLeft() const { return waitLeft_; }

    // Prints the visible UI when it differs from what was printed last.
    void PrintUiIfChanged();
    nlohmann::json State() const;

    int errors() const { return errors_; }
    void Error(const std::string& message);

    // Moves the wall clock the game reads by `seconds` more (the device's
    // owner setting its date); the harness's clock is installed on first use
    // and the previous one put back when the harness ends.
    void ShiftClock(double seconds);
    double clockShiftSeconds() const;

private:
    // Rounding of the frame deltas is no reason for an extra frame.
    static constexpr double kWaitTolerance = 1e-6;
    static constexpr int kSecondFinger = 1; // touch2: the finger after the pointer (0)

    engine::Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    engine::ui::UiSnapshot ui_;
    double waitLeft_ = 0;
    int errors_ = 0;
    bool pointerDown_ = false; // the harness's touch is down
    bool secondDown_ = false;  // the second finger (touch2) is down
    engine::Vec2 secondAt_{};  // and where
    std::unique_ptr<engine::ShiftedClock> clock_;
    std::optional<engine::ScopedWallClock> installedClock_;
};

} // namespace app
