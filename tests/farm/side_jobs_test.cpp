// The oil and egg jobs: their 60-minute waits on a settable wall clock, the
// barrel loading, the egg count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/time/DateTime.h"
#include "engine/time/StoredStart.h"
#include "engine/time/WallClock.h"
#include "farm/FarmFixture.h"
#include "farm/JobWait.h"
#include "farm/counterEggs.h"
#include "farm/counterOil.h"
#include "farm/eggScript.h"
#include "farm/oilScript.h"
#include "farm/oilTriggers.h"

namespace {

using engine::TimeSpan;

TimeSpan Minutes(double m) {
    return TimeSpan::FromMinutes(m);
}
// The four arguments of FromParts are days, hours, minutes and seconds, so this fills the last
// one; the fixture's one-hour UTC offset uses the second.
TimeSpan Seconds(std::int64_t s) {
    return TimeSpan::FromParts(0, 0, 0, s);
}

// The result of FromCivil is dereferenced without a check, so the arguments must form a real
// calendar date and hour.
engine::DateTime Utc(int y, int mo, int d, int h) {
    return *engine::DateTime::FromCivil({y, mo, d, h, 0, 0, 0}, engine::DateTimeKind::Utc);
}

// 2025-06-01 09:00 UTC, at UTC+01:00.
class JobsFixture : public farm_test::FarmFixture {
public:
    // Must stay declared before scopedClock, whose initialiser takes it. Members are destroyed in
    // reverse order, so the scope ends while the clock still exists.
    engine::TestClock clock{Utc(2025, 6, 1, 9).Ticks(), TimeSpan::FromParts(0, 1, 0, 0)};
    engine::ScopedWallClock scopedClock{clock};

