// The road's scenery as a player meets it: the real farm-game executable on
// the scenery test ground, the pickup driven forward for two minutes by the
// scripted play, and the `state` line's "roadWorld" counts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

TEST(FarmGameRoadScenery, TwoMinutesAlongTheRoadKeepTheWorldBounded) {
    const std::string data =
        ::testing::TempDir() + "farm-game-road-scenery-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const auto assets = testing_support::AssetDir();
    const std::string args = "--fast --scene '" + (assets / "tests/road/scenery_drive.json").string() +
                             "' --script '" +
                             (assets.parent_path() / "tests/plays/road-scenery.txt").string() +
                             "' 2>&1";
    const auto run = testing_support::RunFarmGame(data, args);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("EnvironmentSpawner:"), std::string::npos) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 5u) << run.out;
    for (const auto& s : states) {
        ASSERT_TRUE(s.contains("roadWorld")) << s.dump();
        ASSERT_TRUE(s.contains("vehicle")) << s.dump();
    }
    // At rest: the initial fill and the barrier segments of the scene.
    const auto& start = states[0]["roadWorld"];
    EXPECT_EQ(start["created"]["scenery"], 29);
    EXPECT_EQ(start["liveObjects"]["scenery"], 29);

    double lastX = 0;
    for (std::size_t i = 1; i < 4; ++i) {
        const auto& world = states[i]["roadWorld"];
        const auto& live = world["liveObjects"];
        const auto& made = world["created"];
        const double x = states[i]["vehicle"]["position"][0].get<double>();
        SCOPED_TRACE("state " + std::to_string(i) + ": " + states[i].dump());
        EXPECT_LT(x, lastX - 500); // still driving along -x
        lastX = x;
        // Scenery beside the road all the way, removed behind: at most one
        // spawn per 10 units between 20 behind and about 390 ahead (with the
        // wave pauses about one per 40 units at full speed).
        EXPECT_GE(live["scenery"].get<int>(), 3);
        EXPECT_LE(live["scenery"].get<int>(), 45);
        EXPECT_LE(live["obstacles"].get<int>() + live["coins"].get<int>(), 8);
        EXPECT_LE(live["specialPieces"].get<int>(), 3);
        // The barrier is handed on one for one: 20 segments in the scene.
        EXPECT_GE(made["barriers"].get<int>(), 1);
        EXPECT_GE(world["smallestSpawnGap"].get<double>(), 10.0);
    }
    const auto& driven = states[3]["roadWorld"]["created"];
    // Over two minutes at about 200 on the gauge (~8 km): about 200
    // spawns, obstacles and coins among them.
    EXPECT_GT(driven["scenery"].get<int>(), 150);
    EXPECT_GE(driven["obstacles"].get<int>() + driven["coins"].get<int>(), 4);
    // Stopped: nothing more passes the spacing rule, the world stays as it is.
    const auto& stopped = states[4]["roadWorld"];
    EXPECT_LE(stopped["created"]["scenery"].get<int>() - driven["scenery"].get<int>(), 60);
}

} // namespace
