// The DriveTest scene as a person plays it: the real farm-game executable,
// the arrow keys and the space bar from a script, the `state` line.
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

GameRun Game(const std::string& args, const std::string& data) {
    return testing_support::RunFarmGame(data, args);
}

std::vector<nlohmann::json> States(const std::string& out) {
    return testing_support::StateLines(out);
}

} // namespace

TEST(DriveTestScene, UpForTenSecondsThenSpaceStops) {
    const std::string data = ::testing::TempDir() + "farm-game-drive-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string script = data + ".script";
    std::ofstream(script) << "wait 1\nstate\n"
                          << "key down Up\nwait 10\nstate\n"
                          << "key up Up\nkey down Space\nwait 12\nstate\nquit\n";
    std::string args = "--fast --scene DriveTest --script '";
    args += script;
    args += "' 2>&1";
    GameRun r = Game(args, data);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto states = States(r.out);
    ASSERT_EQ(states.size(), 3u) << r.out;
    for (const auto& s : states) {
        EXPECT_EQ(s["scene"], "DriveTest");
        ASSERT_TRUE(s.contains("vehicle")) << s.dump();
        EXPECT_EQ(s["vehicle"]["index"], 1);
        EXPECT_EQ(s["vehicle"]["grounded"], true);
    }
    const auto& rest = states[0]["vehicle"];
    const auto& driving = states[1]["vehicle"];
    const auto& stopped = states[2]["vehicle"];
    EXPECT_LT(rest["speed"].get<double>(), 0.5);
    EXPECT_EQ(rest["gear"], 0);
    EXPECT_GT(driving["speed"].get<double>(), 50);
    EXPECT_LE(driving["speed"].get<double>(), 100.5);
    EXPECT_GE(driving["gear"].get<int>(), 3);
    EXPECT_GT(driving["position"][2].get<double>(), 40);
    EXPECT_LT(stopped["speed"].get<double>(), 0.5);
    EXPECT_GT(stopped["position"][2].get<double>(), driving["position"][2].get<double>());

    // The gauge printed the gears in order, and the speed while it rose.
    std::vector<std::string> gears;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("text Gear: \"GEAR ");
        if (at != std::string::npos) {
            const std::string g = line.substr(at + 17, line.find('"', at + 17) - (at + 17));
            if (gears.empty() || gears.back() != g) {
                gears.push_back(g);
            }
        }
    }
    ASSERT_GE(gears.size(), 4u) << r.out;
    EXPECT_EQ(gears[0], "N");
    EXPECT_EQ(gears[1], "1");
    EXPECT_EQ(gears[2], "2");
    EXPECT_EQ(gears[3], "3");
    EXPECT_EQ(gears.back(), "N") << "stopped";
    EXPECT_NE(r.out.find("text Speed: \"50 KM/H\""), std::string::npos);
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}

TEST(DriveTestScene, NoVehicleNoVehicleState) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    std::ostringstream out, err;
    app::Harness h(*e, out, err);
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    e->Frame(0.02f);
    EXPECT_FALSE(h.State().contains("vehicle"));
    ASSERT_TRUE(e->LoadSceneNow("DriveTest"));
    e->Frame(0.02f);
    const auto s = h.State();
    ASSERT_TRUE(s.contains("vehicle"));
    EXPECT_EQ(s["vehicle"]["name"], "HARVESTER");
}

TEST(DriveTestScene, ParkedForAMinuteStaysWhereItIs) {
    const std::string data = ::testing::TempDir() + "farm-game-park-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string script = data + ".script";
    std::ofstream(script) << "wait 2\nstate\nwait 60\nstate\nquit\n";
    std::string args = "--fast --scene DriveTest --script '";
    args += script;
    args += "' 2>&1";
    GameRun r = Game(args, data);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto states = States(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    const auto& a = states[0]["vehicle"]["position"];
    const auto& b = states[1]["vehicle"]["position"];
    EXPECT_NEAR(a[0].get<double>(), b[0].get<double>(), 0.01);
    EXPECT_NEAR(a[2].get<double>(), b[2].get<double>(), 0.01);
    EXPECT_LT(states[1]["vehicle"]["speed"].get<double>(), 0.1);
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}
