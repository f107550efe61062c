// The walk test ground as a person plays it: the real farm-game executable,
// the move stick, the turn pad and the jump button by name from a script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

float Coord(const nlohmann::json& state, int axis) {
    return state["onFoot"]["position"][static_cast<std::size_t>(axis)].get<float>();
}

} // namespace

TEST(WalkTestScene, WalkToAParkedVehicleUntilItIsInReachAndBackAway) {
    std::string data = ::testing::TempDir();
    data += "farm-game-walk-";
    data += std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string script = data + ".script";
    std::ofstream(script)
        << "wait 1\nstate\n"
        << "stick MoveStick 0 1\nwait 1\nstate\nwait 0.5\n"
        << "stick MoveStick 0 0\nwait 0.5\nstate\n"
        << "press JumpButton\nwait 0.3\nstate\nrelease JumpButton\nwait 2\nstate\n"
        << "stick MoveStick 0 -1\nwait 1.5\nstick MoveStick 0 0\nwait 0.5\nstate\n"
        << "stick TurnPad 1 0\nwait 0.5\nstick TurnPad 0 0\n"
        << "stick MoveStick 0 1\nwait 1\nstick MoveStick 0 0\nwait 0.2\nstate\n"
        << "quit\n";
    std::string args = "--fast --scene '";
    args += testing_support::AssetDir().string();
    args += "/tests/onfoot/walk_test.json' --script '";
    args += script;
    args += "' 2>&1";
    const auto r = testing_support::RunFarmGame(data, args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[warning]"), std::string::npos) << r.out;
    const auto s = testing_support::StateLines(r.out);
    ASSERT_EQ(s.size(), 7u) << r.out;
    for (const auto& st : s) {
        ASSERT_TRUE(st.contains("onFoot")) << st.dump();
        EXPECT_TRUE(st["onFoot"]["walking"].get<bool>());
    }
    // Standing 12 m from the Ursus: nothing in reach.
    EXPECT_NEAR(Coord(s[0], 0), 12, 0.01f);
    EXPECT_NEAR(Coord(s[0], 1), 0, 0.02f);
    EXPECT_EQ(s[0]["onFoot"]["inReach"], -1);
    EXPECT_EQ(s[0]["onFoot"]["button"], "none");
    // The stick walks him at 6 m/s towards the tractor.
    EXPECT_NEAR(12 - Coord(s[1], 0), 6, 0.15f);
    EXPECT_NEAR(Coord(s[1], 2), -36, 0.01f);
    // Stopped 3 m from the tractor's pivot, 1.3 m from its body: in reach.
    EXPECT_NEAR(Coord(s[2], 0), 3, 0.15f);
    EXPECT_EQ(s[2]["onFoot"]["inReach"], 0);
    EXPECT_EQ(s[2]["onFoot"]["button"], "enter");
    // A jump: 1.9 m up after 0.3 s, back on the ground 2 s later.
    EXPECT_NEAR(Coord(s[3], 1), 8 * 0.3f - 0.5f * 9.81f * 0.09f, 0.15f);
    EXPECT_FALSE(s[3]["onFoot"]["grounded"].get<bool>());
    EXPECT_NEAR(Coord(s[4], 1), 0, 0.05f);
    EXPECT_TRUE(s[4]["onFoot"]["grounded"].get<bool>());
    // Backing away 9 m: out of reach again.
    EXPECT_NEAR(Coord(s[5], 0), 12, 0.2f);
    EXPECT_EQ(s[5]["onFoot"]["inReach"], -1);
    // The turn pad turned him 54 degrees to his right: facing -x, his right is
    // +z, so the next walk goes off along both.
    const float dx = Coord(s[6], 0) - Coord(s[5], 0);
    const float dz = Coord(s[6], 2) - Coord(s[5], 2);
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 6, 0.2f);
    EXPECT_NEAR(std::atan2(dz, -dx) * 180 / 3.14159265f, 54, 1.0f);
}
