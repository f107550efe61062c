/*
 * Tick arithmetic that sticks at the 64-bit limits instead of wrapping. Whole parts are turned
 * into ticks and summed through two saturating helpers, which addition also uses, while
 * subtraction and negation deal with their own overflow. Fractional minutes take a separate route
 * through rounded milliseconds.
 */
#include "engine/time/TimeSpan.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // Addition overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? kMax : kMin;
    }
    return sum;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return (a < 0) != (b < 0) ? kMin : kMax;
    }
    return product;
}
} // namespace

TimeSpan TimeSpan::FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                             std::int64_t seconds) {
    // Each step saturates by itself: if days already reach kMax, a negative hours part still pulls
    // the total back below it.
    std::int64_t ticks = SaturatingMul(days, kTicksPerDay);
    ticks = SaturatingAdd(ticks, SaturatingMul(hours, kTicksPerHour));
    ticks = SaturatingAdd(ticks, SaturatingMul(minutes, kTicksPerMinute));
    ticks = SaturatingAdd(ticks, SaturatingMul(seconds, kTicksPerSecond));
    return TimeSpan(ticks);
}

TimeSpan TimeSpan::FromMinutes(double minutes) {
    if (std::isnan(minutes)) {
        return TimeSpan();
    }
    // 0.00001 minutes is 0.6 ms and becomes 1 ms.
    const double millis = std::round(minutes * 60'000.0);
    // Beyond this many milliseconds the tick count no longer fits.
    constexpr double kLimit = static_cast<double>(kMax / kTicksPerMillisecond);
    // Both limits are tested before the cast, because converting a double outside the integer
    // range is undefined.
    if (millis >= kLimit) {
        return TimeSpan(kMax);
    }
    if (millis <= -kLimit) {
        return TimeSpan(kMin);
    }
    return TimeSpan(static_cast<std::int64_t>(millis) * kTicksPerMillisecond);
}

TimeSpan TimeSpan::AddMinutes(double minutes) const {
    return *this + FromMinutes(minutes);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return TimeSpan(SaturatingAdd(ticks_, other.ticks_));
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &difference)) {
        // Only operands of opposite sign overflow here, so subtracting a negative passed the top.
        return TimeSpan(other.ticks_ < 0 ? kMax : kMin);
    }
    return TimeSpan(difference);
}

TimeSpan TimeSpan::operator-() const {
    // kMin has no positive counterpart in 64 bits.
    return TimeSpan(ticks_ == kMin ? kMax : -ticks_);
}

} // namespace engine
