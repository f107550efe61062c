// The real executable: a player who owns and has chosen the pickup
// (tests/plays/pickup-load.txt) races with its load. The animals stay on
// the bed at full throttle; the crash into the barrier loses some, and a
// group that reached its limit of losses is gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/Settings.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

TEST(FarmGamePickupLoad, TheAnimalsRideAndTheCrashLosesSome) {
    std::set<std::string> drawn;
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        const std::string data = ::testing::TempDir() + "farm-game-pickup-load-" + std::to_string(::getpid());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        {
            engine::Settings prefs(engine::OpenSqliteSettingsBackend(std::filesystem::path(data) / "settings.db"));
            ASSERT_TRUE(prefs.SetInt("PICKUP", 1));
            ASSERT_TRUE(prefs.SetInt("selectedCar", 2));
        }
        const auto assets = testing_support::AssetDir();
        const auto run = testing_support::RunFarmGame(
            data, "--fast --seed " + std::to_string(seed) + " --script '" +
                      (assets.parent_path() / "tests/plays/pickup-load.txt").string() + "' 2>&1");
        std::filesystem::remove_all(data);
        ASSERT_EQ(run.status, 0) << run.out;
        const auto states = testing_support::StateLines(run.out);
        ASSERT_EQ(states.size(), 3u) << run.out;
        for (const auto& s : states) {
            ASSERT_TRUE(s.contains("road") && s["road"].contains("load")) << s.dump();
        }
        const auto& start = states[0]["road"]["load"];
        const bool chicks = start["animals"] == "chicks";
        drawn.insert(start["animals"].get<std::string>());
        const int all = chicks ? 8 : 3;
        EXPECT_EQ(start["left"], all);
        EXPECT_EQ(start["lost"], 0);
        // Fifteen seconds of full throttle: at speed, nothing lost.
        const auto& driving = states[1]["road"];
        EXPECT_GT(driving["speed"].get<double>(), 150.0);
        EXPECT_EQ(driving["load"]["lost"], 0);
        EXPECT_EQ(driving["load"]["left"], all);
        // Into the barrier: some lost; the sixth chick or the second pig
        // takes the rest of the group.
        const auto& crashed = states[2]["road"]["load"];
        const int lost = crashed["lost"].get<int>();
        EXPECT_GE(lost, 1);
        if (lost >= (chicks ? 6 : 2)) {
            EXPECT_EQ(crashed["left"], 0);
        } else {
            EXPECT_EQ(crashed["left"], all - lost);
        }
    }
    EXPECT_EQ(drawn.size(), 2u) << "the chicks and the pigs both ride in these runs";
}

} // namespace
