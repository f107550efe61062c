// Reading a stored start moment back: every way the stored text can be
// wrong gives a clear outcome and a log line, never a throw, and the instant
// is compared in UTC whatever the zone did in between.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/time/StoredStart.h"
#include "engine/time/Timestamp.h"
#include "engine/time/WallClock.h"

using namespace engine;

namespace {

// The result of FromCivil is dereferenced unchecked, so callers must pass a date that exists.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0) {
    return *DateTime::FromCivil({y, mo, d, h, mi, 0, 0}, DateTimeKind::Utc);
}

// The local bit is the top bit, so the text printed from the signed value is a negative number.
std::string LocalText(std::uint64_t utcTicks) {
    return std::to_string(static_cast<std::int64_t>(utcTicks | Timestamp::kLocalBit));
}

// One row of the stamp table. hoursBefore is read only when status is Valid.
struct StampCase {
    const char* name;
    // The stored text; nullptr for no key at all.
    const char* stored;
    StoredStartStatus status;
    // Hours before now of the instant read back (for Valid).
    double hoursBefore = 0;
};

const DateTime kNow = Utc(2025, 3, 30, 12);

// Turns the bracketed placeholders into real stamps relative to kNow, which a literal in the table
// could not express. Any other text passes through as it is, including the empty string and the
// malformed rows.
std::string Stored(const char* s) {
    const std::string text = s;
    if (text == "<10 h ago>") {
        return Timestamp::Format(kNow - TimeSpan::FromParts(0, 10, 0, 0));
    }
    if (text == "<a year ahead>") {
        return Timestamp::Format(kNow + TimeSpan::FromParts(365, 0, 0, 0));
    }
    if (text == "<one second ahead>") {
        return Timestamp::Format(kNow + TimeSpan::FromParts(0, 0, 0, 1));
    }
    if (text == "<ticks past the calendar>") {
        // Two days beyond the last valid tick, so taking off the clock's 2 h offset could not
        // bring it back into range.
        return LocalText(static_cast<std::uint64_t>(DateTime::kMaxTicks) + 2 * kTicksPerDay);
    }
    if (text == "<utc kind, 2 h ago>") {
        // Built by hand with the UTC bit, because reading has to accept this kind as well as the
        // local one and give the same sort of result.
        const auto ticks = static_cast<std::uint64_t>((kNow - TimeSpan::FromParts(0, 2, 0, 0)).Ticks());
        return std::to_string(static_cast<std::int64_t>(ticks | Timestamp::kUtcBit));
    }
    return text;
}

class StoredStartCases : public ::testing::TestWithParam<StampCase> {};

TEST_P(StoredStartCases, ReadsBackSafely) {
    const StampCase& c = GetParam();
    TestClock clock(kNow.Ticks(), TimeSpan::FromParts(0, 2, 0, 0));
    // WallClock reads from the test clock while this is in scope, so UtcNow below equals kNow
    // exactly.
    ScopedWallClock scoped(clock);
    Settings prefs(MakeMemorySettingsBackend());
    // A null pointer leaves the key out, which is Absent. An empty string is stored as a value and
    // must come back as Invalid.
    if (c.stored != nullptr) {
        prefs.SetString("AdsTimer", Stored(c.stored));
    }
    LogCapture log;
    const StoredStart got = ReadStoredStart(prefs, "AdsTimer", "timers", WallClock::UtcNow());
    EXPECT_EQ(got.status, c.status) << StoredStartStatusName(got.status);
    // The kind is UTC for every status, so callers can subtract the result from a UTC now without
    // converting it.
    EXPECT_EQ(got.utc.Kind(), DateTimeKind::Utc);
    if (c.status == StoredStartStatus::Valid) {
        EXPECT_DOUBLE_EQ((kNow - got.utc).TotalHours(), c.hoursBefore);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u);
    } else {
        EXPECT_EQ(got.utc, kNow) << "anything but a valid past moment counts from now";
    }
    // Absent is left out, so this table neither demands nor forbids a warning for a missing key.
    if (c.status == StoredStartStatus::Invalid || c.status == StoredStartStatus::Future) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "timers: \"AdsTimer\"")) << c.name;
    }
    // A bad entry stays in the store after reading. Neither repairing nor deleting it is part of
    // the read.
    EXPECT_EQ(prefs.GetString("AdsTimer", "<none>"),
              c.stored == nullptr ? std::string("<none>") : Stored(c.stored))
        << "reading never changes the store";
}

