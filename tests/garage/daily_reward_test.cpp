// The daily reward ladder on the real menu with a settable wall clock and
// the engine's seeded random source: the 24-hour wait across restarts, the
// ladder's pay day by day, the mystery box's draws, duplicate claims,
// clock and zone changes, and tampered stored values.
#include <climits>

#include "garage/RewardsFixture.h"

namespace garage_test {
namespace {

using engine::TimeSpan;

// Drives the menu's daily reward ladder from outside: a test stores settings, opens the menu,
// moves the wall clock and taps or calls a claim, then reads the result back from the settings,
// the labels and the logged events. The settings carry the state across ReopenMenu(), so whatever
// a restart is to find has to be stored first. Moving the clock alone changes nothing on screen;
// the menu has to run for a moment, or be reopened, before a claim shows as due. ClaimAndWait()
// and PassTheWait() bundle the two sequences that the tests repeat.
class DailyRewardFixture : public RewardsFixture {
public:
    void SetUp() override {
        RewardsFixture::SetUp();
        // Has to be stored before Open(), as the menu takes the switch from here. The switched-off
        // test deletes this key again before it opens the menu.
        settings().SetString("RCONF_DAILY_REWARD_ON", "rcdareon");
    }
    int Score() { return settings().GetInt("SaveFarmScore", 0); }
    // The default of -1 keeps a missing key apart from a stored day 0, which is what a first start
    // writes.
    int Day() { return settings().GetInt("DailyRewardDay", -1); }
    // Claims and lets the whole claim sequence run.
    void ClaimAndWait() {
        Tap("DailyRewardClaimButton");
        // Longer than the whole claim sequence: shortly after a claim the panel still shows the
        // prize, and after this wait it has closed.
        RunFor(5.2);
    }
    // A claim becomes due: the wait is over and a tick has seen it.
    void PassTheWait() {
        // The extra second matters, because a claim at exactly 24 hours is not yet due.
        Advance(Hours(24) + Seconds(1));
        RunFor(1.1);
    }
    // Gives -1 both for a missing parameter and for one that holds another type than a 64-bit
    // integer. The amounts compared with it are positive, so neither case can pass for a match.
    std::int64_t IntParam(const sdk::LoggedEvent& ev, const std::string& name) {
        const sdk::AnalyticsParameter* p = services_test::Param(ev, name);
        const std::int64_t* v = p == nullptr ? nullptr : std::get_if<std::int64_t>(&p->value);
        return v == nullptr ? -1 : *v;
    }
    // Looks the tile up by name without a null check, so the menu must be open and k must be one
    // of the tiles 1 to 5.
    engine::Color TileColour(int k) {
        return Object("DailyRewardDay" + std::to_string(k))->GetComponent<engine::ui::Image>()->color();
    }
};

// The three tile colours are compared for exact equality, component by component, so a shade
// changed in the menu has to be changed here to the same digits.
constexpr engine::Color kCurrent{0.76f, 0.67f, 0.54f, 1};
constexpr engine::Color kClaimed{0.488f, 0.773f, 0.488f, 1};
constexpr engine::Color kFuture{0.15f, 0.15f, 0.15f, 1};

TEST_F(DailyRewardFixture, TheFirstClaimIsDueOneMillisecondAfterADay) {
    Open();
    RunFor(0.2);
    // The fallback of -1 shows that opening the menu really stored the choice. With 1 stored, the
    // labels carry the low amounts checked next.
    EXPECT_EQ(settings().GetInt("DailyRewardLow", -1), 1) << "decided once, from the remote default";
    EXPECT_EQ(Text("DailyRewardDay1Amount"), "1000");
    EXPECT_EQ(Text("DailyRewardDay4Amount"), "2500");
    EXPECT_EQ(Day(), 0);
    ASSERT_TRUE(Stored("DailyRewardTimer").has_value());
    // The first opening starts the wait at the current moment instead of offering a claim, so the
    // countdown begins at a full day.
    EXPECT_EQ(*Stored("DailyRewardTimer"), Now());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(TileColour(k), kFuture) << k;
    }
    EXPECT_TRUE(Active("DailyRewardButton"));
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "24:00:00");
    // RunFor() does not move the wall clock: after it the age of the stamp is still exactly 24
    // hours, which is what lets the test tell this moment from the one a millisecond later.
    Advance(Hours(24));
    RunFor(1.1);
    EXPECT_FALSE(Daily().ClaimDue()) << "exactly 1440 minutes is not yet due";
    EXPECT_FALSE(Object("DailyRewardClaimButton")->activeSelf());
    // Called directly because the button is hidden. The check for a due claim must therefore sit
    // in Claim() itself and not only in the button's visibility.
    Daily().Claim();
    RunFor(0.1);
    EXPECT_EQ(Day(), 0) << "a claim that is not due does nothing";
    Advance(TimeSpan::FromTicks(engine::kTicksPerMillisecond));
    RunFor(1.1);
    EXPECT_TRUE(Daily().ClaimDue());
    EXPECT_TRUE(Object("DailyRewardClaimButton")->activeSelf());
    EXPECT_EQ(TileColour(1), kCurrent);
    EXPECT_TRUE(Daily().isRewardButtonBlinking) << "the menu's button blinks while the panel is closed";
}

