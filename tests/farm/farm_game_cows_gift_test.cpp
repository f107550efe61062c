// The real executable, from a new player's first launch with the free gift
// switched on remotely: the Bizon pours a full tank at the crop market and
// the station's cows walk to the grain and eat; the gift's countdown runs
// out, its box opens the collect panel and the gift pays without a video.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

TEST(FarmGameCowsGift, CowsWalkToThePouredGrainAndTheGiftPaysOnceItsCountdownRanOut) {
    const std::string data = ::testing::TempDir() + "farm-cows-gift-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const auto plays = testing_support::AssetDir().parent_path() / "tests/plays";
    const std::string args = "--fast --remote-config '" + (plays / "farm-cows-gift.json").string() +
                             "' --script '" + (plays / "farm-cows-gift.txt").string() + "' 2>&1";
    const testing_support::ProcessRun run = testing_support::RunFarmGame(data, args);
    std::filesystem::remove_all(data);
    ASSERT_EQ(run.status, 0) << run.out;

    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 7u) << run.out;
    const auto& start = states[0]["farm"];
    EXPECT_EQ(states[0]["scene"], "A_MainMap");
    EXPECT_TRUE(start["gift"]["enabled"].get<bool>()) << run.out;
    EXPECT_EQ(start["cows"]["feedings"], 0);
    EXPECT_EQ(start["cows"]["stations"].size(), 3u);
    EXPECT_NE(run.out.find("button GIFT \"01:13\""), std::string::npos) << run.out;

    // Four seconds into the pour the wheat station's cows are on their way...
    const auto wheatCows = [&](std::size_t n) {
        for (const auto& s : states[n]["farm"]["cows"]["stations"]) {
            if (s["walking"].get<bool>() || s["cows"][0]["state"] != "idle") {
                return s;
            }
        }
        return nlohmann::json();
    };
    const auto walking = wheatCows(1);
    ASSERT_FALSE(walking.is_null()) << states[1].dump();
    EXPECT_TRUE(walking["walking"].get<bool>()) << walking.dump();
    EXPECT_EQ(walking["cows"][0]["state"], "walk");
    // ...and once the pour is over all three eat at the grain.
    const auto eating = wheatCows(4);
    ASSERT_FALSE(eating.is_null()) << states[4].dump();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(eating["cows"][i]["state"], "Eat") << eating.dump();
        EXPECT_LT(eating["cows"][i]["toFood"].get<double>(), 2.2) << eating.dump();
    }
    EXPECT_GE(states[2]["farm"]["cows"]["feedings"].get<int>(), 1);
    EXPECT_EQ(states[3]["farm"]["totals"]["SaveFarmScore"], 200);

    // The countdown has run out: the box opens the collect panel, which pays.
    const auto& ready = states[4]["farm"]["gift"];
    EXPECT_TRUE(ready["ready"].get<bool>()) << ready.dump();
    EXPECT_EQ(ready["secondsLeft"], 0);
    const int kilograms = ready["kilograms"].get<int>();
    const int eggs = ready["eggs"].get<int>();
    EXPECT_GE(kilograms, 20);
    EXPECT_GE(eggs, 1);
    EXPECT_TRUE(states[5]["farm"]["gift"]["panelOpen"].get<bool>());
    EXPECT_NE(run.out.find("text GiftTitle"), std::string::npos) << run.out;
    const auto& paid = states[6]["farm"];
    EXPECT_FALSE(paid["gift"]["panelOpen"].get<bool>());
    EXPECT_GT(paid["gift"]["secondsLeft"].get<int>(), 70) << "a new countdown";
    EXPECT_EQ(paid["totals"]["SaveFarmScore"], 200 + kilograms);
    EXPECT_EQ(paid["totals"]["SaveEggScore"], eggs);
    EXPECT_NE(run.out.find("SaveFarmScore = " + std::to_string(200 + kilograms)),
              std::string::npos);
    // The quit button asks the plain question with a fresh countdown.
    EXPECT_NE(run.out.find("text ExitText: \"DO YOU WANT TO QUIT?\""), std::string::npos)
        << run.out;
}

} // namespace
