// The real executable from a new player's first launch: the menu, the farm
// with the walk switched on remotely, the tractor stopped and left, a walk
// round its front to the Bizon beside it, in, and away; the tractor stays
// parked where it was left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace {

float Coord(const nlohmann::json& position, int axis) {
    return position[static_cast<std::size_t>(axis)].get<float>();
}

TEST(FarmGameWalk, LeaveTheTractorWalkToTheBizonAndDriveItAway) {
    const std::string data = ::testing::TempDir() + "farm-game-walk-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ofstream(data + "/remote-config.json") << R"({"rconf_walk_enabled": true})";
    const std::string script = data + ".script";
    std::ofstream(script) << "wait 1\n"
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
                             "press GAS\n"
                             "wait 1\n"
                             "release GAS\n"
                             "wait 4\n"
                             "state\n" // the tractor stopped
                             "tap ExitCarButton\n"
                             "wait 2\n"
                             "state\n" // out beside it, the tractor parked
                             "stick MoveStick 0 1\n"
                             "wait 0.6\n"
                             "stick MoveStick 1 0\n"
                             "wait 1.3\n"
                             "stick MoveStick 0 -1\n"
                             "wait 0.5\n"
                             "stick MoveStick 0 0\n"
                             "wait 0.2\n"
                             "state\n" // beside the Bizon
                             "tap EnterCarButton\n"
                             "wait 1\n"
                             "state\n" // in the Bizon
                             "press GAS\n"
                             "wait 3\n"
                             "state\n" // driving away
                             "quit\n";
    const auto run = testing_support::RunFarmGame(data, "--fast --script '" + script + "' 2>&1");
    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("[warning]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;

    const auto s = testing_support::StateLines(run.out);
    ASSERT_EQ(s.size(), 5u) << run.out;
    EXPECT_EQ(s[0]["scene"], "A_MainMap");
    EXPECT_EQ(s[0]["vehicle"]["index"], 0) << "a new player drives the Ursus";
    EXPECT_LT(s[0]["vehicle"]["speed"].get<float>(), 1.0f);
    EXPECT_FALSE(s[0]["onFoot"]["walking"].get<bool>());
    EXPECT_NE(run.out.find("button ExitCarButton \"EXIT\""), std::string::npos) << run.out;

    // Out on the tractor's left, on the ground, the Ursus offered to enter
    // again and parked where it stopped.
    const auto& out = s[1]["onFoot"];
    EXPECT_TRUE(out["walking"].get<bool>());
    EXPECT_TRUE(out["grounded"].get<bool>());
    EXPECT_EQ(out["button"], "enter");
    EXPECT_EQ(out["inReach"], 0);
    const auto& tractor = out["leftVehicle"];
    EXPECT_EQ(tractor["index"], 0);
    EXPECT_TRUE(tractor["parked"].get<bool>());
    const float tractorX = Coord(tractor["position"], 0);
    EXPECT_LT(Coord(out["position"], 2), -37.5f) << "on its left (-z)";
    EXPECT_NEAR(Coord(out["position"], 0), tractorX, 0.1f);
    EXPECT_NEAR(Coord(out["position"], 1), 0, 0.1f);

    // 0.6 s ahead, 1.3 s to his right and 0.5 s back at 6 m/s: beside the Bizon.
    const auto& walked = s[2]["onFoot"];
    EXPECT_NEAR(Coord(walked["position"], 0), tractorX - 3.6f + 3.0f, 0.3f);
    EXPECT_NEAR(Coord(walked["position"], 2), Coord(out["position"], 2) + 7.8f, 0.3f);
    EXPECT_EQ(walked["inReach"], 1);
    EXPECT_EQ(walked["button"], "enter");

    EXPECT_FALSE(s[3]["onFoot"]["walking"].get<bool>());
    EXPECT_EQ(s[3]["vehicle"]["index"], 1);
    EXPECT_EQ(s[4]["vehicle"]["index"], 1);
    EXPECT_GT(s[4]["vehicle"]["speed"].get<float>(), 15.0f) << "the Bizon drives away";
    const auto& left = s[4]["onFoot"]["leftVehicle"];
    EXPECT_TRUE(left["parked"].get<bool>());
    EXPECT_NEAR(Coord(left["position"], 0), tractorX, 0.01f) << "the Ursus stayed where it was";
}

} // namespace