    void SetUp() override {
        FarmFixture::SetUp();
        // eggCount is static and outlives a test, so it is zeroed here and again in TearDown.
        // Otherwise eggs gathered in one test would bring the next one closer to the tenth egg,
        // which starts the wait.
        eggScript::eggCount = 0;
    }
    void TearDown() override {
        eggScript::eggCount = 0;
        FarmFixture::TearDown();
    }
    engine::DateTime Now() const { return engine::WallClock::UtcNow(); }
    // Writes a start relative to the test clock. A negative span puts the start in the future.
    // Scene tests call it before Build(), because the stored start is picked up while the scene
    // comes alive.
    void StoreStartAgo(const char* key, TimeSpan ago) {
        engine::WriteStoredStart(settings(), key, Now() - ago);
    }
};

// ---- The wait itself

TEST_F(JobsFixture, TheStartIsStoredAsTheLocalTickTextTheSavesUse) {
    JobWait wait(counterOil::kKey, "counterOil");
    // The tick count stored is that of 09:00 UTC, not of 10:00 at the clock's offset: -2^63 +
    // 638843652000000000 gives the expected number. Adding the hour would raise it by 36000000000.
    wait.Start(settings(), Now());
    // 2025-06-01 09:00:00 UTC = 638'843'652'000'000'000 ticks since 0001-01-01;
    // with bit 63 set (a local time), as a signed decimal number:
    EXPECT_EQ(settings().GetString("OilTimer", ""), "-8584528384854775808");
    EXPECT_EQ(wait.text(), "60:00");
}

// One row: how far the clock moves after Start, the text then shown, and whether that Tick reports
// the end.
struct TickCase {
    const char* name;
    TimeSpan elapsed;
    const char* text;
    bool ended;
};

class WaitTicks : public JobsFixture, public ::testing::WithParamInterface<TickCase> {};

TEST_P(WaitTicks, RemainingTextAndEnd) {
    JobWait wait("EggsTimer", "counterEggs");
    wait.Start(settings(), Now());
    clock.Advance(GetParam().elapsed);
    EXPECT_EQ(wait.Tick(settings(), Now()), GetParam().ended);
    EXPECT_EQ(wait.text(), GetParam().text);
    EXPECT_EQ(wait.running(), !GetParam().ended);
    // Ending has to delete the key as well as stop the wait, or the next launch would find the old
    // start again.
    EXPECT_EQ(settings().HasKey("EggsTimer"), !GetParam().ended)
        << "the key is kept exactly while the wait runs";
}

// The edge is UnderASecondLeft: 5000000 ticks are half a second, so 59:59.5 has passed and 0.5 s
// remains. That already shows 00:00 and ends the wait, while LastSecond, with two whole seconds
// left, still runs.
INSTANTIATE_TEST_SUITE_P(
    Elapsed, WaitTicks,
    ::testing::Values(TickCase{"AtOnce", TimeSpan(), "60:00", false},
                      TickCase{"OneSecond", Seconds(1), "59:59", false},
                      TickCase{"HalfAnHour", Minutes(30), "30:00", false},
                      TickCase{"LastSecond", Minutes(59) + Seconds(58), "00:02", false},
                      TickCase{"UnderASecondLeft", Minutes(59) + Seconds(59) + TimeSpan(5'000'000),
                               "00:00", true},
                      TickCase{"SixtyOneMinutes", Minutes(61), "00:00", true},
                      TickCase{"ADayLater", Minutes(24 * 60), "00:00", true}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST_F(JobsFixture, AClockSetBackWhileWaitingNeverMakesTheWaitLongerThanAnHour) {
    JobWait wait("OilTimer", "counterOil");
    wait.Start(settings(), Now());
    clock.Advance(Minutes(10));
    // This Tick sees the wait ten minutes in, so the jump that follows is a step back from a time
    // already observed, not just from the start.
    wait.Tick(settings(), Now());
    // Now lies 23 h 50 min before the stored start. Counting from that start would leave 24 h 50
    // min; instead the wait begins afresh from the new time and shows 60:00.
    clock.Advance(-Minutes(24 * 60));
    EXPECT_FALSE(wait.Tick(settings(), Now()));
    EXPECT_EQ(wait.text(), "60:00");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "counterOil: the clock went back"));
    clock.Advance(Minutes(60));
    EXPECT_TRUE(wait.Tick(settings(), Now())) << "it ends an hour after the clock went back";
}

// One row: the text found under the key, and what Resume makes of it. warned tells a missing key,
// which is normal for a new player, from a damaged one, which is logged.
struct StampCase {
    const char* name;
    const char* stored; // nullptr: absent
    bool running;
    bool keyKept;
    bool warned;
};

class StoredStamps : public JobsFixture, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StoredStamps, ABadOrMissingStampIsNoWait) {
    // An unrelated saved value, there to show that dropping a bad stamp deletes that one key and
    // leaves the player's total alone.
    settings().SetInt("SaveEggScore", 37);
    if (GetParam().stored != nullptr) {
        settings().SetString("EggsTimer", GetParam().stored);
    }
    JobWait wait("EggsTimer", "counterEggs");
    EXPECT_EQ(wait.Resume(settings(), Now()), GetParam().running);
    EXPECT_EQ(settings().HasKey("EggsTimer"), GetParam().keyKept);
    // The warning starts with the owner's name passed to JobWait, then the quoted key, so the log
    // shows which job lost its stamp.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "counterEggs: \"EggsTimer\""),
              GetParam().warned);
    EXPECT_EQ(settings().GetInt("SaveEggScore", 0), 37) << "the egg total is never touched";
}

