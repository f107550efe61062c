/*
 * Checks time span arithmetic on signed 64-bit ticks: splitting into components, totals, rounding
 * to milliseconds and clamping at the limits. Components share the sign of the span, and results
 * beyond the range stop at the nearest limit instead of wrapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/text/Numbers.h"
#include "engine/time/TimeSpan.h"

using namespace engine;

TEST(TimeSpan, ComponentsTruncateTowardZeroWithTheSpanSign) {
    struct Case {
        const char* what;
        TimeSpan span;
        std::int64_t days;
        int hours, minutes, seconds, millis;
    };
    // FromParts takes no milliseconds, so the last 5 ms are added as ticks.
    const TimeSpan oneOfEach = TimeSpan::FromParts(1, 2, 3, 4) + TimeSpan(5 * kTicksPerMillisecond);
    const Case cases[] = {
        {"-90 minutes", TimeSpan::FromMinutes(-90), 0, -1, -30, 0, 0},
        {"+90 minutes", TimeSpan::FromMinutes(90), 0, 1, 30, 0, 0},
        {"1d 2h 3m 4s 5ms", oneOfEach, 1, 2, 3, 4, 5},
        {"-(1d 2h 3m 4s 5ms)", -oneOfEach, -1, -2, -3, -4, -5},
        {"-1 day -1 second", TimeSpan::FromParts(-1, 0, 0, -1), -1, 0, 0, -1, 0},
        {"-59 seconds", TimeSpan::FromParts(0, 0, 0, -59), 0, 0, 0, -59, 0},
        {"-1 tick", TimeSpan(-1), 0, 0, 0, 0, 0},
        {"-25 hours", TimeSpan::FromParts(0, -25, 0, 0), -1, -1, 0, 0, 0},
        {"mixed signs add up", TimeSpan::FromParts(0, 1, -90, 0), 0, 0, -30, 0, 0},
    };
    // Each component is what remains after the larger units are taken out: -25 hours is -1 day and
    // -1 hour. Mixed parts are summed first, so 1 hour and -90 minutes is -30 minutes with an hour
    // component of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_EQ(c.span.Milliseconds(), c.millis);
    }
}

TEST(TimeSpan, TotalsAndTwoDigitDisplay) {
    const TimeSpan span = TimeSpan::FromMinutes(-90);
    // -90 of 1440 minutes is exactly -1/16, which a double holds without error, so exact equality
    // works here.
    EXPECT_EQ(span.TotalDays(), -0.0625);
    EXPECT_EQ(span.TotalHours(), -1.5);
    EXPECT_EQ(span.TotalMinutes(), -90.0);
    EXPECT_EQ(span.TotalSeconds(), -5400.0);
    EXPECT_EQ(TimeSpan(1).TotalSeconds(), 1e-7);

    // A countdown "hh:mm:ss" built from components the way the game shows it.
    const auto show = [](TimeSpan s) {
        std::string out = text::FormatTwoDigits(s.Hours());
        out += ':';
        out += text::FormatTwoDigits(s.Minutes());
        out += ':';
        out += text::FormatTwoDigits(s.Seconds());
        return out;
    };
    EXPECT_EQ(show(TimeSpan::FromParts(0, 0, 59, 5)), "00:59:05");
    EXPECT_EQ(show(TimeSpan::FromParts(0, 0, -5, -7)), "00:-05:-07");
}

// Minutes are rounded to the nearest millisecond, not to the tick: 0.4 ms becomes 0 and 0.6 ms
// becomes a full millisecond. NaN gives 0, and huge values clamp.
TEST(TimeSpan, MinutesRoundToTheMillisecondAndSaturate) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double minutes;
        std::int64_t ticks;
    };
    const Case cases[] = {
        {1.5, 90 * kTicksPerSecond},
        {-1.5, -90 * kTicksPerSecond},
        {60, kTicksPerHour},
        {0.4 / 60'000, 0},                    // 0.4 ms
        {0.6 / 60'000, kTicksPerMillisecond}, // 0.6 ms
        {-0.6 / 60'000, -kTicksPerMillisecond},
        {std::nan(""), 0},
        {1e300, kMax},
        {-1e300, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeSpan::FromMinutes(c.minutes).Ticks(), c.ticks) << c.minutes;
    }
    EXPECT_EQ(TimeSpan::FromMinutes(30).AddMinutes(-45).TotalMinutes(), -15.0);
    EXPECT_EQ((TimeSpan(kMax) + TimeSpan(1)).Ticks(), kMax);
    EXPECT_EQ((TimeSpan(kMin) - TimeSpan(1)).Ticks(), kMin);
    // Subtracting or negating kMin would give 2^63, one more than kMax can hold, so both this and
    // the next line clamp to kMax.
    EXPECT_EQ((TimeSpan(0) - TimeSpan(kMin)).Ticks(), kMax);
    EXPECT_EQ((-TimeSpan(kMin)).Ticks(), kMax);
    // Here the overflow happens while days are multiplied into ticks, not in an addition, and it
    // must clamp too.
    EXPECT_EQ(TimeSpan::FromParts(kMax, 0, 0, 0).Ticks(), kMax);
    EXPECT_LT(TimeSpan::FromMinutes(-1), TimeSpan());
}
