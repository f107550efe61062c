// The vehicle test ground as a person plays it: the real farm-game
// executable, the on-screen buttons by name and the keys from a script.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Harness.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

using GameRun = testing_support::ProcessRun;

// Takes the arguments first and the data directory second, the reverse of RunFarmGame.
GameRun Game(const std::string& args, const std::string& data) {
    return testing_support::RunFarmGame(data, args);
}

std::vector<nlohmann::json> States(const std::string& out) {
    return testing_support::StateLines(out);
}

} // namespace
// The six state commands in the script come back as states[0] to states[5], so the indices follow
// the script: start, pickup picked, gas held 4 s, Space held 8 s, views switched, Up key held 2 s.
// Adding or moving a state command shifts each index after it.
TEST(VehicleTestScene, PickDriveWithButtonsAndKeysAndSwitchViews) {
    std::string data = ::testing::TempDir();
    data += "farm-game-vehicles-";
    data += std::to_string(::getpid());
    // The first state expects the vehicle used without a stored choice, so the data directory must
    // not hold one left by an earlier process with the same id.
    std::filesystem::remove_all(data);
    const std::string script = data + ".script";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game reads it.
    std::ofstream(script) << "wait 1\nstate\n"
                          << "tap PICKUP\nwait 1\nstate\n"
                          << "press GAS\nwait 4\nstate\nrelease GAS\n"
                          << "key down Space\nwait 8\nkey up Space\nstate\n"
                          << "tap CAMERA\nwait 0.2\nkey down C\nwait 0.1\nkey up C\nwait 0.1\n"
                          << "state\nget Switch_2\nget Switch_0\n"
                          << "key down Up\nwait 2\nkey up Up\nstate\nget selectedCar\nquit\n";
    std::string args = "--fast --scene VehicleTest --script '";
    args += script;
    // Joins the error stream to the output, so the search for "[error]" below covers both.
    args += "' 2>&1";
    GameRun r = Game(args, data);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    const auto states = States(r.out);
    // Stops here on a wrong count, since the checks below index up to states[5].
    ASSERT_EQ(states.size(), 6u) << r.out;
    for (const auto& s : states) {
        ASSERT_TRUE(s.contains("vehicle")) << s.dump();
    }
    EXPECT_EQ(states[0]["vehicle"]["index"], 0) << "the Ursus without a stored choice";
    EXPECT_EQ(states[1]["vehicle"]["index"], 2);
    const auto& driving = states[2]["vehicle"];
    EXPECT_EQ(driving["index"], 2);
    EXPECT_GT(driving["speed"].get<double>(), 30);
    EXPECT_LT(driving["position"][0].get<double>(), -10) << "down the road (-x)";
    EXPECT_LT(states[3]["vehicle"]["speed"].get<double>(), 0.5) << "braked";
    // One tap on CAMERA and one press of C together lead to view 2, so both inputs must have
    // counted.
    EXPECT_EQ(states[4]["vehicle"]["view"], 2);
    EXPECT_NE(r.out.find("sw2"), std::string::npos);
    EXPECT_NE(r.out.find("absent"), std::string::npos) << "only one view key";
    EXPECT_GT(states[5]["vehicle"]["speed"].get<double>(), 5) << "the Up key drives too";
    EXPECT_NE(r.out.find("text Speed: \"30 KM/H\""), std::string::npos);
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}

// Gas pressed before the first frame drives the Ursus; gas pressed again and
// still held while the pickup is picked stays with neither vehicle: the
// Ursus picked again stands until the gas is pressed once more.
TEST(VehicleTestScene, AnEarlyPressDrivesAndAChangeLetsGoOfTheHeldPedal) {
    std::string data = ::testing::TempDir();
    data += "farm-game-vehicle-change-";
    data += std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string script = data + ".script";
    // The second press is held across the tap on PICKUP and released only on the pickup. The Ursus
    // is then sampled twice, 3 s apart, before the gas is pressed again, so a pedal left down
    // would show as movement between states[1] and states[2].
    std::ofstream(script) << "press GAS\nwait 3\nstate\nrelease GAS\n"
                          << "press GAS\nwait 0.5\ntap PICKUP\nrelease GAS\nwait 3\n"
                          << "tap URSUS\nwait 0.6\nstate\nwait 3\nstate\n"
                          << "press GAS\nwait 3\nstate\nquit\n";
    GameRun r = Game("--fast --scene VehicleTest --script '" + script + "' 2>&1", data);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto states = States(r.out);
    ASSERT_EQ(states.size(), 4u) << r.out;
    // The road runs towards -x, so a smaller value is further along it: x(3) < x(2) - 10 asks for
    // more than 10 units of new travel.
    const auto x = [&](std::size_t i) { return states[i]["vehicle"]["position"][0].get<double>(); };
    EXPECT_EQ(states[0]["vehicle"]["index"], 0);
    EXPECT_GT(states[0]["vehicle"]["speed"].get<double>(), 20) << "the early press drives";
    EXPECT_LT(x(0), -10);
    EXPECT_EQ(states[1]["vehicle"]["index"], 0);
    EXPECT_NEAR(x(2), x(1), 0.5) << "the Ursus picked again stands";
    EXPECT_LT(states[2]["vehicle"]["speed"].get<double>(), 1);
    EXPECT_LT(x(3), x(2) - 10) << "and drives when the gas is pressed";
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}