// Three rows are numeric but invalid. 184467440737095516160 is ten times 2^64 and cannot fit.
// 7767064994427387904 is 2^62 plus 3155378976000000000, the tick count where year 10000 begins,
// one past the last date. -2 has both of its top two bits set.
INSTANTIATE_TEST_SUITE_P(
    Stamps, StoredStamps,
    ::testing::Values(StampCase{"Absent", nullptr, false, false, false},
                      StampCase{"NotANumber", "soon", false, false, true},
                      StampCase{"Empty", "", false, false, true},
                      StampCase{"Beyond64Bits", "184467440737095516160", false, false, true},
                      StampCase{"OutsideTheCalendar", "7767064994427387904", false, false, true},
                      StampCase{"ImpossibleKind", "-2", false, false, true}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

TEST_F(JobsFixture, AStampWrittenLaterThanNowCountsAsNow) {
    // The negative span stores a start five hours ahead of the clock.
    StoreStartAgo("OilTimer", -Minutes(300));
    JobWait wait("OilTimer", "counterOil");
    ASSERT_TRUE(wait.Resume(settings(), Now()));
    EXPECT_EQ(wait.text(), "60:00");
    // Counted from the stored start, the end would be 360 minutes away; taking the start as now
    // limits it to 60.
    EXPECT_EQ(wait.end(), Now() + Minutes(60));
}

TEST_F(JobsFixture, AWaitStartedHalfAnHourAgoHasHalfAnHourLeft) {
    StoreStartAgo("OilTimer", Minutes(30));
    JobWait wait("OilTimer", "counterOil");
    ASSERT_TRUE(wait.Resume(settings(), Now()));
    EXPECT_EQ(wait.text(), "30:00");
}

// ---- The components on a farm scene

class JobsScene : public JobsFixture {
public:
    // The pointers from here down are null, and eggs is empty, until Build() fills them, so a test
    // calls Build() before using them.
    mapManager* hub = nullptr;
    engine::GameObject* auraOil = nullptr;
    engine::GameObject* oilArrows = nullptr;
    engine::GameObject* auraEgg = nullptr;
    engine::GameObject* eggsArrows = nullptr;
    engine::GameObject* ground = nullptr;
    engine::GameObject* onTrailer = nullptr;
    engine::GameObject* pour = nullptr;
    engine::GameObject* barrelTrigger = nullptr;
    std::vector<eggScript*> eggs;
    engine::Collider* vehicle = nullptr;
    engine::Collider* trailer = nullptr;

    // Lays out the farm with the two job objects inactive, wires up their references, then
    // activates them. A test that needs saved values writes them first, because waits are resumed,
    // ended or dropped before this returns.
    void Build() {
        hub = &MakeHub();
        // Done before the counters are activated, since a wait that ran out earlier reports its
        // end event during Build() itself.
        firebase_init_kvt::SetAnalyticsReady(true);
        auraOil = &Object("AuraOil", nullptr, false);
        oilArrows = &Object("OilArrows", nullptr, false);
        auraEgg = &Object("AuraEgg", nullptr, false);
        eggsArrows = &Object("EggsArrows");
        hub->auraOil = *auraOil;
        hub->OilArrows = *oilArrows;
        hub->auraEgg = *auraEgg;
        hub->eggsArrows = *eggsArrows;
        hub->TimerOil = TextObject("TimerOil", auraOil);
        hub->TimerEggs = TextObject("TimerEggs", auraEgg);
        // Twelve eggs are two more than the ten that start a wait, which lets tests check what
        // happens to the leftovers. The local list and the hub's list hold them in the same order.
        for (int n = 1; n <= 12; ++n) {
            engine::GameObject& egg = Object("Egg" + std::to_string(n), nullptr, false);
            eggs.push_back(&egg.AddComponent<eggScript>());
            hub->eggs.push_back(egg);
        }
        engine::GameObject& field = Object("OilField", nullptr, false);
        oilScript& oil = field.AddComponent<oilScript>();
        ground = &Object("BarrelsGround", &field, false);
        onTrailer = &Object("BarrelsPrzyczepa", &field, false);
        pour = &Object("OilPour", &field, false);
        barrelTrigger = &Object("TriggerBarrels", nullptr, false);
        barrelTrigger->AddComponent<triggerOilBarrels>();
        // These references are set while the field is still inactive, so the scripts find them in
        // place once it is switched on.
        oil.barrels_ground = *ground;
        oil.barrels_przyczepa = *onTrailer;
        oil.oil_pour = *pour;
        oil.trigger_barrelsDialog = *barrelTrigger;
        field.AddComponent<counterOil>();
        engine::GameObject& eggsCounter = Object("EggsCounter", nullptr, false);
        eggsCounter.AddComponent<counterEggs>();
        engine::GameObject& bike = Object("Vehicle");
        // The tag is what marks this collider as the player's vehicle; the untagged cow in a later
        // test loads nothing.
        bike.SetTag("bike");
        vehicle = &bike.AddComponent<engine::BoxCollider>();
        engine::GameObject& t = Object("Trailer");
        t.SetTag("przyczepatrigger");
        trailer = &t.AddComponent<engine::BoxCollider>();
        // Both counters wake here, with the hub, eggs and barrels complete. Activating them sooner
        // would let them run against a half-built scene.
        field.SetActive(true);
        eggsCounter.SetActive(true);
        Step();
        Step(); // the eggs laid out have had their first frame
    }
    void Step() { e->Frame(0.02f); }
    // Runs frames of 0.1 s without moving the wall clock; tests do that with clock.Advance.
    // RunFor(1.05) makes 11 frames, or 1.1 s, enough for the once-a-second countdown to run and
    // refresh its text.
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            e->Frame(0.1f);
        }
    }
    int EggsOut() const {
        int n = 0;
        for (const eggScript* egg : eggs) {
            n += egg->gameObject().activeSelf() ? 1 : 0;
        }
        return n;
    }
    // Calls the trigger handler directly, with no need for the colliders to overlap, then runs one
    // frame so its effects settle before the checks.
    void Touch(eggScript& egg) {
        egg.OnTriggerEnter(*vehicle);
        Step();
    }
};

