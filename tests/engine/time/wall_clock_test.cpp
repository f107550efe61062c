/*
 * Checks how the current time, its zone offset and differences between times come from whichever
 * clock is installed. A ScopedWallClock puts a TestClock in place, the static WallClock calls then
 * read it live, and the end of the scope puts back the clock before it. Daylight-saving tests feed
 * instants and wall times on both sides of each change. The system clock is held against real time
 * and against TZ rules, which ScopedTz sets for the whole process and takes back. The last test
 * shifts another clock and follows it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/time/DateTime.h"
#include "engine/time/Timestamp.h"
#include "engine/time/WallClock.h"

using namespace engine;

namespace {
std::int64_t UtcTicks(int y, int mo, int d, int h = 0, int mi = 0) {
    return DateTime::FromCivil({y, mo, d, h, mi, 0, 0}, DateTimeKind::Utc)->Ticks();
}

// An offset west of UTC needs both parts negative: Hours(-3, -30) is -210 minutes, while Hours(-3,
// 30) would be -150.
TimeSpan Hours(int h, int m = 0) {
    return TimeSpan::FromParts(0, h, m, 0);
}

// Sets TZ for the scope and puts the previous value back.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            // Copied into a string before setenv runs, since that call may overwrite or free the
            // text getenv returned.
            previous_ = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTz() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last read, so it has to read TZ again after each change.
        tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::optional<std::string> previous_;
};
} // namespace

TEST(WallClock, TestClockDrivesNowUtcNowAndOffset) {
    TestClock clock(UtcTicks(2024, 3, 15, 17, 30), Hours(1));
    ScopedWallClock scope(clock);

    EXPECT_EQ(WallClock::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(WallClock::UtcNow().Civil(), (CivilTime{2024, 3, 15, 17, 30, 0, 0}));
    EXPECT_EQ(WallClock::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(WallClock::Now().Civil(), (CivilTime{2024, 3, 15, 18, 30, 0, 0}));
    EXPECT_EQ(WallClock::LocalOffset(), Hours(1));

    clock.Advance(TimeSpan::FromMinutes(45));
    clock.SetOffset(Hours(-3, -30));
    // 17:30 plus 45 minutes is 18:15 UTC, and less 3:30 that is 14:45.
    EXPECT_EQ(WallClock::Now().Civil(), (CivilTime{2024, 3, 15, 14, 45, 0, 0}));
    EXPECT_EQ(WallClock::LocalOffset(), Hours(-3, -30));

    EXPECT_TRUE(clock.SetUtc({2030, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(WallClock::UtcNow().Civil(), (CivilTime{2030, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(clock.SetUtc({2030, 2, 30, 0, 0, 0, 0}));
    // A refused date leaves the clock where it was.
    EXPECT_EQ(WallClock::UtcNow().Civil(), (CivilTime{2030, 1, 2, 3, 4, 5, 6}));

    // The clock's instant, and the local time, are kept inside the calendar.
    clock.SetOffset(Hours(1));
    clock.SetUtcTicks(DateTime::kMaxTicks);
    clock.Advance(TimeSpan::FromParts(1, 0, 0, 0));
    EXPECT_EQ(WallClock::UtcNow().Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(WallClock::Now().Ticks(), DateTime::kMaxTicks);
}

TEST(WallClock, DaylightSavingRuleChangesTheOffsetAtEachInstant) {
    // Given out of order: sorted by the clock.
    TestClock clock(0, Hours(1));
    clock.SetOffsetChanges(
        {{UtcTicks(2024, 10, 27, 1), Hours(1)}, {UtcTicks(2024, 3, 31, 1), Hours(2)}});
    ScopedWallClock scope(clock);
    struct Case {
        std::int64_t utc;
        TimeSpan offset;
        int localHour;
    };
    // One tick before 01:00 UTC on 31 March the wall shows hour 1, and at 01:00 it shows 3. On 27
    // October both 00:30 and 01:00 UTC show hour 2; the offset tells them apart.
    const Case cases[] = {
        {UtcTicks(2024, 1, 1, 12), Hours(1), 13}, {UtcTicks(2024, 3, 31, 1) - 1, Hours(1), 1},
        {UtcTicks(2024, 3, 31, 1), Hours(2), 3},  {UtcTicks(2024, 10, 27, 0, 30), Hours(2), 2},
        {UtcTicks(2024, 10, 27, 1), Hours(1), 2}, {UtcTicks(2025, 1, 1), Hours(1), 1},
    };
    for (const Case& c : cases) {
        clock.SetUtcTicks(c.utc);
        EXPECT_EQ(WallClock::LocalOffset(), c.offset) << c.utc;
        EXPECT_EQ(WallClock::Now().Civil().hour, c.localHour) << c.utc;
        EXPECT_EQ(WallClock::Now().Offset(), c.offset) << c.utc;
        // Exact even in the repeated hour, because Now() carries the offset it used.
        EXPECT_EQ(WallClock::Now().ToUniversal().Ticks(), c.utc);
    }

    // Wall times: the skipped hour takes the offset from before the change,
    // the repeated hour the one from after it.
    const auto localTicks = [](int mo, int d, int h, int mi) {
        return DateTime::FromCivil({2024, mo, d, h, mi, 0, 0}, DateTimeKind::Local)->Ticks();
    };
    EXPECT_EQ(WallClock::OffsetForLocal(localTicks(3, 31, 1, 59)), Hours(1));
    EXPECT_EQ(WallClock::OffsetForLocal(localTicks(3, 31, 2, 30)), Hours(1));
    EXPECT_EQ(WallClock::OffsetForLocal(localTicks(3, 31, 3, 0)), Hours(2));
    EXPECT_EQ(WallClock::OffsetForLocal(localTicks(10, 27, 1, 59)), Hours(2));
    // 02:00 is the first wall time that occurs twice; with +01:00 it means 01:00 UTC, the change
    // itself.
    EXPECT_EQ(WallClock::OffsetForLocal(localTicks(10, 27, 2, 0)), Hours(1));
    EXPECT_EQ(WallClock::OffsetForLocal(localTicks(10, 27, 3, 0)), Hours(1));

    clock.SetOffsetChanges({});
    clock.SetUtcTicks(UtcTicks(2024, 7, 1));
    // July had +02:00 under the rule; with no changes left the constructor's offset counts again.
    EXPECT_EQ(WallClock::LocalOffset(), Hours(1));
}

TEST(WallClock, ElapsedTimeIsAWallClockDifference) {
    // A 60-minute wait that spans the autumn change: the stored start read
    // back and subtracted from Now() gives the wall-clock difference, as the
    // original's date-time subtraction did (here two hours).
    TestClock clock(UtcTicks(2024, 10, 27, 0, 30), Hours(1));
    clock.SetOffsetChanges(
        {{UtcTicks(2024, 3, 31, 1), Hours(2)}, {UtcTicks(2024, 10, 27, 1), Hours(1)}});
    ScopedWallClock scope(clock);
    const std::string stored = Timestamp::Format(WallClock::Now());

    clock.Advance(TimeSpan::FromMinutes(30));
    const auto start = Timestamp::Parse(stored);
    ASSERT_TRUE(start.ok());
    // Subtraction works on wall ticks and ignores the offsets: 01:00 UTC shows 02:00 while the
    // start showed 02:30, so time seems to run back.
    EXPECT_EQ((WallClock::Now() - *start.time).TotalMinutes(), -30.0);

    clock.Advance(TimeSpan::FromMinutes(150));
    // It is now 03:30 UTC, shown as 04:30, less 02:30. A true duration needs both sides in UTC, as
    // below.
    EXPECT_EQ((WallClock::Now() - *start.time).TotalMinutes(), 120.0);
    // Compared as instants the wait is exact.
    EXPECT_EQ((WallClock::UtcNow() - start.time->ToUniversal()).TotalMinutes(), 180.0);
}

TEST(WallClock, ScopesNestAndRestoreTheSystemClock) {
    const Clock* system = &WallClock::Current();
    EXPECT_NE(dynamic_cast<const SystemClock*>(system), nullptr);
    TestClock outer(UtcTicks(2020, 1, 1));
    TestClock inner(UtcTicks(2021, 1, 1));
    {
        ScopedWallClock a(outer);
        EXPECT_EQ(&WallClock::Current(), &outer);
        {
            ScopedWallClock b(inner);
            EXPECT_EQ(WallClock::UtcNow().Civil().year, 2021);
        }
        EXPECT_EQ(WallClock::UtcNow().Civil().year, 2020);
    }
    EXPECT_EQ(&WallClock::Current(), system);
    // With no scope open this returns null, not the address of the system clock that Current()
    // gives.
    EXPECT_EQ(WallClock::Set(nullptr), nullptr);
}

TEST(WallClock, SystemClockUsesRealTimeAndTheProcessZone) {
    const std::int64_t before = UtcTicks(1970, 1, 1) + std::time(nullptr) * kTicksPerSecond;
    const std::int64_t now = WallClock::UtcNow().Ticks();
    // std::time drops the part of a second, so the upper limit is one second later.
    const std::int64_t after = UtcTicks(1970, 1, 1) + (std::time(nullptr) + 1) * kTicksPerSecond;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);

    // POSIX zone rules need no zone database: central Europe with its
    // March/October changes, and a fixed zone west of UTC.
    SystemClock system;
    {
        // POSIX writes offsets with the sign reversed, so CET-1 is +01:00. The changes fall on the
        // last Sunday of March at 02:00 winter time and of October at 03:00 summer time, both
        // 01:00 UTC.
        ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(2024, 1, 15)), Hours(1));
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(2024, 3, 31, 1) - 1), Hours(1));
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(2024, 3, 31, 1)), Hours(2));
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(2024, 7, 15)), Hours(2));
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(2024, 10, 27, 1)), Hours(1));
        const std::int64_t repeated =
            DateTime::FromCivil({2024, 10, 27, 2, 30, 0, 0}, DateTimeKind::Local)->Ticks();
        EXPECT_EQ(system.OffsetForLocal(repeated), Hours(1));
    }
    {
        ScopedTz tz("XYZ+3:30");
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(2024, 6, 1)), Hours(-3, -30));
        // Before 1970 too.
        EXPECT_EQ(system.OffsetAtUtc(UtcTicks(1900, 6, 1) + 1), Hours(-3, -30));
    }
}

// A device clock set ahead or back moves the instant and keeps the zone's rules.
TEST(ShiftedClockTest, MovesTheBaseClockByTheShiftWithinTheCalendar) {
    // The zone change falls on day 6, between the base clock's day 5 and the shifted day 6.5, so
    // the offset shows which instant was used.
    TestClock base(5 * kTicksPerDay, TimeSpan::FromTicks(2 * kTicksPerHour));
    base.SetOffsetChanges({{6 * kTicksPerDay, TimeSpan::FromTicks(3 * kTicksPerHour)}});
    ShiftedClock clock(base);
    EXPECT_EQ(clock.UtcTicks(), 5 * kTicksPerDay);
    clock.SetShift(TimeSpan::FromTicks(36 * kTicksPerHour));
    EXPECT_EQ(clock.UtcTicks(), 5 * kTicksPerDay + 36 * kTicksPerHour);
    // The offset is the one in force at the moved instant.
    EXPECT_EQ(clock.OffsetAtUtc(clock.UtcTicks()).Ticks(), 3 * kTicksPerHour);
    base.SetUtcTicks(7 * kTicksPerDay);
    EXPECT_EQ(clock.UtcTicks(), 7 * kTicksPerDay + 36 * kTicksPerHour) << "follows the base";

    // A new shift replaces the earlier one: day 7 less 8 days is before the calendar, whereas
    // adding to the 36 hours would leave day 0.5.
    clock.SetShift(TimeSpan::FromTicks(-8 * kTicksPerDay));
    EXPECT_EQ(clock.UtcTicks(), DateTime::kMinTicks) << "kept within the calendar";
    base.SetUtcTicks(DateTime::kMaxTicks - kTicksPerDay);
    clock.SetShift(TimeSpan::FromTicks(2 * kTicksPerDay));
    EXPECT_EQ(clock.UtcTicks(), DateTime::kMaxTicks);

    ScopedWallClock installed(clock);
    EXPECT_EQ(WallClock::UtcNow().Ticks(), DateTime::kMaxTicks);
}
