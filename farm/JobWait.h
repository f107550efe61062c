#pragma once
// The 60-minute rest of a farm side job (the oil field, the eggs), measured
// on the device's wall clock so that it also runs out while the game is
// closed. The start moment is kept in the settings store under the job's key
// (engine/time/StoredStart.h) only while the wait runs.
//
// A stored start that does not decode is no wait: it is logged and deleted.
// A stored start later than now (the clock was set back) counts as now, and
// a clock set back while the wait runs never makes the rest longer than its
// length.
#include <string>

#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

namespace engine {
class Settings;
}

class JobWait {
public:
    static constexpr int kLengthMinutes = 60;

    JobWait(const char* key, const char* owner) : key_(key), owner_(owner) {}

    // Reads a wait left by an earlier run; true when one runs now.
    bool Resume(engine::Settings& prefs, const engine::DateTime& utcNow);
    // Starts (or restarts) the wait at `utcNow` and stores its start.
    void Start(engine::Settings& prefs, const engine::DateTime& utcNow);
    // One countdown step: updates the remaining time and its text; at the
    // end the wait stops and its key is deleted. True when it ended now.
    bool Tick(engine::Settings& prefs, const engine::DateTime& utcNow);

    bool running() const { return running_; }
    const engine::DateTime& end() const { return end_; }
    engine::TimeSpan remaining() const { return remaining_; }
    // The rest as "MM:SS" (whole minutes, then seconds).
    const std::string& text() const { return text_; }
    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }

    static engine::TimeSpan Length() { return engine::TimeSpan::FromMinutes(kLengthMinutes); }
    static std::string Format(engine::TimeSpan remaining);

private:
    void Update(const engine::DateTime& utcNow);

    const char* key_;
    const char* owner_;
    bool running_ = false;
    engine::DateTime end_;
    engine::TimeSpan remaining_;
    std::string text_;
    int minutes_ = 0;
    int seconds_ = 0;
};