// Follows one player's score through the low ladder: 1000, then 1500, 2000 and 2500 more give
// 1000, 2500, 4500 and 7000. The forced box prizes of 1005, 1006 and 1007 then bring it to 8005,
// 9011 and 10018.
TEST_F(DailyRewardFixture, SevenDaysWithRestartsAndAMissedDay) {
    Open();
    RunFor(0.2);
    // Day 1 after a restart: the panel opens by itself with the claim.
    Advance(Hours(24) + Seconds(1));
    // No tap on the menu's button is needed here, since a claim found due at the opening shows the
    // panel at once. When the wait ends while the menu is open, the test has to tap the button
    // first.
    ReopenMenu();
    EXPECT_TRUE(Active("DailyRewardPanel"));
    EXPECT_TRUE(Active("DailyRewardClaimButton"));
    ClaimAndWait();
    EXPECT_EQ(Score(), 1000);
    EXPECT_EQ(Text("MenuFarmScore"), "1000");
    EXPECT_EQ(Day(), 1);
    EXPECT_FALSE(Active("DailyRewardPanel"));
    EXPECT_EQ(TileColour(1), kClaimed);
    // The next tile does not light up with the claim; it stays in the future colour until its own
    // wait is over.
    EXPECT_EQ(TileColour(2), kFuture);

    // Ten hours later: not due, fourteen hours to go.
    Advance(Hours(10));
    ReopenMenu();
    EXPECT_FALSE(Daily().ClaimDue());
    EXPECT_FALSE(Active("DailyRewardPanel"));
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "14:00:00");
    Advance(Hours(14) + Seconds(1));
    RunFor(1.1);
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Score(), 2500);

    // Away for three days: one tile only, and the next is due a day after it.
    Advance(Hours(72));
    ReopenMenu();
    ClaimAndWait();
    EXPECT_EQ(Score(), 4500);
    EXPECT_EQ(Day(), 3);
    // 23 hours after the claim and 95 after the one before it: counted from the older claim, this
    // one would already be due.
    Advance(Hours(23));
    ReopenMenu();
    EXPECT_FALSE(Daily().ClaimDue()) << "the wait runs from the claim, not the missed days";
    Advance(Hours(1) + Seconds(1));
    RunFor(1.1);
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Score(), 7000);

    // Days 5, 6 and 7 open the box; with every vehicle owned it pays kilograms.
    for (const char* key : {"JD_Unlocked", "Backhoe_Unlocked", "Modern_Unlocked",
                            "Cabrio_Unlocked", "Classy_Unlocked", "CornHarv_Unlocked"}) {
        // Any stored value makes a vehicle count as owned here, so a plain "x" will do. With none
        // left to unlock, the box can only pay kilograms.
        settings().SetString(key, "x");
    }
    int expected = 7000;
    for (int day = 5; day <= 7; ++day) {
        PassTheWait();
        EXPECT_EQ(TileColour(5), kCurrent) << "tile 5 stays the current one on day " << day;
        // The draw of 0.3 would unlock a vehicle if one were still locked, so it shows that owning
        // them all decides. The forced integer is paid out as it is, a different amount each day,
        // so a prize paid twice or carried over would show in the sum.
        e->random().ForceFloats({0.3f});
        e->random().ForceInts({1000 + day});
        Tap("DailyRewardButton");
        ClaimAndWait();
        expected += 1000 + day;
        EXPECT_EQ(Score(), expected) << day;
        EXPECT_EQ(Day(), day);
        EXPECT_EQ(Text("MysteryBoxText"), "MYSTERY BOX") << "the box comes back after the prize";
    }
    // One event for each of the seven claims, the reopened menus included.
    EXPECT_EQ(Count("dailyReward_claim_button"), 7);
}

