// The real executable on the real menu: a new player answers the consent,
// opens the garage, browses to the free pickup, unlocks and selects it,
// chooses the race and ends in the "Desert" scene with the vehicle and the
// mode stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

// Plays one scripted session from the consent to the race and compares three snapshots with the
// stored keys. The snapshots are taken on entering the garage, after browsing and in the race; the
// script's order matters, as each tap needs the screen that the tap before it opened. The short
// waits give the menu time to change screens, and the longer one lets the start-up finish before
// PLAY is tapped. The keys are read last, once the choices have been made.
TEST(FarmGameMenu, ANewPlayerUnlocksThePickupAndStartsARace) {
    const testing_support::ProcessRun run =
        testing_support::PlayAsNewPlayer("farm-game-menu", "wait 1\n"
                                                           "tap ConsentButton\n"
                                                           "wait 6\n"
                                                           "tap PlayButton\n"
                                                           "wait 0.1\n"
                                                           "state\n"
                                                           "tap right\n"
                                                           "tap right\n"
                                                           "wait 0.1\n"
                                                           "state\n"
                                                           "tap BuyButtonFree\n"
                                                           "wait 0.1\n"
                                                           "tap RaceButton\n"
                                                           "wait 0.1\n"
                                                           "tap RaceModeButton\n"
                                                           "wait 1\n"
                                                           "state\n"
                                                           "get selectedCar\n"
                                                           "get Race_Gameplay\n"
                                                           "get PICKUP\n"
                                                           "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;

    const auto states = testing_support::StateLines(run.out);
    // Three "state" commands must give three entries; without this stop a run that ended early
    // would be indexed past its end.
    ASSERT_EQ(states.size(), 3u) << run.out;
    EXPECT_EQ(states[0]["garage"]["screen"], "vehicles") << run.out;
    EXPECT_EQ(states[0]["garage"]["vehicle"], "URSUS");
    // Two steps to the right of the first vehicle, which agrees with the stored selectedCar of 2
    // when the first counts as 0.
    EXPECT_EQ(states[1]["garage"]["vehicle"], "PICKUP");
    // Taken before the UNLOCK button is tapped, so the stored PICKUP = 1 further down must come
    // from that tap and not from the start.
    EXPECT_EQ(states[1]["garage"]["owned"], false);
    EXPECT_EQ(states[2]["scene"], "Desert");

    EXPECT_NE(run.out.find("button PlayButton \"PLAY\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("text car name: \"PICKUP\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("button BuyButtonFree \"UNLOCK\""), std::string::npos) << run.out;
    // Only the beginning is compared, which leaves open which hint is shown.
    EXPECT_NE(run.out.find("text LoadingText: \"HINT: "), std::string::npos)
        << "the loading panel shows a hint" << run.out;
    EXPECT_NE(run.out.find("selectedCar = 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Race_Gameplay = \"ra\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("PICKUP = 1"), std::string::npos) << run.out;
}

} // namespace
