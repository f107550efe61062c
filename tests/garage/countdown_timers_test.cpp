// The menu's long countdowns from their stored starts: across restarts, at
// their edges, with the clock moved back and ahead, a zone change, and
// tampered stamps.
#include <limits>

#include "garage/RewardsFixture.h"
#include "services/playtime/timeInGame.h"

namespace garage_test {
namespace {

using engine::TimeSpan;

// RunFor drives the ticks while the wall clock stays at the fixture's start, so the stamps must
// equal Now() and the full 24 and 48 hours must remain.
TEST_F(RewardsFixture, TheFirstVisitStartsAllThreeAndAFrozenClockFinishesNone) {
    Open();
    RunFor(2.5); // three ticks with the wall clock standing still
    ASSERT_TRUE(Stored("AdsTimer").has_value());
    ASSERT_TRUE(Stored("AdsTimer_48h").has_value());
    ASSERT_TRUE(Stored("AdsTimer_testoffers").has_value());
    EXPECT_EQ(*Stored("AdsTimer"), Now());
    EXPECT_EQ(*Stored("AdsTimer_testoffers"), Now());
    EXPECT_FALSE(settings().HasKey("Timer_Finished")) << "24 h left is not over";
    EXPECT_FALSE(settings().HasKey("Timer_Finished_48h"));
    EXPECT_TRUE(settings().HasKey("AdsTimer_testoffers")) << "the new window stays open";
    EXPECT_EQ(Timers().ads24h.text, "24:00:00");
    EXPECT_EQ(Timers().ads48h.text, "48 H 00 MIN");
    EXPECT_EQ(garage::livesTimerAds, "24:00:00");
    EXPECT_EQ(Text("TimerAds48h"), "48 H 00 MIN");
}

// One absence, checked against all three countdowns: the 24-hour one, the offer window and the
// 48-hour one. powerEngineReady is the expected presence of Timer_Finished.
struct ReturnCase {
    const char* name;
    double hoursAway;
    bool powerEngineReady;
    const char* text24h;
    bool windowEnded;
    const char* text48h;
};

class CountdownReturns : public RewardsFixture,
                         public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(CountdownReturns, TimeAwayCountsInFull) {
    const ReturnCase& c = GetParam();
    Open();
    RunFor(0.2);
    // A non-zero count is needed to tell a reset from no change; the default of -1 in the checks
    // below also tells a stored 0 from a missing key.
    settings().SetInt("TEST_OFFER_DAILY_ADS_COMPLETED", 3);
    playedGamesCounter::played_games_count = 2;
    Advance(Hours(c.hoursAway));
    ReopenMenu();
    EXPECT_EQ(settings().HasKey("Timer_Finished"), c.powerEngineReady);
    EXPECT_EQ(Timers().ads24h.text, c.text24h);
    // Active() also depends on the closed panel above the object, so only activeSelf() shows the
    // object's own flag.
    EXPECT_EQ(Active("text_ready_unlock_PowerEngine"), false) << "the panel is closed";
    EXPECT_EQ(Object("text_ready_unlock_PowerEngine")->activeSelf(), c.powerEngineReady);
    EXPECT_EQ(Timers().ads48h.text, c.text48h);
    if (c.windowEnded) {
        EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED", -1), 0);
        EXPECT_FALSE(settings().HasKey("AdsTimer_testoffers"));
        // The next visit opens a new window from then.
        ReopenMenu();
        ASSERT_TRUE(Stored("AdsTimer_testoffers").has_value());
        EXPECT_EQ(*Stored("AdsTimer_testoffers"), Now());
    } else {
        EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED", -1), 3);
        EXPECT_TRUE(settings().HasKey("AdsTimer_testoffers"));
    }
}

// The 48-hour text is what remains of 48 hours: 24 + 55/60 hours away leaves 23 h 5 min. One
// second short of a day the offer window is still open; at exactly a day it ends together with the
// 24-hour countdown. This form drops the seconds, so 24:00:01 reads "24 H 00 MIN".
INSTANTIATE_TEST_SUITE_P(
    Returns, CountdownReturns,
    ::testing::Values(
        ReturnCase{"TenHours", 10, false, "14:00:00", false, "38 H 00 MIN"},
        ReturnCase{"OneSecondShort", 24 - 1.0 / 3600, false, "00:00:01", false, "24 H 00 MIN"},
        ReturnCase{"ExactlyADay", 24, true, "00:00:00", true, "24 H 00 MIN"},
        ReturnCase{"ThirtyHours", 30, true, "00:00:00", true, "18 H 00 MIN"},
        ReturnCase{"TwentyFiveHoursFiveMinutes", 24 + 55.0 / 60, true, "00:00:00", true,
                   "23 H 05 MIN"},
        ReturnCase{"AYear", 24 * 365, true, "00:00:00", true, "00 S"}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

TEST_F(RewardsFixture, TheFortyEightHourTextSwitchesToSecondsForGood) {
    settings().SetInt("selectedCar", 6); // the Modern tractor's lock panel is on show
    OpenGarage();
    RunFor(0.2);
    EXPECT_TRUE(Active("TextNotReadyUnlock48h"));
    // The clock jumps first, then 1.1 s of engine time lets at least one of the once-a-second
    // ticks read it.
    Advance(Hours(18));
    RunFor(1.1);
    EXPECT_EQ(Timers().ads48h.text, "30 H 00 MIN");
    // 30 h less 59 s leaves 59 s, which brings in the seconds form; 14 s later 45 s are left.
    Advance(Hours(30) - Seconds(59));
    RunFor(1.1);
    EXPECT_EQ(Timers().ads48h.text, "59 S");
    Advance(Seconds(14));
    RunFor(1.1);
    EXPECT_EQ(Timers().ads48h.text, "45 S");
    EXPECT_FALSE(settings().HasKey("Timer_Finished_48h"));
    // The clock set back by an hour keeps the seconds form to the end.
    Advance(-Hours(1));
    RunFor(1.1);
    // 1 h 0 min 45 s are left again, which would end in "MIN" if the form followed the time left,
    // so the last letter is enough to check.
    EXPECT_EQ(Timers().ads48h.text.back(), 'S');
    Advance(Hours(2));
    RunFor(1.1);
    EXPECT_EQ(Timers().ads48h.text, "00 S");
    EXPECT_EQ(settings().GetString("Timer_Finished_48h"), "tff48h");
    EXPECT_FALSE(Timers().ads48h.running);
    EXPECT_TRUE(Active("TextReadyUnlock48h")) << "the lock panel follows at once";
    EXPECT_FALSE(Active("TextNotReadyUnlock48h"));
    Tap("BuyButtonFree48h");
    EXPECT_EQ(settings().GetString("Modern_Unlocked"), "vm");
    ReopenMenu();
    EXPECT_FALSE(Timers().ads48h.running) << "a finished countdown is not resumed";
}

// Three stages: the unlock key before the first visit prevents the stamp, removing it lets a
// countdown start, and setting it again keeps that countdown from being resumed.
TEST_F(RewardsFixture, TheModernTractorUnlockedStopsTheFortyEightHourCountdown) {
    settings().SetString("Modern_Unlocked", "vm");
    Open();
    RunFor(1.1);
    EXPECT_FALSE(settings().HasKey("AdsTimer_48h")) << "never started";
    EXPECT_FALSE(Timers().ads48h.running);
    settings().DeleteKey("Modern_Unlocked");
    ReopenMenu();
    ASSERT_TRUE(settings().HasKey("AdsTimer_48h"));
    settings().SetString("Modern_Unlocked", "vm");
    // 50 h is past the 48 h, so a resumed countdown would finish and store its key.
    Advance(Hours(50));
    ReopenMenu();
    EXPECT_FALSE(Timers().ads48h.running) << "not resumed either";
    EXPECT_FALSE(settings().HasKey("Timer_Finished_48h"));
}

TEST_F(RewardsFixture, AClockSetBackNeverLengthensACountdownBeyondItsLength) {
    Open();
    RunFor(0.2);
    Advance(-Hours(24 * 365));
    ReopenMenu();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"AdsTimer\" lies"));
    EXPECT_EQ(Timers().ads24h.text, "24:00:00") << "a year back counts as now";
    // Storing the corrected stamp matters: with the old one still a year ahead, the 24 h added
    // next would not finish the countdown.
    EXPECT_EQ(*Stored("AdsTimer"), Now()) << "and is stored as now";
    Advance(Hours(24));
    RunFor(1.1);
    EXPECT_TRUE(settings().HasKey("Timer_Finished"));
}

TEST_F(RewardsFixture, TheClockSetBackWhileTheMenuIsOpenKeepsTheTextWithinADay) {
    Open();
    RunFor(0.2);
    Advance(Hours(20));
    RunFor(1.1);
    EXPECT_EQ(Timers().ads24h.text, "04:00:00");
    // From 20 h elapsed, 30 h back puts the start 10 h ahead and would leave 34 h. The menu stays
    // open, so the limit must hold in the tick and not just when the stamp is read.
    Advance(-Hours(30));
    RunFor(1.1);
    EXPECT_EQ(Timers().ads24h.text, "24:00:00");
}

TEST_F(RewardsFixture, AClockSetForwardFinishesAtOnce) {
    Open();
    RunFor(0.2);
    Advance(Hours(24 * 365));
    RunFor(1.1);
    EXPECT_TRUE(settings().HasKey("Timer_Finished"));
    EXPECT_TRUE(settings().HasKey("Timer_Finished_48h"));
    EXPECT_EQ(Timers().ads24h.text, "00:00:00") << "never a negative figure";
    EXPECT_EQ(Timers().ads48h.text, "00 S");
}

TEST_F(RewardsFixture, AZoneOrDaylightSavingChangeShiftsNoCountdown) {
    // Winter time +01:00 until tomorrow 01:00 UTC, then +02:00; later the
    // player flies to -05:00.
    clock.SetOffsetChanges({{(Now() + Hours(16)).Ticks(), Hours(2)}});
    Open();
    RunFor(0.2);
    // These 20 h cross the change after 16 h. Comparing local times would count 21 h and show
    // "03:00:00".
    Advance(Hours(20));
    ReopenMenu();
    EXPECT_EQ(Timers().ads24h.text, "04:00:00");
    clock.SetOffsetChanges({});
    // No time passes here, yet going from +01:00 to -05:00 would look like six hours back if local
    // times were compared.
    clock.SetOffset(-Hours(5));
    ReopenMenu();
    EXPECT_EQ(Timers().ads24h.text, "04:00:00");
}

struct TamperCase {
    const char* name;
    const char* stored;
};

class TamperedCountdownStamps : public RewardsFixture,
                                public ::testing::WithParamInterface<TamperCase> {};

TEST_P(TamperedCountdownStamps, RestartFromNowWithAWarning) {
    for (const char* key : {"AdsTimer", "AdsTimer_48h", "AdsTimer_testoffers"}) {
        settings().SetString(key, GetParam().stored);
    }
    // A window that runs out sets this count to 0, so the surviving 2 shows that a bad stamp
    // restarts the window without ending it.
    settings().SetInt("TEST_OFFER_DAILY_ADS_COMPLETED", 2);
    Open();
    RunFor(1.1);
    for (const char* key : {"AdsTimer", "AdsTimer_48h", "AdsTimer_testoffers"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 std::string("countdownTimerAds: \"") + key + "\""))
            << key;
        ASSERT_TRUE(Stored(key).has_value()) << key << " is written afresh";
        EXPECT_EQ(*Stored(key), Now()) << key;
    }
    EXPECT_FALSE(settings().HasKey("Timer_Finished"));
    EXPECT_FALSE(settings().HasKey("Timer_Finished_48h"));
    EXPECT_EQ(settings().GetInt("TEST_OFFER_DAILY_ADS_COMPLETED"), 2)
        << "a restarted window keeps the day's count";
    EXPECT_EQ(Timers().ads24h.text, "24:00:00");
}

// Overflow has 21 digits, more than a 64-bit integer can hold. -2 does parse as a number, but in
// 64 bits its top two bits are both set.
INSTANTIATE_TEST_SUITE_P(
    Stamps, TamperedCountdownStamps,
    ::testing::Values(TamperCase{"NonNumeric", "yesterday"}, TamperCase{"Empty", ""},
                      TamperCase{"Overflow", "184467440737095516160"},
                      TamperCase{"OutOfRangeTicks", "7767064994427387904"},
                      TamperCase{"BothKindBits", "-2"}),
    [](const ::testing::TestParamInfo<TamperCase>& info) { return std::string(info.param.name); });

TEST_F(RewardsFixture, AFutureStampCountsAsNow) {
    // A negative span puts the stamp ahead of now: 400 days here and 3 h below, which without a
    // limit would leave 51 hours.
    StoreStart("AdsTimer", -Hours(24 * 400));
    StoreStart("AdsTimer_48h", -Hours(3));
    Open();
    RunFor(1.1);
    EXPECT_EQ(Timers().ads24h.text, "24:00:00");
    EXPECT_EQ(Timers().ads48h.text, "48 H 00 MIN");
    EXPECT_EQ(*Stored("AdsTimer"), Now());
}

TEST(CountdownTexts, ClampAtZeroAndShowWholeHours) {
    using T = countdownTimerAds;
    EXPECT_EQ(T::ClockText(TimeSpan::FromParts(0, 23, 59, 59)), "23:59:59");
    EXPECT_EQ(T::ClockText(TimeSpan::FromParts(1, 0, 0, 0)), "24:00:00");
    EXPECT_EQ(T::ClockText(-TimeSpan::FromParts(0, 6, 0, 12)), "00:00:00");
    EXPECT_EQ(T::Text48h(TimeSpan::FromParts(2, 0, 0, 0), false), "48 H 00 MIN");
    EXPECT_EQ(T::Text48h(TimeSpan::FromParts(0, 23, 5, 0), false), "23 H 05 MIN");
    EXPECT_EQ(T::Text48h(-TimeSpan::FromParts(0, 0, 0, 12), true), "00 S");
    // Over means that less than one second is left: 0.999 s counts, exactly 1 s does not, in line
    // with the OneSecondShort row.
    EXPECT_TRUE(T::Over(TimeSpan::FromMinutes(0.999 / 60)));
    EXPECT_FALSE(T::Over(TimeSpan::FromParts(0, 0, 0, 1)));
    // A full day has zero hours, minutes and seconds parts, so a test on those parts alone would
    // call it over.
    EXPECT_FALSE(T::Over(TimeSpan::FromParts(1, 0, 0, 0))) << "a whole day left is not over";
}

} // namespace
} // namespace garage_test