TEST_F(DailyRewardFixture, TheHighAmountVariantPaysTheSceneAmounts) {
    // Stored before the menu opens, so the choice counts as made and the menu keeps it instead of
    // taking the remote default.
    settings().SetInt("DailyRewardLow", 0);
    Open();
    RunFor(0.2);
    EXPECT_EQ(Text("DailyRewardDay1Amount"), "2000") << "the scene's own amount";
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Score(), 2000);
}

TEST_F(DailyRewardFixture, AnAmountLabelThatIsNoNumberPaysTheLowAmount) {
    settings().SetInt("DailyRewardLow", 0);
    Open();
    RunFor(0.2);
    // Changed after the menu has set up its labels, which shows that the pay is read from the
    // label at the claim. The fallback is the low 1000 even though this player has the high
    // amounts, and the warning quotes the text.
    Object("DailyRewardDay1Amount")->GetComponent<engine::ui::Text>()->text = "lots";
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Score(), 1000);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"lots\" is not a number"));
}

// One draw of the box: the forced float, whether all vehicles are owned beforehand, and whether a
// vehicle is the expected prize. The last one also chooses which integer the test forces.
struct BoxCase {
    const char* name;
    float draw;
    bool allOwned;
    bool vehicle;
};

class MysteryBoxDraws : public DailyRewardFixture,
                        public ::testing::WithParamInterface<BoxCase> {};

