#pragma once
// The wall clock: the real date and time (as opposed to the frame clock in
// Time::). Game code reads it through the process-wide facade
// WallClock::Now()/UtcNow()/LocalOffset(); by default that is SystemClock
// (the real time and the process's time zone). Tests install a TestClock with
// ScopedWallClock, which puts the previous clock back when it ends.
//
// Local wall times that fall in a daylight-saving change are resolved like
// this: in the skipped hour the offset from before the change applies (02:30
// in a one-hour gap reads as 03:30 after it); in the repeated hour the offset
// from after the change applies (the second occurrence). Resolution looks one
// day either side, so clocks are expected to change offset at most once a day.
#include <cstdint>
#include <vector>

#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // The current instant in UTC ticks.
    virtual std::int64_t UtcTicks() const = 0;
    // The zone's offset from UTC in force at the UTC instant `utcTicks`
    // (always inside the calendar).
    virtual TimeSpan OffsetAtUtc(std::int64_t utcTicks) const = 0;
    // The offset that applies to the local wall time `localTicks` (rules above).
    TimeSpan OffsetForLocal(std::int64_t localTicks) const;
};

// The real clock and the process's time zone (the TZ environment variable or
// the system setting, through localtime_r).
class SystemClock final : public Clock {
public:
    std::int64_t UtcTicks() const override;
    TimeSpan OffsetAtUtc(std::int64_t utcTicks) const override;
};

// Another clock moved by a settable amount: the device whose owner set its
// date ahead or back. The offset from UTC is the base clock's, at the moved
// instant. The result stays within the calendar.
class ShiftedClock final : public Clock {
public:
    explicit ShiftedClock(const Clock& base) : base_(base) {}
    TimeSpan shift() const { return shift_; }
    void SetShift(TimeSpan shift) { shift_ = shift; }
    std::int64_t UtcTicks() const override;
    TimeSpan OffsetAtUtc(std::int64_t utcTicks) const override {
        return base_.OffsetAtUtc(utcTicks);
    }

private:
    const Clock& base_;
    TimeSpan shift_;
};

// A settable clock for tests: a UTC instant that moves only when told to, a
// fixed offset, and optionally a daylight-saving rule given as the list of
// offset changes (from that UTC instant on, this offset applies). Before the
// first change the fixed offset applies.
class TestClock final : public Clock {
public:
    struct OffsetChange {
        std::int64_t utcTicks = 0;
        TimeSpan offset;
    };

    explicit TestClock(std::int64_t utcTicks = 0, TimeSpan offset = TimeSpan());
    // The UTC instant from calendar fields; a bad date leaves it unchanged
    // and returns false.
    bool SetUtc(const CivilTime& utc);
    void SetUtcTicks(std::int64_t utcTicks) { utcTicks_ = utcTicks; }
    void Advance(TimeSpan span);
    void SetOffset(TimeSpan offset) { offset_ = offset; }
    // Replaces the rule; the changes are sorted by instant here.
    void SetOffsetChanges(std::vector<OffsetChange> changes);

    std::int64_t UtcTicks() const override { return utcTicks_; }
    TimeSpan OffsetAtUtc(std::int64_t utcTicks) const override;

private:
    std::int64_t utcTicks_;
    TimeSpan offset_;
    std::vector<OffsetChange> changes_;
};

class WallClock {
public:
    // The current local time (kind Local, offset remembered).
    static DateTime Now();
    // The current UTC time.
    static DateTime UtcNow();
    // The offset in force now.
    static TimeSpan LocalOffset();
    // The current clock's offset at a UTC instant (clamped to the calendar)
    // and for a local wall time.
    static TimeSpan OffsetAtUtc(std::int64_t utcTicks);
    static TimeSpan OffsetForLocal(std::int64_t localTicks);

    static const Clock& Current();
    // Installs `clock` (not owned; it must outlive its use), or the system
    // clock for nullptr, and returns the one installed before (nullptr for
    // the system clock). Prefer ScopedWallClock.
    static const Clock* Set(const Clock* clock);
};

// Installs a clock for the lifetime of the scope, then restores the previous one.
class ScopedWallClock {
public:
    explicit ScopedWallClock(const Clock& clock);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

private:
    const Clock* previous_;
};

} // namespace engine
