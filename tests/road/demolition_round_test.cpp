// The demolition round: the "SMASH!" countdown, the round clock (game time,
// frozen by the pause), the blinking last ten seconds, the destroyed-cars
// count (only while the clock runs), the second chance by video with its
// remote time, and the final screen with the best.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road/RoadRewardFixture.h"

namespace road_test {
namespace {

class DemolitionRound : public RoadRewardFixture {
public:
    void OpenRound(bool videos = true) { OpenMode(Manager::kDemolitionKey, videos); }
    // Counts over the whole life of the engine's sound log, so a test with more than one clock run
    // must compare differences.
    std::size_t Ticks() { return engine::AudioSystem::Of(*e).log().Count("Manager", "road_timertick"); }
    // Frames until the screen is no longer `screen` (at most `limit` s).
    void RunWhile(const std::string& screen, double limit) {
        // Measured in real time, so the limit is reached even while a pause holds game time still.
        // Reaching it is not a failure in itself; callers check the screen afterwards.
        const double until = e->time().realTime + limit;
        while (Screen() == screen && e->time().realTime < until) {
            Frame();
        }
    }
    // Turns the offer on; a null `seconds` removes the time key, so that "absent" can be tested
    // apart from "0". Tests call it before the round is opened.
    void SecondChance(const char* seconds) {
        settings().SetString("RCONF_SECOND_CHANCE", "rcsech");
        if (seconds != nullptr) {
            settings().SetString("RCONF_SECOND_CHANCE_TIME", seconds);
        } else {
            settings().DeleteKey("RCONF_SECOND_CHANCE_TIME");
        }
    }
};

TEST_F(DemolitionRound, CountsDownThenRunsItsSixtySecondsWithTenTicksAtTheEnd) {
    OpenRound(false);
    EXPECT_EQ(Screen(), "countdown");
    EXPECT_TRUE(Active("count down text"));
    EXPECT_EQ(Text("count down text"), "SMASH!");
    EXPECT_EQ(Object("count down text")->GetComponent<engine::ui::Text>()->color,
              Manager::kCountDownColor);
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_FALSE(Active("Buttons_Steering"));
    const double start = e->time().time;
    RunWhile("countdown", 3);
    EXPECT_NEAR(e->time().time - start, 1.5, 0.02);
    EXPECT_FALSE(Active("count down text"));
    for (const char* shown : {"Game UI", "Buttons_Steering", "ScoreDemolishion label",
                              "TimeDemolishion label", "TimeDemolishion text"}) {
        EXPECT_TRUE(Active(shown)) << shown;
    }
    // One frame takes the clock just below 60, and the label drops the fraction, hence "0:59" and
    // not "1:00".
    Frame();
    EXPECT_EQ(Text("TimeDemolishion text"), "0:59");
    EXPECT_EQ(Text("ScoreDemolishion text"), "0");
    const double timerStart = e->time().time;
    // About 11 s remain at this point, just short of the last ten.
    RunFor(49);
    EXPECT_EQ(Ticks(), 0u) << "no ticks before the last ten seconds";
    RunWhile("driving", 20);
    EXPECT_EQ(Screen(), "final");
    // The clock stops at 0.5 s and not at 0, so a 60 s round lasts 59.5 s and its label already
    // reads "0:00".
    EXPECT_NEAR(e->time().time - timerStart, 59.5, 0.05) << "the round ends with 0.5 s left";
    EXPECT_EQ(Text("TimeDemolishion text"), "0:00");
    EXPECT_EQ(Ticks(), 10u);
}

TEST_F(DemolitionRound, APauseFreezesTheCountdownAndTheClock) {
    OpenRound(false);
    RunFor(0.5);
    Hub().openOptionsPanel();
    // Far longer than the 1.5 s countdown, which would surely have ended if it ran during the
    // pause.
    RunFor(10);
    EXPECT_EQ(Screen(), "paused");
    EXPECT_FALSE(Hub().timerStart) << "the countdown waits while paused";
    Hub().closeOptionsPanel();
    // Together with the 0.5 s before the pause this makes 1.6 s, just past the 1.5 s countdown.
    RunFor(1.1);
    ASSERT_TRUE(Hub().timerStart);
    RunFor(20);
    const std::string shown = Text("TimeDemolishion text");
    Hub().openOptionsPanel();
    RunFor(30);
    EXPECT_EQ(Text("TimeDemolishion text"), shown);
    Hub().closeOptionsPanel();
    const double resumed = e->time().realTime;
    RunWhile("driving", 60);
    EXPECT_EQ(Screen(), "final");
    // Of the 59.5 s, 20 were played before the second pause. The tolerance also covers the tenth
    // of a second that the clock had already run within the 1.1 s above.
    EXPECT_NEAR(e->time().realTime - resumed, 59.5 - 20, 0.1);
}

TEST_F(DemolitionRound, ARemoteRoundLengthSetsTheClock) {
    // Set before the round opens. The same rules then give "0:44" after one frame and an end after
    // 44.5 s.
    settings().SetString("RCONF_DEMOLITION_TIME", "45");
    OpenRound(false);
    RunWhile("countdown", 3);
    Frame();
    EXPECT_EQ(Text("TimeDemolishion text"), "0:44");
    const double timerStart = e->time().time;
    RunWhile("driving", 60);
    EXPECT_NEAR(e->time().time - timerStart, 44.5, 0.05);
}

TEST_F(DemolitionRound, DestroyedCarsCountOnlyWhileTheClockRuns) {
    // Switches the offer on so that the test also passes through the offer screen, where the clock
    // stands still between driving and the final screen.
    SecondChance("20");
    OpenRound();
    Hub().AddPoints_Demolishion();
    EXPECT_EQ(Manager::scoreDemolishionPoints, 0) << "not during the countdown";
    RunWhile("countdown", 3);
    Hub().AddPoints_Demolishion();
    Hub().AddPoints_Demolishion();
    EXPECT_EQ(Manager::scoreDemolishionPoints, 2);
    Frame();
    EXPECT_EQ(Text("ScoreDemolishion text"), "2");
    // The same text object is read twice: in the hit colour one frame after the points, and back
    // in the basic colour 0.3 s later.
    const auto* count = Object("ScoreDemolishion text")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(count->color, Manager::kCountColorHit);
    EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("Manager", "road_survived"), 2u);
    RunFor(0.3);
    EXPECT_EQ(count->color, Manager::kCountColorBasic);
    RunWhile("driving", 70);
    ASSERT_EQ(Screen(), "secondChance");
    Hub().AddPoints_Demolishion();
    EXPECT_EQ(Manager::scoreDemolishionPoints, 2) << "not while the offer is up";
    Tap("SecondChanceCloseButton");
    ASSERT_EQ(Screen(), "final");
    EXPECT_EQ(Text("ScoreDestroyedCars"), "2");
    Hub().AddPoints_Demolishion();
    EXPECT_EQ(Manager::scoreDemolishionPoints, 2) << "not after the final screen";
    // The two cars counted during driving are what gets stored; the three calls outside it added
    // nothing.
    EXPECT_EQ(settings().GetFloat("bestDestroyedCars", 0), 2);
}

struct OfferCase {
    const char* name;
    bool remoteSwitch;
    const char* seconds; // "RCONF_SECOND_CHANCE_TIME"; nullptr: absent
    bool video;
    bool offered;
};

// DemolitionRound already derives from gtest's Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SecondChanceOffer : public DemolitionRound, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SecondChanceOffer, ComesOnlyWithTheSwitchAVideoAndTimeToGive) {
    const OfferCase& c = GetParam();
    if (c.remoteSwitch) {
        SecondChance(c.seconds);
    } else if (c.seconds != nullptr) {
        // The time is written even with the switch off, so "NoRemoteSwitch" fails for the missing
        // switch alone and not for a missing time.
        settings().SetString("RCONF_SECOND_CHANCE_TIME", c.seconds);
    }
    // A five-second round brings the decision quickly; its length plays no part in whether the
    // offer is made.
    settings().SetString("RCONF_DEMOLITION_TIME", "5");
    OpenRound(c.video);
    RunWhile("countdown", 3);
    RunWhile("driving", 10);
    EXPECT_EQ(Screen(), c.offered ? "secondChance" : "final");
    if (c.offered) {
        // The text carries the setting's own characters, "20" here, so the expected string is
        // built from the same value; offered rows must therefore have a non-null `seconds`.
        EXPECT_EQ(Text("SecondChanceText"), std::string("ADD EXTRA\n<size=35><color=#FEFF9E>") +
                                                c.seconds + " SECONDS!</color></size>");
        EXPECT_TRUE(Tappable("SecondChanceWatchButton"));
        EXPECT_FALSE(Active("Game UI"));
        // The back key does nothing while the offer is up.
        BackKey().WhereIam();
        Frame();
        EXPECT_EQ(Screen(), "secondChance");
        // Game time still runs at normal speed, so the back key has not opened the pause behind
        // the offer.
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

// Each refused row changes one thing from "Offered". "20s" is refused as a whole rather than read
// as 20, and zero or negative seconds leave no time to give.
INSTANTIATE_TEST_SUITE_P(
    Demolition, SecondChanceOffer,
    ::testing::Values(OfferCase{"Offered", true, "20", true, true},
                      OfferCase{"NoRemoteSwitch", false, "20", true, false},
                      OfferCase{"NoVideo", true, "20", false, false},
                      OfferCase{"ZeroSeconds", true, "0", true, false},
                      OfferCase{"NoTime", true, nullptr, true, false},
                      OfferCase{"MalformedTime", true, "20s", true, false},
                      OfferCase{"NegativeTime", true, "-5", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One car is counted before the offer and one after it, so the final 2 shows that the count
// survives the restart of the clock.
TEST_F(DemolitionRound, ASecondChanceRestartsTheClockKeepsTheCountAndIsNotOfferedAgain) {
    SecondChance("20");
    settings().SetString("RCONF_DEMOLITION_TIME", "12");
    OpenRound();
    RunWhile("countdown", 3);
    Hub().AddPoints_Demolishion();
    RunWhile("driving", 20);
    ASSERT_EQ(Screen(), "secondChance");
    // The first run has already played its ticks; the check at the end subtracts them.
    const std::size_t ticksBefore = Ticks();
    // Paid at once (within the blinking's two seconds).
    NextVideo(0.1, 0.2);
    Tap("SecondChanceWatchButton");
    // The second tap must be ignored; the button event is expected once.
    Tap("SecondChanceWatchButton");
    EXPECT_EQ(Count("demolition_continue_RV_button"), 1) << "one video per offer";
    while (Screen() == "secondChance") {
        Frame();
    }
    ASSERT_EQ(Screen(), "driving");
    Frame();
    // The clock restarts from the remote 20 s, not from the round's 12, and has lost one frame.
    EXPECT_EQ(Text("TimeDemolishion text"), "0:19");
    EXPECT_EQ(Count("ad_rewardedReward_secondchance"), 1);
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_TRUE(Active("Buttons_Steering"));
    EXPECT_TRUE(BackKey().inGamePlay);
    const double resumed = e->time().time;
    Hub().AddPoints_Demolishion();
    EXPECT_EQ(Manager::scoreDemolishionPoints, 2) << "the count goes on";
    RunWhile("driving", 30);
    EXPECT_EQ(Screen(), "final") << "no second offer in one round";
    // The half second is left over here as well: 20 s granted, 19.5 s played.
    EXPECT_NEAR(e->time().time - resumed, 19.5, 0.05);
    // A blinking loop left from the first run would tick alongside the new one and raise this
    // above ten.
    EXPECT_EQ(Ticks() - ticksBefore, 10u) << "one blinking loop, not two";
    EXPECT_EQ(Text("ScoreDestroyedCars"), "2");
}

TEST_F(DemolitionRound, ADismissedSecondChanceIsNotOfferedAgainInThisProcess) {
    SecondChance("20");
    settings().SetString("RCONF_DEMOLITION_TIME", "5");
    OpenRound();
    RunWhile("countdown", 3);
    RunWhile("driving", 10);
    ASSERT_EQ(Screen(), "secondChance");
    Tap("SecondChanceCloseButton");
    EXPECT_EQ(Screen(), "final");
    EXPECT_EQ(Count("demolition_continue_dismissed"), 1);
    // Starts another round without resetting the process state, so the dismissal is still
    // remembered and the round goes straight to the final screen.
    Hub().restart();
    // Gives the new round time to open, yet stays below its 1.5 s countdown, so the next line
    // still finds "countdown".
    RunFor(0.5);
    RunWhile("countdown", 3);
    RunWhile("driving", 10);
    EXPECT_EQ(Screen(), "final");
    Manager::ResetProcessState(); // a new start of the app
    OpenRound();
    RunWhile("countdown", 3);
    RunWhile("driving", 10);
    EXPECT_EQ(Screen(), "secondChance");
}

// A new best needs strictly more cars than the stored one: 3 beats 2 and shows the badge, while 2
// against 2 keeps the value without it. With nothing stored but 0, a round without cars earns no
// badge either.
TEST_F(DemolitionRound, TheFinalScreenKeepsTheBestStrictlyAndReportsTheCount) {
    struct Case {
        const char* name;
        int cars;
        float stored;
        bool badge;
        float best;
    };
    const Case cases[] = {{"first round, no cars", 0, 0, false, 0},
                          {"beats the best", 3, 2, true, 3},
                          {"equals the best", 2, 2, false, 2},
                          {"below the best", 1, 2, false, 2}};
    settings().SetString("RCONF_DEMOLITION_TIME", "3");
    for (const Case& c : cases) {
        // Written again for each case, because the rows share one engine and its settings.
        settings().SetFloat("bestDestroyedCars", c.stored);
        OpenRound(false);
        RunWhile("countdown", 3);
        for (int i = 0; i < c.cars; ++i) {
            Hub().AddPoints_Demolishion();
        }
        RunWhile("driving", 10);
        ASSERT_EQ(Screen(), "final") << c.name;
        EXPECT_EQ(Text("ScoreDestroyedCars"), std::to_string(c.cars)) << c.name;
        EXPECT_EQ(Active("best_distance_l_dem"), c.badge) << c.name;
        // The fallback of -1 tells a missing key apart from a stored best of 0.
        EXPECT_EQ(settings().GetFloat("bestDestroyedCars", -1), c.best) << c.name;
        EXPECT_TRUE(Tappable("DemolitionRestartButton")) << c.name;
        EXPECT_TRUE(Tappable("DemolitionMenuButton")) << c.name;
        const std::vector<sdk::LoggedEvent> events = analytics().events();
        const sdk::LoggedEvent* score = nullptr;
        for (const sdk::LoggedEvent& ev : events) {
            // Events pile up over the cases, so the loop keeps the last match, which belongs to
            // the round just played. The pointer refers into the local `events` copy and is valid
            // only within this pass.
            score = ev.name == "gamemode_demolition_score" ? &ev : score;
        }
        ASSERT_NE(score, nullptr) << c.name;
        ASSERT_EQ(score->parameters.size(), 1u) << c.name;
        EXPECT_EQ(score->parameters[0].name, "score") << c.name;
        EXPECT_EQ(std::get<std::int64_t>(score->parameters[0].value), c.cars) << c.name;
        // The count is static and would otherwise carry over into the next case.
        Manager::scoreDemolishionPoints = 0;
    }
}

TEST_F(DemolitionRound, ASecondChancePayoutWithoutItsOfferChangesNothing) {
    OpenRound(false);
    RunWhile("countdown", 3);
    // Called in the middle of driving with no offer open, so neither the flag nor the reward event
    // may appear.
    Hub().ContinueDemolition();
    EXPECT_FALSE(Hub().demolitionContinued);
    EXPECT_EQ(Count("ad_rewardedReward_secondchance"), 0);
}

} // namespace
} // namespace road_test
