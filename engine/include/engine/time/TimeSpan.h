#pragma once
// A signed length of time counted in 100-nanosecond ticks, the unit the stored
// timestamps use.
//
// Components (Days, Hours, Minutes, Seconds, Milliseconds) are each truncated
// toward zero and carry the sign of the whole span: -90 minutes is 0 days,
// -1 hours, -30 minutes. Totals are doubles. Arithmetic saturates at the
// 64-bit limits instead of overflowing.
//
// Two-digit "00" display of a component is engine::text::FormatTwoDigits
// (text/Numbers.h): -5 -> "-05".
#include <compare>
#include <cstdint>

namespace engine {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    // Whole components; the sum saturates.
    static TimeSpan FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                              std::int64_t seconds);
    // Fractional minutes are rounded to the nearest millisecond (half away
    // from zero). NaN gives a zero span; out-of-range values saturate.
    static TimeSpan FromMinutes(double minutes);

    constexpr std::int64_t Ticks() const { return ticks_; }

    constexpr std::int64_t Days() const { return ticks_ / kTicksPerDay; }
    constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
    constexpr int Milliseconds() const {
        return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
    }

    double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }

    // This span plus `minutes` (rounded as in FromMinutes).
    TimeSpan AddMinutes(double minutes) const;

    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

} // namespace engine
