// The real executable: a new player goes to the farm in the tractor,
// reverses onto the train's platform behind the yard and rides a whole
// round: the wagon is loaded at the oil station, unloaded at the port (the
// oil total rises by 20) and the ship sails. In the Bizon, another new
// player reverses to the plane, flies and ejects; the plane falls and burns.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

const char* kToTheFarm = "wait 1\n"
                         "tap ConsentButton\n"
                         "wait 6\n"
                         "tap PlayButton\n"
                         "wait 0.1\n"
                         "%s"
                         "tap RaceButton\n"
                         "wait 0.1\n"
                         "tap FarmModeButton\n"
                         "wait 2\n"
                         "tap PLAY_NOW\n"; // past the tutorial's intro

std::string ToTheFarm(const std::string& pick) {
    std::string s = kToTheFarm;
    s.replace(s.find("%s"), 2, pick);
    return s;
}

TEST(FarmGameRides, ATrainRoundDeliversTwentyBarrelsAndSendsTheShip) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-train", ToTheFarm("") +
                               "state\n" // on the farm, the train at its platform
                               // Boarding lets go of the pedal.
                               "press REVERSE\n"
                               "wait 8\n"
                               "state\n" // on the train
                               "tap TRAIN_DIALOG_CLOSE\n"
                               "wait 22\n"
                               "state\n" // loaded at the oil station
                               "wait 21\n"
                               "state\n" // unloaded at the port, the ship about to sail
                               "wait 8\n"
                               "state\n" // the ship sails
                               "tap TRAIN_EXIT\n"
                               "wait 1\n"
                               "state\n" // off the train, which runs on
                               "get SaveOilScore\n"
                               "get FirstDialog_TrainDrive\n"
                               "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 6u) << run.out;
    const auto& start = states[0]["farmWorld"]["rides"];
    EXPECT_EQ(start["train"]["on"], false) << run.out;
    EXPECT_EQ(start["train"]["moving"], false);
    EXPECT_EQ(start["train"]["barrelsAtStation"], true);
    EXPECT_EQ(start["ship"]["moving"], false);
    EXPECT_EQ(start["plane"]["on"], false);

    const auto& aboard = states[1]["farmWorld"]["rides"]["train"];
    EXPECT_EQ(aboard["on"], true) << run.out;
    EXPECT_EQ(aboard["camera"], "train");
    EXPECT_EQ(aboard["moving"], true);
    EXPECT_FLOAT_EQ(aboard["speed"].get<float>(), 15);
    EXPECT_NE(run.out.find("TRAIN_EXIT"), std::string::npos) << run.out;

    const auto& loaded = states[2]["farmWorld"]["rides"]["train"];
    EXPECT_EQ(loaded["barrelsOnWagon"], true) << run.out;
    EXPECT_EQ(loaded["barrelsAtStation"], false);
    EXPECT_EQ(states[2]["farm"]["totals"]["SaveOilScore"], 0);

    const auto& unloaded = states[3]["farmWorld"]["rides"];
    EXPECT_EQ(states[3]["farm"]["totals"]["SaveOilScore"], 20) << run.out;
    EXPECT_EQ(unloaded["train"]["barrelsOnWagon"], false);
    EXPECT_EQ(unloaded["ship"]["deliveredThisScene"], true);

    const auto& sailing = states[4]["farmWorld"]["rides"]["ship"];
    EXPECT_EQ(sailing["moving"], true) << run.out;
    EXPECT_FLOAT_EQ(sailing["speed"].get<float>(), 9);

    const auto& off = states[5]["farmWorld"]["rides"]["train"];
    EXPECT_EQ(off["on"], false) << run.out;
    EXPECT_EQ(off["camera"], "");
    EXPECT_EQ(off["moving"], true);
    EXPECT_NE(run.out.find("SaveOilScore = 20"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FirstDialog_TrainDrive = \"fdtd\""), std::string::npos) << run.out;
}

TEST(FarmGameRides, ThePlaneFliesAndEjectedItFallsAndBurns) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-plane", ToTheFarm("tap right\nwait 0.1\n") +
                               "press REVERSE\n"
                               "wait 8\n"
                               "state\n" // on the plane
                               "wait 12\n"
                               "state\n" // in the air
                               "tap PLANE_EJECT\n"
                               "wait 15\n"
                               "state\n" // crashed
                               "tap PLANE_EXIT\n"
                               "wait 1\n"
                               "state\n"
                               "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 4u) << run.out;
    const auto& aboard = states[0]["farmWorld"]["rides"]["plane"];
    EXPECT_EQ(aboard["on"], true) << run.out;
    EXPECT_EQ(aboard["moving"], true);
    const auto& flying = states[1]["farmWorld"]["rides"]["plane"];
    EXPECT_GT(flying["position"][1].get<float>(), 30) << run.out;
    const auto& crashed = states[2]["farmWorld"]["rides"]["plane"];
    EXPECT_EQ(crashed["crashed"], true) << run.out;
    EXPECT_EQ(crashed["moving"], false);
    EXPECT_LT(crashed["position"][1].get<float>(), 10) << run.out;
    EXPECT_EQ(crashed["fire"], true);
    EXPECT_EQ(states[3]["farmWorld"]["rides"]["plane"]["on"], false) << run.out;
}

} // namespace