// Checks the prize 0.1 seconds into the claim, while the box still shows it, and the closed panel
// only after the sequence has ended.
TEST_P(MysteryBoxDraws, PayAVehicleOrKilograms) {
    const BoxCase& c = GetParam();
    // Four days claimed make the next claim the fifth, the first one that opens the box.
    settings().SetInt("DailyRewardDay", 4);
    settings().SetInt("SaveFarmScore", 100);
    // Owned in every case, so the pick has to count through the locked vehicles only.
    settings().SetString("Backhoe_Unlocked", "vb");
    if (c.allOwned) {
        for (const char* key :
             {"JD_Unlocked", "Modern_Unlocked", "Cabrio_Unlocked", "Classy_Unlocked", "CornHarv_Unlocked"}) {
            settings().SetString(key, "x");
        }
    }
    Open();
    RunFor(0.2);
    PassTheWait();
    // Locked: JD, Modern, Cabrio, Classy, CornHarv; the pick 2 is the Cabrio.
    const auto ownedBefore = analytics().userProperty("vehicles_owned");
    e->random().ForceFloats({c.draw});
    // The same random call serves two purposes: for a vehicle it is the index among the locked
    // ones, counted from 0, and for kilograms it is the amount itself, here the highest one the
    // box pays.
    e->random().ForceInts({c.vehicle ? 2 : 2999});
    Tap("DailyRewardButton");
    Tap("DailyRewardClaimButton");
    RunFor(0.1);
    if (c.vehicle) {
        EXPECT_EQ(settings().GetString("Cabrio_Unlocked"), "vc");
        EXPECT_EQ(Text("MysteryBoxText"), "NEW VEHICLE");
        EXPECT_TRUE(Active("DailyRewardPrizeCabrio"));
        EXPECT_EQ(Score(), 100);
        EXPECT_FALSE(settings().HasKey("CABRIO")) << "the box writes the unlock key only";
        EXPECT_EQ(analytics().userProperty("vehicles_owned"), ownedBefore)
            << "nor the owned-vehicles property";
        const sdk::LoggedEvent* ev = Event("dailyReward_mysteryBox_car");
        ASSERT_NE(ev, nullptr);
        EXPECT_EQ(TextParam(*ev, "item_id"), "cabrio");
    } else {
        const int paid = 2999;
        EXPECT_EQ(Score(), 100 + paid);
        EXPECT_EQ(Text("MysteryBoxText"), std::to_string(paid));
        EXPECT_TRUE(Active("DailyRewardPrizeKilograms"));
        // The key may exist only where the test stored it itself; a kilogram prize must not unlock
        // anything.
        EXPECT_EQ(settings().HasKey("Cabrio_Unlocked"), c.allOwned);
        const sdk::LoggedEvent* ev = Event("dailyReward_mysteryBox_kgs");
        ASSERT_NE(ev, nullptr);
        EXPECT_EQ(IntParam(*ev, "amount"), paid);
        EXPECT_EQ(IntParam(*ev, "balance_after"), 100 + paid);
    }
    RunFor(5.2);
    EXPECT_FALSE(Active("DailyRewardPanel"));
    EXPECT_EQ(Day(), 5);
}

// Pins both ends of the vehicle range: 0.5 still unlocks, 0 does not. Floats just above 0.5 lie
// about 0.00000006 apart, so 0.5000001f remains a different value from 0.5f. The last case draws
// 0.2, which would unlock a vehicle if one were left.
INSTANTIATE_TEST_SUITE_P(
    Draws, MysteryBoxDraws,
    ::testing::Values(BoxCase{"HalfUnlocksAVehicle", 0.5f, false, true},
                      BoxCase{"SmallDrawUnlocksAVehicle", 0.01f, false, true},
                      BoxCase{"JustAboveHalfPaysKilograms", 0.5000001f, false, false},
                      BoxCase{"ZeroPaysKilograms", 0.0f, false, false},
                      BoxCase{"EverythingOwnedPaysKilograms", 0.2f, true, false}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Forces no draws, so twenty claims in a row take their amounts from the random source. Starting
// at day 10 makes every one of them a box, and owning all vehicles makes every box pay kilograms;
// both limits belong to the range.
TEST_F(DailyRewardFixture, TheBoxKilogramsStayWithinTheirRangeOverManySeeds) {
    for (const char* key : {"JD_Unlocked", "Backhoe_Unlocked", "Modern_Unlocked",
                            "Cabrio_Unlocked", "Classy_Unlocked", "CornHarv_Unlocked"}) {
        settings().SetString(key, "x");
    }
    settings().SetInt("DailyRewardDay", 10);
    Open();
    RunFor(0.2);
    for (int i = 0; i < 20; ++i) {
        const int before = Score();
        PassTheWait();
        Tap("DailyRewardButton");
        ClaimAndWait();
        const int paid = Score() - before;
        EXPECT_GE(paid, 1000);
        EXPECT_LE(paid, 2999);
    }
}

// Repeats the claim at each stage: twice in a row before the menu runs again, once 0.1 seconds
// into the sequence and once after it. Only the first finds a claim due, so score, day and event
// each count once.
TEST_F(DailyRewardFixture, ADuplicateClaimPaysOnce) {
    Open();
    RunFor(0.2);
    PassTheWait();
    Tap("DailyRewardButton");
    Daily().Claim();
    Daily().Claim();
    RunFor(0.1);
    Daily().Claim();
    RunFor(5.2);
    Daily().Claim();
    RunFor(5.2);
    EXPECT_EQ(Score(), 1000);
    EXPECT_EQ(Day(), 1);
    EXPECT_EQ(Count("dailyReward_claim_button"), 1);
}

TEST_F(DailyRewardFixture, LeavingTheMenuDuringAClaimLosesNothing) {
    settings().SetInt("DailyRewardDay", 4);
    // A positive age puts the start 25 hours into the past, so the claim is due as soon as the
    // menu opens and the panel needs no tap.
    StoreStart("DailyRewardTimer", Hours(25));
    for (const char* key : {"JD_Unlocked", "Backhoe_Unlocked", "Modern_Unlocked",
                            "Cabrio_Unlocked", "Classy_Unlocked", "CornHarv_Unlocked"}) {
        settings().SetString(key, "x");
    }
    Open();
    RunFor(0.2);
    Tap("DailyRewardClaimButton");
    // Tears the menu down right after the tap, before the sequence has run. Day, pay and the new
    // start of the wait must already be stored by then, or the reopened menu would offer the claim
    // again.
    ReopenMenu();
    EXPECT_EQ(Day(), 5);
    // Nothing forces the draw in this test, so only the lowest prize can be asked for.
    EXPECT_GE(Score(), 1000) << "the box's kilograms were stored with the claim";
    EXPECT_FALSE(Daily().ClaimDue());
    EXPECT_FALSE(Active("DailyRewardPanel"));
}

// The menu must add to the score stored at the moment of the claim: 7000 and the first day's 1000
// make 8000, where a score remembered from the opening would give 1000 and wipe out the rest. The
// second day's 1500 on top of INT_MAX - 10 would overflow, so the sum stops at INT_MAX.
TEST_F(DailyRewardFixture, TheScoreIsReadAgainBeforePayingAndSaturates) {
    Open();
    RunFor(0.2);
    settings().SetInt("SaveFarmScore", 7000); // earned elsewhere while the menu was open
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Score(), 8000);
    settings().SetInt("SaveFarmScore", INT_MAX - 10);
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Score(), INT_MAX);
}

