#pragma once
// A calendar date-time counted in 100-nanosecond ticks since 0001-01-01 00:00
// (proleptic Gregorian), with a kind: a UTC instant or a local wall time.
//
// Local values remember the zone offset they were made with when they come
// from an instant (WallClock::Now, ToLocal, a stored timestamp), so converting
// them back to UTC is exact even in the repeated hour of a daylight-saving
// change. Local values made from calendar fields or by arithmetic resolve
// their offset through the current wall clock when it is needed
// (WallClock::OffsetForLocal).
//
// Like the game's original date-time type, comparison and subtraction look
// only at the tick counts, not at the kind or offset: the difference of two
// local times is a wall-clock difference (an hour off across a
// daylight-saving change).
#include <cstdint>
#include <optional>

#include "engine/time/TimeSpan.h"

namespace engine {

enum class DateTimeKind { Utc, Local };

// Calendar fields; `fraction` is the time below a second in 100-ns units
// (0..9'999'999).
struct CivilTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;
    bool operator==(const CivilTime&) const = default;
};

class DateTime {
public:
    static constexpr std::int64_t kMinTicks = 0;
    // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    // 0001-01-01 00:00 UTC.
    constexpr DateTime() = default;

    // Nullopt when `ticks` is outside the calendar.
    static std::optional<DateTime> FromTicks(std::int64_t ticks, DateTimeKind kind);
    // Nullopt when a field is out of range (year 1..9999, a real day of the
    // month, hour 0..23, minute and second 0..59, fraction 0..9'999'999).
    static std::optional<DateTime> FromCivil(const CivilTime& civil, DateTimeKind kind);
    // A local time whose UTC offset is known exactly (used by clocks and the
    // stored form). `localTicks` must be inside the calendar.
    static DateTime LocalWithOffset(std::int64_t localTicks, TimeSpan offset);

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    CivilTime Civil() const;

    // Offset from UTC of this value: zero for UTC; for a local time the
    // remembered offset, else the wall clock's offset for this wall time.
    TimeSpan Offset() const;
    // The same instant in the other form. Results beyond the calendar are
    // clamped to its first or last tick.
    DateTime ToUniversal() const;
    DateTime ToLocal() const;

    // Moves the tick count, keeping the kind; clamped to the calendar.
    DateTime Add(TimeSpan span) const;
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }

    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Utc;
    bool hasOffset_ = false;
    std::int64_t offsetTicks_ = 0;
};

} // namespace engine
