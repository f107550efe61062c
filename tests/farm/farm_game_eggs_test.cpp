// The real executable: a new player goes to the farm in the tractor, drives
// down the row of eggs ahead of it and collects ten, which starts the eggs'
// hour of rest; with the device clock moved on 61 minutes the eggs are laid
// out again.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameEggs, TenEggsStartTheWaitAndTheEggsReturnAfterAnHour) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-eggs", "wait 1\n"
                          "tap ConsentButton\n"
                          "wait 6\n"
                          "tap PlayButton\n"
                          "wait 0.1\n"
                          "tap RaceButton\n"
                          "wait 0.1\n"
                          "tap FarmModeButton\n"
                          "wait 2\n"
                          "tap PLAY_NOW\n" // past the tutorial's intro
                          "wait 0.1\n"
                          "state\n" // on the farm: all eggs out
                          "press GAS\n"
                          "wait 14\n"
                          "release GAS\n"
                          "wait 2\n"
                          "state\n" // ten eggs collected: the wait runs
                          "get SaveEggScore\n"
                          "clock +600\n"
                          "wait 1.1\n"
                          "state\n" // ten minutes on
                          "clock +3060\n"
                          "wait 1.1\n"
                          "state\n" // 61 minutes on: the eggs are back
                          "get EggsTimer\n"
                          "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 4u) << run.out;
    const auto& start = states[0]["farm"]["jobs"];
    EXPECT_EQ(states[0]["scene"], "A_MainMap") << run.out;
    EXPECT_EQ(start["eggsOnMap"], 12) << run.out;
    EXPECT_EQ(start["eggsWait"], "");
    EXPECT_EQ(start["barrelsOnGround"], true);

    const auto& collected = states[1]["farm"]["jobs"];
    EXPECT_EQ(states[1]["farm"]["totals"]["SaveEggScore"], 10) << run.out;
    EXPECT_EQ(collected["eggsOnMap"], 2) << run.out;
    EXPECT_EQ(collected["eggsThisRound"], 0);
    EXPECT_NE(collected["eggsWait"], "") << run.out;
    EXPECT_NE(run.out.find("SaveEggScore = 10"), std::string::npos) << run.out;

    const std::string later = states[2]["farm"]["jobs"]["eggsWait"];
    EXPECT_TRUE(later.rfind("49:", 0) == 0 || later.rfind("50:", 0) == 0) << later;

    const auto& back = states[3]["farm"]["jobs"];
    EXPECT_EQ(back["eggsOnMap"], 12) << run.out;
    EXPECT_EQ(back["eggsWait"], "");
    EXPECT_NE(run.out.find("EggsTimer = absent"), std::string::npos) << run.out;
}

} // namespace
