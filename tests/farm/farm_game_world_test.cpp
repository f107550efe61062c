// The real executable: a new player goes to the farm, drives the Ursus into
// the Asian quarter (the music switches) and out again, opens the map view,
// drags it with one finger and pinches it with two.
#include <gtest/gtest.h>

#include <cmath>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameWorld, MusicZoneAndMapViewPanAndPinch) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-world", "wait 1\n"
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
                           "state\n" // parked at the yard
                           "press GAS\n"
                           "wait 6\n"
                           "state\n" // in the music zone
                           "release GAS\n"
                           "tap MAP\n"
                           "wait 0.1\n"
                           "state\n" // the map view, its hint
                           "touch 900 500\n"
                           "wait 0.1\n"
                           "drag 0 270\n" // a quarter of the screen's height
                           "wait 0.1\n"
                           "state\n"
                           "lift\n"
                           "wait 0.1\n"
                           "touch 900 500\n"
                           "touch2 1100 500\n"
                           "wait 0.1\n"
                           "drag2 50 0\n" // from 200 px apart to 250: size 150 -> 120
                           "wait 0.1\n"
                           "lift2\n"
                           "lift\n"
                           "wait 2\n"
                           "state\n"
                           "tap MAP_CLOSE\n"
                           "wait 0.1\n"
                           "state\n"
                           "get Pinch_Done\n"
                           "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 6u) << run.out;
    ASSERT_EQ(states[0]["scene"], "A_MainMap") << run.out;
    ASSERT_TRUE(states[0].contains("farmWorld")) << run.out;
    EXPECT_EQ(states[0]["farmWorld"]["music"], "default");
    EXPECT_EQ(states[0]["farmWorld"]["mapView"]["open"], false);

    EXPECT_EQ(states[1]["farmWorld"]["music"], "asia") << run.out;

    const auto& opened = states[2]["farmWorld"]["mapView"];
    EXPECT_EQ(opened["open"], true) << run.out;
    EXPECT_EQ(opened["pinchHint"], true);
    EXPECT_FLOAT_EQ(opened["size"].get<float>(), 150);

    const auto& dragged = states[3]["farmWorld"]["mapView"];
    // Dragging a quarter of the screen's height moves the map by half its size.
    const double moved = dragged["position"][2].get<double>() - opened["position"][2].get<double>();
    EXPECT_NEAR(std::abs(moved), 75, 0.5) << run.out;

    const auto& pinched = states[4]["farmWorld"]["mapView"];
    EXPECT_NEAR(pinched["size"].get<float>(), 120, 1e-3) << run.out;
    EXPECT_EQ(pinched["pinchHint"], false) << "the hint shows for 2 s";

    EXPECT_EQ(states[5]["farmWorld"]["mapView"]["open"], false) << run.out;
    EXPECT_NE(run.out.find("Pinch_Done = \"pido\""), std::string::npos) << run.out;
}

} // namespace
