// The real executable, from a new player's first launch with the farm's
// remove-banner offer switched on remotely for 30 s of play: the offer opens
// 30 s into the farm visit and not before, closing it is logged, and the
// pause menu's quit leads back to the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

TEST(FarmGameRemoveBanner, TheOfferOpensAfterTheRemoteTimeAndClosingItIsLogged) {
    const std::string data =
        ::testing::TempDir() + "farm-remove-banner-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const auto plays = testing_support::AssetDir().parent_path() / "tests/plays";
    const std::string args = "--fast --remote-config '" +
                             (plays / "farm-remove-banner.json").string() + "' --script '" +
                             (plays / "farm-remove-banner.txt").string() + "' 2>&1";
    const testing_support::ProcessRun run = testing_support::RunFarmGame(data, args);
    std::string analytics;
    {
        std::ifstream in(std::filesystem::path(data) / "analytics.jsonl");
        analytics.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(data);
    ASSERT_EQ(run.status, 0) << run.out;

    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 5u) << run.out;
    EXPECT_EQ(states[0]["scene"], "A_MainMap");
    EXPECT_TRUE(states[2]["services"]["rewardedAvailable"].get<bool>()) << states[2].dump();
    // The panel shows between the state 27 s into the visit and the one at 32 s.
    const std::string panel = "text RemoveBannerAdsText: \"WATCH A VIDEO TO REMOVE THE BANNER\"";
    const std::size_t shown = run.out.find(panel);
    ASSERT_NE(shown, std::string::npos) << run.out;
    const auto stateAt = [&](int n) {
        std::size_t at = 0;
        for (int i = 0; i <= n; ++i) {
            at = run.out.find("{\"farm\"", at + 1);
        }
        return at;
    };
    EXPECT_GT(shown, stateAt(1)) << "not before the remote time";
    EXPECT_LT(shown, stateAt(2));
    EXPECT_EQ(run.out.find("error: tap"), std::string::npos) << run.out;
    EXPECT_NE(analytics.find("\"event\":\"rembads_panel_farm\""), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("\"event\":\"rembads_panel_dismissed_farm\""), std::string::npos)
        << analytics;
    EXPECT_EQ(states[4]["scene"], "Garage");
}

} // namespace