// A day above 0 without a stored start is reported, and a full new wait begins. The claimed days
// are kept, so the player goes on with day 4 and not from the first tile.
TEST_F(DailyRewardFixture, AMissingMomentAfterClaimsKeepsTheDay) {
    settings().SetInt("DailyRewardDay", 3);
    Open();
    RunFor(1.1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"DailyRewardTimer\" is missing after day 3"));
    EXPECT_EQ(Day(), 3);
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "24:00:00");
}

// One more than INT_MAX would overflow a signed int, so the claim goes through and the counter
// keeps its value.
TEST_F(DailyRewardFixture, ADayCounterAtItsLimitStaysThere) {
    settings().SetInt("DailyRewardDay", INT_MAX);
    Open();
    RunFor(0.2);
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Day(), INT_MAX);
}

// storedDay is the number of days already claimed, so the event to look for carries the number
// after it.
struct DayEventCase {
    const char* name;
    int storedDay;
    bool logged;
};

class DayNumberEvents : public DailyRewardFixture,
                        public ::testing::WithParamInterface<DayEventCase> {};

// The claim's own number decides: 1 to 30 are logged, then only multiples of 30. A stored day of
// 29 logs 30, 30 and 58 log nothing for 31 and 59, and 59 logs 60.
TEST_P(DayNumberEvents, UpToThirtyThenEveryThirtieth) {
    const DayEventCase& c = GetParam();
    settings().SetInt("DailyRewardDay", c.storedDay);
    Open();
    RunFor(0.2);
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Count("dailyReward_dayNumber_" + std::to_string(c.storedDay + 1)), c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Days, DayNumberEvents,
                         ::testing::Values(DayEventCase{"Day1", 0, true},
                                           DayEventCase{"Day30", 29, true},
                                           DayEventCase{"Day31", 30, false},
                                           DayEventCase{"Day59", 58, false},
                                           DayEventCase{"Day60", 59, true}),
                         [](const ::testing::TestParamInfo<DayEventCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DailyRewardFixture, TheClockSetBackAfterAClaimDoesNotLockTheLadder) {
    Open();
    RunFor(0.2);
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    // Puts the claim two hours into the future. The plain difference would show 26 hours to go, so
    // the countdown is held at a full day.
    Advance(-Hours(2));
    ReopenMenu();
    EXPECT_FALSE(Daily().ClaimDue());
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "24:00:00") << "never more than a day, never negative";
    // Now the stored start lies more than a year ahead. The menu reports it and starts the wait
    // again from the current moment; otherwise the next claim would be due only when the clock had
    // caught up with the old start.
    Advance(-Hours(24 * 365));
    ReopenMenu();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"DailyRewardTimer\" lies"));
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "24:00:00");
    PassTheWait();
    EXPECT_TRUE(Daily().ClaimDue()) << "a day after the correction, not a year";
    EXPECT_EQ(Day(), 1);
}

