// The real executable: a new player goes to the farm and drives the Ursus
// straight ahead through the fire ring, which counts the pass once.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameStunts, TheUrsusDrivesThroughTheFireRing) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-stunts", "wait 1\n"
                            "tap ConsentButton\n"
                            "wait 6\n"
                            "tap PlayButton\n"
                            "wait 0.1\n"
                            "tap RaceButton\n"
                            "wait 0.1\n"
                            "tap FarmModeButton\n"
                            "wait 2\n"
                            "tap PLAY_NOW\n" // past the tutorial's intro
                            "state\n" // parked at the yard
                            "press GAS\n"
                            "wait 16\n"
                            "release GAS\n"
                            "wait 1\n"
                            "state\n"
                            "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 2u) << run.out;
    ASSERT_EQ(states[0]["scene"], "A_MainMap") << run.out;
    const auto& before = states[0]["farmWorld"]["fireRings"];
    ASSERT_EQ(before.size(), 1u) << run.out;
    EXPECT_EQ(before[0]["name"], "Fire_Ring");
    EXPECT_EQ(before[0]["passes"], 0);
    EXPECT_EQ(states[0]["farmWorld"]["fallOutReload"], false);

    const auto& after = states[1]["farmWorld"]["fireRings"];
    ASSERT_EQ(after.size(), 1u) << run.out;
    EXPECT_EQ(after[0]["passes"], 1) << run.out;
    EXPECT_EQ(states[1]["farmWorld"]["ramps"][0]["passes"], 0) << "the ramp is beside the road";
}

} // namespace