// With no stored start for either job, both are laid out and no wait is created.
TEST_F(JobsScene, ANewPlayerFindsTheBarrelsAndEggsLaidOut) {
    Build();
    EXPECT_EQ(EggsOut(), 12);
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_TRUE(pour->activeSelf());
    EXPECT_TRUE(barrelTrigger->activeSelf());
    EXPECT_TRUE(oilArrows->activeSelf());
    EXPECT_FALSE(auraOil->activeSelf());
    EXPECT_FALSE(settings().HasKey("OilTimer"));
    EXPECT_FALSE(settings().HasKey("EggsTimer"));
}

TEST_F(JobsScene, TheTenthEggStartsTheWaitAndTheEggsReturnAnHourLater) {
    Build();
    for (int n = 0; n < 9; ++n) {
        Touch(*eggs[static_cast<std::size_t>(n)]);
    }
    EXPECT_EQ(settings().GetInt("SaveEggScore", 0), 9);
    EXPECT_FALSE(settings().HasKey("EggsTimer")) << "the ninth egg changes only the total";
    EXPECT_FALSE(auraEgg->activeSelf());
    Touch(*eggs[9]);
    EXPECT_EQ(settings().GetInt("SaveEggScore", 0), 10);
    EXPECT_TRUE(settings().HasKey("EggsTimer"));
    EXPECT_TRUE(auraEgg->activeSelf());
    EXPECT_FALSE(eggsArrows->activeSelf());
    EXPECT_EQ(EggsOut(), 2) << "the eggs left stay out";
    EXPECT_EQ(IntParam("eggs_collected", "amount"), 10);
    // The balance equals the amount because the saved total began at zero.
    EXPECT_EQ(IntParam("eggs_collected", "balance_after"), 10);
    RunFor(1.05);
    EXPECT_EQ(TextOf(hub->TimerEggs), "60:00");
    // 60:00 less 12:05 leaves the 47:55 expected below.
    clock.Advance(Minutes(12) + Seconds(5));
    RunFor(1.05);
    EXPECT_EQ(TextOf(hub->TimerEggs), "47:55");

    // Together with the earlier 12:05 this makes 61:05, past the hour, so the next countdown call
    // ends the wait.
    clock.Advance(Minutes(49));
    RunFor(1.05);
    EXPECT_EQ(EggsOut(), 12);
    EXPECT_FALSE(settings().HasKey("EggsTimer"));
    EXPECT_FALSE(auraEgg->activeSelf());
    EXPECT_TRUE(eggsArrows->activeSelf());
    // The 11 frames run past the end of the wait, and the event must still be sent just once.
    EXPECT_EQ(Events("eggTimer_end"), 1);
}

