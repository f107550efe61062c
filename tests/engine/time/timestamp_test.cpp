/*
 * Checks calendar arithmetic on tick counts and the signed decimal text in which times are stored.
 * The helpers turn civil fields into expected UTC ticks and set the local-kind bit, so
 * expectations are written as instants. The storage tests first install a TestClock through
 * ScopedWallClock, because writing and reading both depend on its offset: writing a local time
 * subtracts it, reading one adds it back. The cases press on the calendar's ends, on hours that a
 * daylight-saving change repeats or skips, and on text that must be refused with a particular
 * error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/time/DateTime.h"
#include "engine/time/Timestamp.h"
#include "engine/time/WallClock.h"

using namespace engine;

namespace {
constexpr std::int64_t kMax = DateTime::kMaxTicks;
// UTC times before the calendar starts are stored counting back from this value, so minus one tick
// is written as kCeiling - 1.
constexpr std::int64_t kCeiling = Timestamp::kTicksCeiling;

// An invalid date is reported as a failure and gives -1, a count outside the calendar, so the
// helper never dereferences an empty result.
std::int64_t UtcTicks(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int f = 0) {
    const auto t = DateTime::FromCivil({y, mo, d, h, mi, s, f}, DateTimeKind::Utc);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t ? t->Ticks() : -1;
}

// The OR is done unsigned because the local bit is the sign bit; after the cast a local-kind value
// is a negative number.
std::int64_t LocalForm(std::uint64_t utcTicks) {
    return static_cast<std::int64_t>(utcTicks | Timestamp::kLocalBit);
}

TimeSpan Hours(int h, int m = 0) {
    return TimeSpan::FromParts(0, h, m, 0);
}

// Central European rule for 2024: +01:00, +02:00 from 31 March 01:00 UTC,
// back to +01:00 on 27 October 01:00 UTC.
TestClock EuropeClock2024() {
    // The constructor's +01:00 holds before the first listed change. The clock stands at 1 June,
    // inside summer time, so a reader that used the current offset in place of the value's own
    // would be caught.
    TestClock clock(UtcTicks(2024, 6, 1), Hours(1));
    clock.SetOffsetChanges(
        {{UtcTicks(2024, 10, 27, 1), Hours(1)}, {UtcTicks(2024, 3, 31, 1), Hours(2)}});
    return clock;
}
} // namespace

TEST(DateTimeCalendar, KnownTickCountsBothWays) {
    // Expected tick counts computed independently (days since 0001-01-01
    // times 864'000'000'000, plus the time of day).
    struct Case {
        CivilTime civil;
        std::int64_t ticks;
    };
    // The dates sit where the leap rules bite. 1900-03-01 follows a 28-day February, 2000-03-01 a
    // 29-day one. Year 4 has the first leap day: 3 * 365 + 59 = 1154 days, times 864'000'000'000.
    // The last day of 1600 is day 146096 of its 400-year cycle, counted from zero; dividing that
    // by 36524 gives 4, though the century index only runs from 0 to 3.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0, 0}, 621'355'968'000'000'000},
        {{2000, 1, 1, 0, 0, 0, 0}, 630'822'816'000'000'000},
        {{2000, 3, 1, 0, 0, 0, 0}, 630'874'656'000'000'000},
        {{1900, 3, 1, 0, 0, 0, 0}, 599'317'056'000'000'000},
        {{4, 2, 29, 0, 0, 0, 0}, 997'056'000'000'000},
        {{1600, 12, 31, 23, 59, 59, 0}, 504'911'231'990'000'000},
        {{2024, 2, 29, 12, 0, 0, 0}, 638'448'048'000'000'000},
        {{2024, 3, 15, 17, 30, 0, 0}, 638'461'206'000'000'000},
        {{9999, 12, 31, 23, 59, 59, 9'999'999}, kMax},
    };
    for (const Case& c : cases) {
        const auto t = DateTime::FromCivil(c.civil, DateTimeKind::Utc);
        ASSERT_TRUE(t.has_value()) << c.ticks;
        EXPECT_EQ(t->Ticks(), c.ticks) << c.civil.year << "-" << c.civil.month;
        EXPECT_EQ(t->Civil(), c.civil) << c.ticks;
    }
}

TEST(DateTimeCalendar, RejectsFieldsOutsideTheCalendar) {
    // Each row breaks one field. The time fields have exclusive upper limits: hour 24, minute 60
    // and second 60 are refused, so there is no 24:00 and no leap second, and the fraction counts
    // ticks from 0 to 9'999'999. 1900 has no leap day because a century year must divide by 400.
    const CivilTime bad[] = {
        {0, 12, 31, 0, 0, 0, 0},   {10000, 1, 1, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0},
        {1900, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 10'000'000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const CivilTime& c : bad) {
        EXPECT_FALSE(DateTime::FromCivil(c, DateTimeKind::Local).has_value())
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second << "." << c.fraction;
    }
    EXPECT_TRUE(DateTime::FromCivil({2000, 2, 29, 0, 0, 0, 0}, DateTimeKind::Local).has_value());
    EXPECT_FALSE(DateTime::FromTicks(-1, DateTimeKind::Utc).has_value());
    EXPECT_FALSE(DateTime::FromTicks(kMax + 1, DateTimeKind::Utc).has_value());
}

TEST(DateTimeCalendar, ArithmeticIsOnTicksAndClampsAtTheEdges) {
    const DateTime start = *DateTime::FromCivil({2024, 12, 31, 23, 30, 0, 0}, DateTimeKind::Local);
    const DateTime end = start.AddMinutes(60);
    EXPECT_EQ(end.Civil(), (CivilTime{2025, 1, 1, 0, 30, 0, 0}));
    EXPECT_EQ(end.Kind(), DateTimeKind::Local);
    EXPECT_EQ((end - start).TotalMinutes(), 60.0);
    // The span is -60 minutes. Its parts are -1 hour and 0 minutes: Minutes() gives what is left
    // below an hour, while TotalMinutes() gives the whole length.
    EXPECT_EQ((start - end).Minutes(), 0);
    EXPECT_EQ((start - end).Hours(), -1);
    EXPECT_EQ((start + TimeSpan::FromParts(1, 0, 0, 0)).Civil().day, 1);
    EXPECT_LT(start, end);

    const DateTime last = *DateTime::FromTicks(kMax, DateTimeKind::Utc);
    // Going past either end saturates instead of failing or wrapping, so a caller can't tell from
    // the result that part of the span was dropped.
    EXPECT_EQ((last + TimeSpan::FromParts(1, 0, 0, 0)).Ticks(), kMax);
    EXPECT_EQ((DateTime() - TimeSpan(1)).Ticks(), 0);
}

TEST(Timestamp, RoundTripsLocalTimesThroughTheStoredText) {
    // Each case: the zone, a local wall time, and the UTC instant it must be
    // stored as (worked out by hand from the offset).
    struct Case {
        const char* what;
        TestClock clock;
        CivilTime local;
        // Ticks before the local bit is added. They may lie above kMax, or just below the ceiling,
        // when the UTC instant falls outside the calendar.
        std::int64_t storedUtcTicks;
    };
    // The local time less the offset gives the stored instant: 18:30 at +01:00 is 17:30. In
    // October 02:30 less one hour is 01:30 UTC, the second pass of that hour. At +14:00 a local
    // 13:59:59.9999999 is one tick before zero and is stored as kCeiling - 1, while the next tick,
    // 14:00, is stored as 0.
    const Case cases[] = {
        {"UTC+01:00",
         TestClock(0, Hours(1)),
         {2024, 3, 15, 18, 30, 0, 0},
         UtcTicks(2024, 3, 15, 17, 30)},
        {"UTC-05:00 across new year",
         TestClock(0, Hours(-5)),
         {2023, 12, 31, 22, 0, 0, 0},
         UtcTicks(2024, 1, 1, 3)},
        {"UTC+05:30 on a leap day",
         TestClock(0, Hours(5, 30)),
         {2000, 2, 29, 5, 0, 0, 1234},
         UtcTicks(2000, 2, 28, 23, 30, 0, 1234)},
        {"UTC", TestClock(0), {1970, 1, 1, 0, 0, 0, 0}, 621'355'968'000'000'000},
        {"last tick before spring forward",
         EuropeClock2024(),
         {2024, 3, 31, 1, 59, 59, 9'999'999},
         UtcTicks(2024, 3, 31, 0, 59, 59, 9'999'999)},
        {"first hour of summer time",
         EuropeClock2024(),
         {2024, 3, 31, 3, 0, 0, 0},
         UtcTicks(2024, 3, 31, 1)},
        {"summer", EuropeClock2024(), {2024, 7, 1, 12, 0, 0, 0}, UtcTicks(2024, 7, 1, 10)},
        {"just before the repeated hour",
         EuropeClock2024(),
         {2024, 10, 27, 1, 59, 0, 0},
         UtcTicks(2024, 10, 26, 23, 59)},
        // 02:30 happens twice; a wall time picks the second (winter) one.
        {"inside the repeated hour",
         EuropeClock2024(),
         {2024, 10, 27, 2, 30, 0, 0},
         UtcTicks(2024, 10, 27, 1, 30)},
        {"after the repeated hour",
         EuropeClock2024(),
         {2024, 10, 27, 3, 0, 0, 0},
         UtcTicks(2024, 10, 27, 2)},
        {"year 1 west of UTC",
         TestClock(0, Hours(-5)),
         {1, 1, 1, 0, 0, 0, 0},
         UtcTicks(1, 1, 1, 5)},
        // UTC would be one hour before the calendar starts: wrapped below the ceiling.
        {"year 1 east of UTC",
         TestClock(0, Hours(1)),
         {1, 1, 1, 0, 0, 0, 0},
         kCeiling - kTicksPerHour},
        {"year 1 at +14:00, last negative tick",
         TestClock(0, Hours(14)),
         {1, 1, 1, 13, 59, 59, 9'999'999},
         kCeiling - 1},
        {"year 1 at +14:00, first valid tick", TestClock(0, Hours(14)), {1, 1, 1, 14, 0, 0, 0}, 0},
        // UTC lies past the calendar's end; stored as is.
        {"year 9999 west of UTC",
         TestClock(0, Hours(-5)),
         {9999, 12, 31, 23, 59, 59, 9'999'999},
         kMax + 5 * kTicksPerHour},
        {"year 9999 at -12:00",
         TestClock(0, Hours(-12)),
         {9999, 12, 31, 12, 0, 0, 0},
         UtcTicks(9999, 12, 31) + kTicksPerDay},
        {"year 9999 east of UTC",
         TestClock(0, Hours(14)),
         {9999, 12, 31, 23, 59, 59, 9'999'999},
         kMax - 14 * kTicksPerHour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWallClock scope(c.clock);
        const auto local = DateTime::FromCivil(c.local, DateTimeKind::Local);
        ASSERT_TRUE(local.has_value());

        const std::int64_t stored = Timestamp::ToBinary(*local);
        EXPECT_EQ(stored, LocalForm(static_cast<std::uint64_t>(c.storedUtcTicks)));
        const std::string text = Timestamp::Format(*local);
        EXPECT_EQ(text, std::to_string(stored));
        EXPECT_EQ(text.front(), '-');

        const TimestampResult back = Timestamp::Parse(text);
        ASSERT_TRUE(back.ok()) << TimestampErrorName(back.error);
        EXPECT_EQ(back.time->Kind(), DateTimeKind::Local);
        // The range has to be judged after the offset is added. Under -05:00 the stored kMax + 5
        // hours is past the calendar, yet its local time is exactly kMax; under +01:00 the wrapped
        // kCeiling - 1 hour comes back as tick 0.
        EXPECT_EQ(back.time->Civil(), c.local);
        // Written again it is the same text.
        EXPECT_EQ(Timestamp::Format(*back.time), text);
    }
}

TEST(Timestamp, KnownValueFromAStoredSave) {
    // 2024-03-15 18:30:00 at UTC+01:00 is 17:30:00 UTC:
    //   days from 0001-01-01 to 2024-03-15 = 738959
    //   ticks = 738959 * 864'000'000'000 + 17.5 * 36'000'000'000 = 638'461'206'000'000'000
    //   with bit 63 set, as a signed number: 638'461'206'000'000'000 - 2^63
    //   = -8'584'910'830'854'775'808
    const char* const kStored = "-8584910830854775808";
    TestClock clock(0, Hours(1));
    ScopedWallClock scope(clock);

    const auto local = DateTime::FromCivil({2024, 3, 15, 18, 30, 0, 0}, DateTimeKind::Local);
    ASSERT_TRUE(local.has_value());
    // The literal depends on neither LocalForm nor the Timestamp constants, so a change to the bit
    // layout that the other tests would follow fails here.
    EXPECT_EQ(Timestamp::Format(*local), kStored);

    const TimestampResult read = Timestamp::Parse(kStored);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.time->Civil(), (CivilTime{2024, 3, 15, 18, 30, 0, 0}));
    EXPECT_EQ(read.time->ToUniversal().Ticks(), 638'461'206'000'000'000);
}

TEST(Timestamp, ReadingUsesTheOffsetInForceNow) {
    // Written in one zone, read in another: the same instant, other wall time.
    TestClock paris(0, Hours(1));
    TestClock newYork(0, Hours(-5));
    std::string text;
    {
        ScopedWallClock scope(paris);
        text = Timestamp::Format(
            *DateTime::FromCivil({2024, 3, 15, 18, 30, 0, 0}, DateTimeKind::Local));
    }
    ScopedWallClock scope(newYork);
    const TimestampResult read = Timestamp::Parse(text);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.time->Civil(), (CivilTime{2024, 3, 15, 12, 30, 0, 0}));

    // A winter value read in summer takes the winter offset of its own instant.
    TestClock europe = EuropeClock2024();
    ScopedWallClock europeScope(europe);
    // The clock stands in June at +02:00, but 10 January 08:00 UTC lies before the March change
    // and takes +01:00, giving 9. Using the clock's present offset would give 10.
    const auto winter = Timestamp::Parse(std::to_string(LocalForm(UtcTicks(2024, 1, 10, 8))));
    ASSERT_TRUE(winter.ok());
    EXPECT_EQ(winter.time->Civil().hour, 9);
}

TEST(Timestamp, NowInTheRepeatedHourKeepsItsInstant) {
    // At 00:30 UTC on 27 October the wall clock first shows 02:30 (+02:00).
    // Written from Now() it must store that instant, not the second 02:30.
    TestClock clock = EuropeClock2024();
    clock.SetUtcTicks(UtcTicks(2024, 10, 27, 0, 30));
    ScopedWallClock scope(clock);

    const DateTime now = WallClock::Now();
    EXPECT_EQ(now.Civil(), (CivilTime{2024, 10, 27, 2, 30, 0, 0}));
    // Now() keeps the offset it was made with, +02:00, so 02:30 goes back to 00:30 UTC. The same
    // fields passed to FromCivil carry no such choice and would be stored as 01:30 UTC.
    EXPECT_EQ(Timestamp::ToBinary(now), LocalForm(UtcTicks(2024, 10, 27, 0, 30)));

    const TimestampResult read = Timestamp::Parse(Timestamp::Format(now));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.time->Civil(), now.Civil());
    EXPECT_EQ(read.time->ToUniversal().Ticks(), UtcTicks(2024, 10, 27, 0, 30));
}

TEST(Timestamp, SkippedHourReadsBackAnHourLater) {
    // 02:30 on 31 March does not exist; it is taken with the winter offset
    // (01:30 UTC) and so reads back as 03:30 summer time.
    TestClock clock = EuropeClock2024();
    ScopedWallClock scope(clock);
    const auto skipped = DateTime::FromCivil({2024, 3, 31, 2, 30, 0, 0}, DateTimeKind::Local);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(Timestamp::ToBinary(*skipped), LocalForm(UtcTicks(2024, 3, 31, 1, 30)));
    const TimestampResult read = Timestamp::FromBinary(Timestamp::ToBinary(*skipped));
    ASSERT_TRUE(read.ok());
    // 01:30 UTC is past the 01:00 change, so two hours are added. The shift happens once: 03:30
    // less two hours is 01:30 UTC again.
    EXPECT_EQ(read.time->Civil(), (CivilTime{2024, 3, 31, 3, 30, 0, 0}));
}

TEST(Timestamp, OtherKindsAndWritingAUtcTime) {
    TestClock clock(0, Hours(2));
    ScopedWallClock scope(clock);
    const std::int64_t noon = UtcTicks(2024, 5, 1, 12);

    // UTC kind: the ticks as stored, still UTC.
    const TimestampResult utc =
        Timestamp::FromBinary(static_cast<std::int64_t>(Timestamp::kUtcBit | noon));
    ASSERT_TRUE(utc.ok());
    EXPECT_EQ(utc.time->Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.time->Ticks(), noon);
    EXPECT_EQ(utc.time->ToLocal().Civil().hour, 14);

    // Unspecified kind: the stored ticks are the local wall time.
    const TimestampResult plain = Timestamp::Parse(std::to_string(noon));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.time->Kind(), DateTimeKind::Local);
    EXPECT_EQ(plain.time->Civil().hour, 12);
    // Writing turns the unspecified kind into the local one, so the text changes although the wall
    // time doesn't: 12:00 less two hours is 10:00 UTC.
    EXPECT_EQ(Timestamp::ToBinary(*plain.time), LocalForm(noon - 2 * kTicksPerHour));

    // A UTC time is written in the local form of the same instant.
    const DateTime utcNoon = *DateTime::FromTicks(noon, DateTimeKind::Utc);
    EXPECT_EQ(Timestamp::ToBinary(utcNoon), LocalForm(noon));
    // The UTC kind isn't kept in the text: the value reads back as a local time, 14:00 at +02:00.
    EXPECT_EQ(Timestamp::Parse(Timestamp::Format(utcNoon)).time->Civil().hour, 14);

    // The extremes of the text form.
    EXPECT_TRUE(Timestamp::Parse("0").ok());
    EXPECT_TRUE(Timestamp::Parse("3155378975999999999").ok());
    EXPECT_TRUE(Timestamp::Parse("+3155378975999999999").ok());
}

TEST(Timestamp, RejectsMalformedAndOutOfRangeValues) {
    TestClock clock(0, Hours(1));
    ScopedWallClock scope(clock);
    const auto localText = [](std::uint64_t ticks) { return std::to_string(LocalForm(ticks)); };
    struct Case {
        std::string text;
        TimestampError error;
    };
    // Digits that don't fit a signed 64-bit number count as NotANumber; OutOfRange is for numbers
    // that parse but name no calendar time. At +01:00 kMax - 1 hour + 1 tick becomes local kMax +
    // 1, and kCeiling - 2 hours means minus two hours, still one hour before the calendar once the
    // offset is added. -1 has all its bits set, and so both kind bits.
    const Case cases[] = {
        {"", TimestampError::NotANumber},
        {"abc", TimestampError::NotANumber},
        {"12x", TimestampError::NotANumber},
        {" 12", TimestampError::NotANumber},
        {"12 ", TimestampError::NotANumber},
        {"-", TimestampError::NotANumber},
        {"+-12", TimestampError::NotANumber},
        {"1.5", TimestampError::NotANumber},
        {"99999999999999999999", TimestampError::NotANumber},
        {"-9223372036854775809", TimestampError::NotANumber},
        {"9223372036854775808", TimestampError::NotANumber},
        // Unspecified and UTC kinds one tick past 9999-12-31 23:59:59.9999999.
        {"3155378976000000000", TimestampError::OutOfRange},
        {std::to_string(static_cast<std::int64_t>(Timestamp::kUtcBit) + kMax + 1),
         TimestampError::OutOfRange},
        // Local kind whose local time (UTC + 1 h) is past the calendar.
        {localText(kMax - kTicksPerHour + 1), TimestampError::OutOfRange},
        {localText(kMax + kTicksPerDay), TimestampError::OutOfRange},
        // Wrapped below the ceiling, but further back than any offset reaches.
        {localText(kCeiling - kTicksPerDay + 1), TimestampError::OutOfRange},
        {localText(kCeiling - 2 * kTicksPerHour), TimestampError::OutOfRange},
        // Both kind bits.
        {"-1", TimestampError::BadKind},
        {std::to_string(static_cast<std::int64_t>(
             0xC000'0000'0000'0000ULL | static_cast<std::uint64_t>(UtcTicks(2024, 1, 1)))),
         TimestampError::BadKind},
    };
    for (const Case& c : cases) {
        const TimestampResult result = Timestamp::Parse(c.text);
        EXPECT_FALSE(result.ok()) << '"' << c.text << '"';
        EXPECT_EQ(result.error, c.error)
            << '"' << c.text << "\": " << TimestampErrorName(result.error);
    }
    // The edges just inside.
    EXPECT_TRUE(Timestamp::Parse(localText(kMax - kTicksPerHour)).ok());
    // Minus one hour plus the offset is tick 0, the first valid one, just as kMax - 1 hour above
    // becomes exactly kMax.
    EXPECT_TRUE(Timestamp::Parse(localText(kCeiling - kTicksPerHour)).ok());
}
