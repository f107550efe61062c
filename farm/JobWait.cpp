/*
 * Turns a start moment into a countdown: Resume or Start sets the end and marks the wait as
 * running, and repeated Tick calls lower the rest until the wait stops and its key is removed.
 * Update derives the displayed values from end_ and the given time, so a call after a long gap
 * shows the right rest at once.
 */
#include "farm/JobWait.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/text/Numbers.h"
#include "engine/time/StoredStart.h"

bool JobWait::Resume(engine::Settings& prefs, const engine::DateTime& utcNow) {
    const engine::StoredStart start = engine::ReadStoredStart(prefs, key_, owner_, utcNow);
    if (start.status == engine::StoredStartStatus::Invalid) {
        engine::Log::Warning(std::string(owner_) + ": \"" + key_ +
                             "\" holds no readable time; the wait is dropped");
        prefs.DeleteKey(key_);
    }
    if (!start.usable()) {
        running_ = false;
        return false;
    }
    // The moment is written back so that the next run reads this start and not the later one.
    if (start.status == engine::StoredStartStatus::Future) {
        engine::WriteStoredStart(prefs, key_, start.utc);
    }
    end_ = start.utc + Length();
    running_ = true;
    // A wait that ran out while the game was closed still returns true, with no time left; the
    // next Tick ends it.
    Update(utcNow);
    return true;
}

void JobWait::Start(engine::Settings& prefs, const engine::DateTime& utcNow) {
    engine::WriteStoredStart(prefs, key_, utcNow);
    end_ = utcNow + Length();
    running_ = true;
    Update(utcNow);
}

bool JobWait::Tick(engine::Settings& prefs, const engine::DateTime& utcNow) {
    if (!running_) {
        return false;
    }
    Update(utcNow);
    // The end comes with less than a second left, when the text already reads 00:00.
    if (remaining_ >= engine::TimeSpan(engine::kTicksPerSecond)) {
        return false;
    }
    running_ = false;
    prefs.DeleteKey(key_);
    return true;
}

void JobWait::Update(const engine::DateTime& utcNow) {
    // With the end at 11:00 and the clock now at 9:30, 90 minutes exceed the 60 allowed, so the
    // end moves to 10:30.
    if (end_ - utcNow > Length()) {
        engine::Log::Warning(std::string(owner_) +
                             ": the clock went back; the wait stays within its length");
        end_ = utcNow + Length();
    }
    remaining_ = end_ - utcNow;
    if (remaining_ < engine::TimeSpan()) {
        remaining_ = engine::TimeSpan();
    }
    // Minutes are the whole total, so a full wait shows 60:00.
    minutes_ = static_cast<int>(remaining_.Ticks() / engine::kTicksPerMinute);
    seconds_ = remaining_.Seconds();
    text_ = Format(remaining_);
}

std::string JobWait::Format(engine::TimeSpan remaining) {
    if (remaining < engine::TimeSpan()) {
        remaining = engine::TimeSpan();
    }
    return engine::text::FormatTwoDigits(remaining.Ticks() / engine::kTicksPerMinute) + ":" +
           engine::text::FormatTwoDigits(remaining.Seconds());
}