TEST_F(JobsScene, PausingFreezesTheTextButTheHourRunsOnTheDeviceClock) {
    Build();
    for (std::size_t n = 0; n < 10; ++n) {
        Touch(*eggs[n]);
    }
    RunFor(1.05);
    clock.Advance(Minutes(20));
    RunFor(1.05);
    EXPECT_EQ(TextOf(hub->TimerEggs), "40:00");
    // Frames continue during the pause but the countdown does not run, so the text stays put and
    // the eggs stay away even though 20 + 41 = 61 minutes have passed.
    hub->pauseMap();
    clock.Advance(Minutes(41));
    RunFor(3);
    EXPECT_EQ(TextOf(hub->TimerEggs), "40:00") << "no countdown call while paused";
    EXPECT_EQ(EggsOut(), 2);
    hub->unpauseMap();
    RunFor(1.05);
    EXPECT_EQ(EggsOut(), 12) << "the hour ran out during the pause";
    EXPECT_FALSE(settings().HasKey("EggsTimer"));
}

TEST_F(JobsScene, AnEggTouchedTwiceCountsOnce) {
    Build();
    // Touch() is not used because it runs a frame between calls. Both entries fall within one
    // frame, so the egg must refuse the second at once rather than rely on a later update.
    eggs[0]->OnTriggerEnter(*vehicle);
    eggs[0]->OnTriggerEnter(*vehicle);
    Step();
    EXPECT_EQ(settings().GetInt("SaveEggScore", 0), 1);
    EXPECT_EQ(eggScript::eggCount, 1);
}

TEST_F(JobsScene, AWaitThatRanOutWhileTheGameWasClosedEndsAtOnce) {
    // Both starts are over an hour old. Build() alone must end them, delete the keys, lay the jobs
    // out and send one end event for each.
    StoreStartAgo("EggsTimer", Minutes(61));
    StoreStartAgo("OilTimer", Minutes(90));
    Build();
    EXPECT_EQ(EggsOut(), 12);
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_FALSE(settings().HasKey("EggsTimer"));
    EXPECT_FALSE(settings().HasKey("OilTimer"));
    EXPECT_EQ(Events("eggTimer_end"), 1);
    EXPECT_EQ(Events("oilTimer_end"), 1);
}

TEST_F(JobsScene, AWaitStillRunningShowsTheAuraInsteadOfTheJob) {
    StoreStartAgo("OilTimer", Minutes(20));
    StoreStartAgo("EggsTimer", Minutes(5));
    Build();
    EXPECT_EQ(EggsOut(), 0);
    EXPECT_FALSE(ground->activeSelf());
    EXPECT_TRUE(auraOil->activeSelf());
    EXPECT_TRUE(auraEgg->activeSelf());
    // The text is right straight after Build(), without RunFor(): 60 less 20 minutes for oil, 60
    // less 5 for eggs.
    EXPECT_EQ(TextOf(hub->TimerOil), "40:00");
    EXPECT_EQ(TextOf(hub->TimerEggs), "55:00");
}

TEST_F(JobsScene, ACorruptStampLaysTheJobOutAndIsDeleted) {
    settings().SetString("OilTimer", "not a time");
    // The oil total must survive the deletion of the bad stamp.
    settings().SetInt("SaveOilScore", 120);
    Build();
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_FALSE(settings().HasKey("OilTimer"));
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 120);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "counterOil: \"OilTimer\""));
}

