// The real executable: a player picks the Bizon in the menu, goes to the
// farm, lowers the header and drives into the wheat until the tank is full,
// raises it, drives on to the market at the end of the field (which stops
// it), pours and sells, and the farm total is stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameHarvest, TheBizonHarvestsAFullTankPoursAndSellsIt) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-harvest", "wait 1\n"
                             "tap ConsentButton\n"
                             "wait 6\n"
                             "tap PlayButton\n"
                             "wait 0.1\n"
                             "tap right\n" // the Bizon
                             "wait 0.1\n"
                             "tap RaceButton\n"
                             "wait 0.1\n"
                             "tap FarmModeButton\n"
                             "wait 2\n"
                             "tap PLAY_NOW\n" // past the tutorial's intro
                             "wait 0.1\n"
                             "state\n"
                             "tap HEADER_DOWN\n"
                             "press GAS\n"
                             "wait 8\n"
                             "state\n" // driving with the header down
                             "wait 22\n"
                             "state\n" // the tank is full
                             "tap HEADER_UP\n"
                             "wait 2.5\n"
                             "wait 14\n"
                             "state\n" // at the market: its panel is open
                             "release GAS\n"
                             "tap PIPE_OPEN\n"
                             "wait 2.2\n"
                             "wait 13\n"
                             "state\n" // poured
                             "tap SELL_WHEAT\n"
                             "wait 0.1\n"
                             "state\n"
                             "get SaveFarmScore\n"
                             "get Young_Farmer\n"
                             "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;

    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 6u) << run.out;
    EXPECT_EQ(states[0]["scene"], "A_MainMap") << run.out;
    EXPECT_EQ(states[0]["farm"]["tank"], 0);
    EXPECT_EQ(states[0]["vehicle"]["index"], 1);
    // With the header down the Bizon keeps to the harvesting limit of 15.
    EXPECT_LE(states[1]["vehicle"]["speed"].get<double>(), 15.5) << run.out;
    EXPECT_GT(states[1]["vehicle"]["speed"].get<double>(), 10) << run.out;
    EXPECT_GT(states[1]["farm"]["tank"].get<int>(), 0) << run.out;
    EXPECT_EQ(states[2]["farm"]["tank"], 177) << run.out;
    EXPECT_NE(run.out.find("text WheatLoad: \"0\""), std::string::npos)
        << "the market panel opened" << run.out;
    EXPECT_EQ(states[3]["farm"]["tank"], 177);
    // Driven in at full speed with the pedal held, the Bizon stopped at the
    // market (its yard spans x -310..-290) and poured there.
    EXPECT_LT(states[4]["vehicle"]["speed"].get<double>(), 0.5) << run.out;
    EXPECT_GT(states[4]["vehicle"]["position"][0].get<double>(), -315) << run.out;
    EXPECT_LT(states[4]["vehicle"]["position"][0].get<double>(), -285) << run.out;
    EXPECT_EQ(states[4]["farm"]["tank"], 0) << run.out;
    EXPECT_EQ(states[4]["farm"]["loads"]["wheat"], 200) << run.out;
    EXPECT_EQ(states[5]["farm"]["loads"]["wheat"], 0);
    EXPECT_EQ(states[5]["farm"]["totals"]["SaveFarmScore"], 200);
    EXPECT_NE(run.out.find("SaveFarmScore = 200"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Young_Farmer = absent"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("text FarmScore: \"200 KG\""), std::string::npos) << run.out;
}

} // namespace