// The generator at the end uses the row names as test names, so they must be unique and made of
// letters and digits. The row "-1" has all 64 bits set and therefore both kind bits at once.
INSTANTIATE_TEST_SUITE_P(
    StampTable, StoredStartCases,
    ::testing::Values(
        StampCase{"Absent", nullptr, StoredStartStatus::Absent},
        StampCase{"TenHoursAgo", "<10 h ago>", StoredStartStatus::Valid, 10},
        StampCase{"UtcKind", "<utc kind, 2 h ago>", StoredStartStatus::Valid, 2},
        StampCase{"NonNumeric", "abc", StoredStartStatus::Invalid},
        StampCase{"Empty", "", StoredStartStatus::Invalid},
        StampCase{"SpaceAround", " -8584632744000000000", StoredStartStatus::Invalid},
        StampCase{"Fraction", "123.5", StoredStartStatus::Invalid},
        StampCase{"Overflow", "99999999999999999999999", StoredStartStatus::Invalid},
        StampCase{"BothKindBits", "-1", StoredStartStatus::Invalid},
        StampCase{"TicksPastTheCalendar", "<ticks past the calendar>",
                  StoredStartStatus::Invalid},
        StampCase{"AYearAhead", "<a year ahead>", StoredStartStatus::Future},
        StampCase{"OneSecondAhead", "<one second ahead>", StoredStartStatus::Future}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

// The key exists but holds an int, so it must be reported as Invalid and not mistaken for a
// missing key. No clock is installed here because now is passed in.
TEST(StoredStart, AnEntryOfAnotherTypeIsInvalid) {
    Settings prefs(MakeMemorySettingsBackend());
    prefs.SetInt("AdsTimer", 12);
    LogCapture log;
    const StoredStart got = ReadStoredStart(prefs, "AdsTimer", "timers", kNow);
    EXPECT_EQ(got.status, StoredStartStatus::Invalid);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "holds no valid time"));
}

TEST(StoredStart, AZoneOrDaylightSavingChangeMovesNothing) {
    // Written at 00:30 UTC in winter time (+01:00); read after the change to
    // summer time (+02:00) and again after a move to another zone (-05:00).
    TestClock clock(Utc(2025, 3, 30, 0, 30).Ticks(), TimeSpan::FromParts(0, 1, 0, 0));
    // The offset changes at 01:00 UTC, between the write at 00:30 and the read at 03:30. Local
    // time goes from 01:30 to 05:30, so subtracting local times would give 4 hours where 3 have
    // passed.
    clock.SetOffsetChanges({{Utc(2025, 3, 30, 1).Ticks(), TimeSpan::FromParts(0, 2, 0, 0)}});
    ScopedWallClock scoped(clock);
    Settings prefs(MakeMemorySettingsBackend());
    WriteStoredStart(prefs, "DailyRewardTimer", WallClock::UtcNow());
    clock.Advance(TimeSpan::FromParts(0, 3, 0, 0));
    StoredStart got = ReadStoredStart(prefs, "DailyRewardTimer", "daily", WallClock::UtcNow());
    ASSERT_EQ(got.status, StoredStartStatus::Valid);
    EXPECT_DOUBLE_EQ((WallClock::UtcNow() - got.utc).TotalHours(), 3.0);
    // The scheduled change is removed and one fixed offset of -5 h is used. UTC has not moved
    // since the last read, so the elapsed time must still be 3 hours.
    clock.SetOffsetChanges({});
    clock.SetOffset(-TimeSpan::FromParts(0, 5, 0, 0));
    got = ReadStoredStart(prefs, "DailyRewardTimer", "daily", WallClock::UtcNow());
    ASSERT_EQ(got.status, StoredStartStatus::Valid);
    EXPECT_DOUBLE_EQ((WallClock::UtcNow() - got.utc).TotalHours(), 3.0);
}

TEST(StoredStart, WritesTheStoredLocalForm) {
    TestClock clock(kNow.Ticks(), TimeSpan::FromParts(0, 2, 0, 0));
    ScopedWallClock scoped(clock);
    Settings prefs(MakeMemorySettingsBackend());
    // The returned text must be exactly what was stored, so a caller can use it without reading
    // the key back.
    const std::string text = WriteStoredStart(prefs, "AdsTimer", kNow);
    EXPECT_EQ(prefs.GetString("AdsTimer"), text);
    EXPECT_EQ(text.front(), '-') << "the local kind has the top bit set";
    const TimestampResult back = Timestamp::Parse(text);
    // Fatal, because the next line dereferences the parsed time.
    ASSERT_TRUE(back.ok());
    // Converted to UTC before comparing, since the stamp was written in local form.
    EXPECT_EQ(back.time->ToUniversal(), kNow);
}

} // namespace