TEST_F(JobsScene, BarrelsLoadOnlyWithATrailerAndOnlyOnce) {
    Build();
    triggerOilBarrels& barrels = *barrelTrigger->GetComponent<triggerOilBarrels>();
    // The refused attempt must leave the trigger active, or the player could not come back with a
    // trailer.
    barrels.OnTriggerEnter(*vehicle);
    Step();
    EXPECT_EQ(oilScript::oilScore, 0) << "no trailer at the barrels";
    EXPECT_TRUE(barrelTrigger->activeSelf());

    oilScript& oil = *oilScript::Instance;
    oil.Trailer_Connected();
    barrels.OnTriggerEnter(*vehicle);
    Step();
    EXPECT_EQ(oilScript::oilScore, 10);
    EXPECT_FALSE(ground->activeSelf());
    EXPECT_TRUE(onTrailer->activeSelf());
    EXPECT_FALSE(pour->activeSelf());
    EXPECT_FALSE(oilArrows->activeSelf());
    EXPECT_FALSE(barrelTrigger->activeSelf()) << "the trigger switches itself off";
    // The direct call reaches the handler although its object is now inactive, so the score
    // staying at 10 does not depend on physics ignoring inactive triggers.
    barrels.OnTriggerEnter(*vehicle);
    Step();
    EXPECT_EQ(oilScript::oilScore, 10);
}

TEST_F(JobsScene, AnythingButThePlayersVehicleLoadsNoBarrels) {
    Build();
    // With the trailer connected, the collider is the one thing left that can prevent loading.
    oilScript::Instance->Trailer_Connected();
    engine::GameObject& stranger = Object("Cow");
    engine::Collider& cow = stranger.AddComponent<engine::BoxCollider>();
    barrelTrigger->GetComponent<triggerOilBarrels>()->OnTriggerEnter(cow);
    Step();
    EXPECT_EQ(oilScript::oilScore, 0);
}

TEST_F(JobsScene, TheTrailerFlagFollowsWhoEnteredTheBarrelsLast) {
    Build();
    engine::GameObject& checkerObject = Object("CheckerTrailerOil");
    checkerTrailerOil& checker = checkerObject.AddComponent<checkerTrailerOil>();
    // Order matters: the vehicle entering clears the flag and the trailer entering sets it, so a
    // vehicle followed by its trailer ends up connected, and a vehicle entering afterwards clears
    // it again.
    checker.OnTriggerEnter(*vehicle);
    checker.OnTriggerEnter(*trailer);
    EXPECT_TRUE(oilScript::Instance->isTrailerConnected);
    checker.OnTriggerEnter(*vehicle);
    EXPECT_FALSE(oilScript::Instance->isTrailerConnected);
}

TEST_F(JobsScene, SellingTheBarrelsStartsTheOilWaitAndTheFieldReturnsAnHourLater) {
    Build();
    oilScript::Instance->Trailer_Connected();
    barrelTrigger->GetComponent<triggerOilBarrels>()->OnTriggerEnter(*vehicle);
    Step();
    // The sale, not the loading, stores the start of the oil wait; it also adds the 10 loaded to
    // the saved total and empties the trailer.
    hub->Button_Sell_Skup_Oil();
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 10);
    EXPECT_TRUE(settings().HasKey("OilTimer"));
    EXPECT_FALSE(onTrailer->activeSelf());
    EXPECT_TRUE(auraOil->activeSelf());
    RunFor(1.05);
    EXPECT_EQ(TextOf(hub->TimerOil), "60:00");
    // The wait began at the sale with the clock unmoved since, so 61 minutes is past its end and
    // the next countdown call brings the field back.
    clock.Advance(Minutes(61));
    RunFor(1.05);
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_TRUE(barrelTrigger->activeSelf());
    EXPECT_FALSE(auraOil->activeSelf());
    EXPECT_FALSE(settings().HasKey("OilTimer"));
    EXPECT_EQ(Events("oilTimer_end"), 1);
    // Loadable again.
    barrelTrigger->GetComponent<triggerOilBarrels>()->OnTriggerEnter(*vehicle);
    Step();
    // 10 rather than 20: the load already sold is not counted again.
    EXPECT_EQ(oilScript::oilScore, 10);
}

} // namespace