// The wait is measured on the device clock alone, so moving it forward by 25 hours counts as 25
// hours passed.
TEST_F(DailyRewardFixture, AClockSetForwardMakesTheClaimDue) {
    Open();
    RunFor(0.2);
    Advance(Hours(25));
    RunFor(1.1);
    EXPECT_TRUE(Daily().ClaimDue());
}

TEST_F(DailyRewardFixture, DaylightSavingAndZoneChangesDoNotMoveTheDueMoment) {
    // The offset changes five hours into the wait. A wait measured in local time would jump with
    // it; one measured between absolute moments does not.
    clock.SetOffsetChanges({{(Now() + Hours(5)).Ticks(), Hours(2)}});
    Open();
    RunFor(0.2);
    Advance(Hours(23) + TimeSpan::FromMinutes(59));
    ReopenMenu();
    EXPECT_FALSE(Daily().ClaimDue()) << "the hour gained in summer time does not count";
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "00:01:00");
    clock.SetOffsetChanges({});
    clock.SetOffset(-Hours(8));
    ReopenMenu();
    EXPECT_FALSE(Daily().ClaimDue()) << "nor does a flight to another zone";
    // Completes 24 hours and one second since the start, whatever the local clock has shown in
    // between.
    Advance(TimeSpan::FromMinutes(1) + Seconds(1));
    RunFor(1.1);
    EXPECT_TRUE(Daily().ClaimDue());
}

// The stored text is written to the settings as it stands, except for the marker in angle
// brackets, which the test turns into a real moment.
struct DailyStampCase {
    const char* name;
    const char* stored;
};

class TamperedDailyStamp : public DailyRewardFixture,
                           public ::testing::WithParamInterface<DailyStampCase> {};

TEST_P(TamperedDailyStamp, RestartsTheWaitAndKeepsTheDay) {
    if (std::string(GetParam().stored) == "<400 days ahead>") {
        // This case depends on the current clock and so cannot be a fixed text. A negative age
        // stores a start in the future.
        StoreStart("DailyRewardTimer", -Hours(24 * 400));
    } else {
        settings().SetString("DailyRewardTimer", GetParam().stored);
    }
    // Day 3 and 4500 are what three low claims leave behind: 1000, 1500 and 2000. After the new
    // wait the fourth pays 2500, which gives the 7000 at the end.
    settings().SetInt("DailyRewardDay", 3);
    settings().SetInt("SaveFarmScore", 4500);
    Open();
    RunFor(1.1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DailyReward: \"DailyRewardTimer\""));
    EXPECT_EQ(Day(), 3);
    EXPECT_EQ(Score(), 4500);
    EXPECT_FALSE(Daily().ClaimDue());
    EXPECT_EQ(Text("DailyRewardMenuTimer"), "24:00:00");
    ASSERT_TRUE(Stored("DailyRewardTimer").has_value());
    // The unusable stamp has been replaced by the current moment, so the next start finds a valid
    // one and does not begin the wait anew.
    EXPECT_EQ(*Stored("DailyRewardTimer"), Now());
    PassTheWait();
    Tap("DailyRewardButton");
    ClaimAndWait();
    EXPECT_EQ(Day(), 4);
    EXPECT_EQ(Score(), 7000);
}

