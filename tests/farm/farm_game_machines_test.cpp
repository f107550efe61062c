// The real executable: a new player goes to the farm in the Ursus, backs it
// onto the trailer parked behind it, drives out to the oil field where the
// barrels go onto the trailer, and leaves the trailer there with the detach
// button.
#include <gtest/gtest.h>

#include <cmath>

#include "support/GameProcess.h"

namespace {

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    const double dx = a[0].get<double>() - b[0].get<double>();
    const double dz = a[2].get<double>() - b[2].get<double>();
    return std::sqrt(dx * dx + dz * dz);
}

TEST(FarmGameMachines, TheUrsusHitchesTheTrailerLoadsOilBarrelsAndLeavesTheTrailer) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-machines", "wait 1\n"
                              "tap ConsentButton\n"
                              "wait 6\n"
                              "tap PlayButton\n"
                              "wait 0.1\n"
                              "tap RaceButton\n"
                              "wait 0.1\n"
                              "tap FarmModeButton\n"
                              "wait 2\n"
                              "tap PLAY_NOW\n" // past the tutorial's intro
                              "state\n" // the trailer stands behind the Ursus
                              "press REVERSE\n"
                              "wait 1.5\n"
                              "release REVERSE\n"
                              "wait 0.5\n"
                              "state\n" // hitched
                              "press GAS\n"
                              "wait 3\n"
                              "press RIGHT\n"
                              "wait 0.46\n"
                              "release RIGHT\n"
                              "wait 12\n" // out to the oil field, 180 m
                              "release GAS\n"
                              "wait 5\n"
                              "state\n" // the barrels are on the trailer
                              "tap DETACH\n"
                              "wait 0.5\n"
                              "state\n" // left behind, pushed clear
                              "press GAS\n"
                              "wait 3\n"
                              "release GAS\n"
                              "state\n"
                              "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 5u) << run.out;

    const auto& parked = states[0]["farm"]["machines"]["trailer"];
    EXPECT_EQ(states[0]["scene"], "A_MainMap") << run.out;
    EXPECT_EQ(states[0]["vehicle"]["name"], "TRACTOR_CLASSIC");
    EXPECT_EQ(parked["hitched"], false) << run.out;
    EXPECT_LT(Distance(parked["position"], states[0]["vehicle"]["position"]), 8.0);

    const auto& hitched = states[1]["farm"]["machines"]["trailer"];
    EXPECT_EQ(hitched["hitched"], true) << run.out;
    EXPECT_EQ(hitched["tractor"], "TRACTOR_CLASSIC");
    EXPECT_NE(run.out.find("'Trailer_3' hitched to 'TRACTOR_CLASSIC'"), std::string::npos);

    // At the oil field, about 180 m out: the trailer came along, loaded.
    const auto& field = states[2];
    EXPECT_EQ(field["farm"]["machines"]["trailer"]["hitched"], true) << run.out;
    EXPECT_EQ(field["farm"]["loads"]["oil"], 10) << run.out;
    EXPECT_EQ(field["farm"]["jobs"]["barrelsOnGround"], false);
    EXPECT_GT(Distance(field["vehicle"]["position"], states[0]["vehicle"]["position"]), 150.0);
    const double gap = Distance(field["farm"]["machines"]["trailer"]["position"],
                                field["vehicle"]["position"]);
    EXPECT_GT(gap, 3.0) << run.out;
    EXPECT_LT(gap, 7.0) << "the trailer hangs right behind the tractor";

    const auto& left = states[3]["farm"]["machines"]["trailer"];
    EXPECT_EQ(left["hitched"], false) << run.out;
    EXPECT_EQ(left["coupled"], false);
    // Driving on leaves the trailer standing where it was let go.
    const auto& away = states[4];
    EXPECT_EQ(away["farm"]["machines"]["trailer"]["position"], left["position"]) << run.out;
    EXPECT_GT(Distance(away["vehicle"]["position"], left["position"]), 15.0) << run.out;
    EXPECT_EQ(away["farm"]["loads"]["oil"], 10);
}

} // namespace