// The cases fail at different stages: "abc" is no number, the overflow case has more digits than
// 64 bits can hold, and the out-of-range one fits into 64 bits, so reading it as a number is not
// enough to reject it.
INSTANTIATE_TEST_SUITE_P(
    Stamps, TamperedDailyStamp,
    ::testing::Values(DailyStampCase{"NonNumeric", "abc"}, DailyStampCase{"Empty", ""},
                      DailyStampCase{"Overflow", "-99999999999999999999"},
                      DailyStampCase{"OutOfRangeTicks", "7767064994427387904"},
                      DailyStampCase{"FarFuture", "<400 days ahead>"}),
    [](const ::testing::TestParamInfo<DailyStampCase>& info) { return std::string(info.param.name); });

TEST_F(DailyRewardFixture, TheAutoShownPanelTakesTheBackKey) {
    StoreStart("DailyRewardTimer", Hours(25));
    Open();
    RunFor(1.1);
    ASSERT_TRUE(Active("DailyRewardPanel"));
    // The panel opened by itself, without the button, and this flag must be set on that path too,
    // or the back key would act as if the player were still on the main menu.
    EXPECT_TRUE(BackKey().inDailyReward);
    BackKey().WhereIam();
    EXPECT_FALSE(Active("DailyRewardPanel"));
    EXPECT_FALSE(Active("QuitPanel")) << "the back key closes the panel, not the game";
    EXPECT_TRUE(BackKey().inMainMenu);
}

TEST_F(DailyRewardFixture, TheClaimVideoIsPaidWhileThePanelWaitsForIt) {
    ReadyAds();
    // The video of 8 seconds outlasts the claim sequence, which is over after about 5. Set up
    // before the menu opens, it leaves a span in which only the video holds the panel open.
    ads().script(sdk::AdKind::Rewarded).watchSeconds = 8;
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Watch));
    Open();
    StartRouter();
    RunFor(0.2);
    PassTheWait();
    Tap("DailyRewardButton");
    Tap("DailyRewardClaimButton");
    EXPECT_EQ(Count("ad_rewarded_DR_Opened"), 1);
    // At 6 seconds the sequence is over and the video is not; 6 more take it past its 8 seconds,
    // and the panel closes.
    RunFor(6);
    EXPECT_EQ(Score(), 1000) << "the pay does not wait for the video";
    EXPECT_TRUE(Active("DailyRewardPanel")) << "the panel stays while the video runs";
    RunFor(6);
    EXPECT_FALSE(Active("DailyRewardPanel"));
    EXPECT_EQ(Count("ad_rewarded_DR_watched"), 1);
    EXPECT_TRUE(Hub().isDailyRewardAdShown);
    // Watching the video to its end adds nothing to the day's pay.
    EXPECT_EQ(Score(), 1000);
}

TEST_F(DailyRewardFixture, SwitchedOffTheLadderHidesItsButtonAndCountdown) {
    // The stored switch has to go as well, so that the remote value of false is what the menu
    // finds.
    settings().DeleteKey("RCONF_DAILY_REWARD_ON");
    remote().SetServerValues({{"rconf_daily_reward_on", false}});
    Open();
    RunFor(1.1);
    EXPECT_FALSE(Active("DailyRewardButton"));
    EXPECT_FALSE(Active("DailyRewardMenuTimer"));
    // No wait is started while the ladder is off, so no start is stored that a later opening could
    // count from.
    EXPECT_FALSE(settings().HasKey("DailyRewardTimer"));
}

} // namespace
} // namespace garage_test
