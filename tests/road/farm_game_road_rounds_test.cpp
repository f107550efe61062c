// The real executable, from a new player's first launch: a race with its
// first-play dialog, a crash, a revive by video, a second crash, skip and
// the end panel; a demolition round in which the traffic is destroyed and
// counted, which runs out, takes the second chance and ends on the final
// screen with the count and the best.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

// Plays the built game from a scripted launch and checks what it printed. The helper gives each
// play an empty data directory, runs the process to its end and hands back its exit status and
// output. The two tests read that output in two ways: the `state` lines, parsed and taken by
// position in the order the script asked for them, and the raw text, searched for button and label
// lines. The number of states is asserted before any of them is indexed, so a play that stops
// early fails there with its whole output.
testing_support::ProcessRun PlayFromFirstLaunch(const std::string& name, const char* script) {
    const std::string data = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    // A directory left by an earlier run with the same process id would bring its saved data
    // along, and the play would no longer be a first launch.
    std::filesystem::remove_all(data);
    const auto plays = testing_support::AssetDir().parent_path() / "tests/plays";
    // The single quotes keep a path with spaces in one piece, and 2>&1 folds the error output into
    // run.out, where the searches and the failure messages can see it.
    const std::string args = "--fast --remote-config '" + (plays / "road-remote.json").string() +
                             "' --script '" + (plays / script).string() + "' 2>&1";
    testing_support::ProcessRun run = testing_support::RunFarmGame(data, args);
    std::filesystem::remove_all(data);
    return run;
}

TEST(FarmGameRoadRounds, ARaceCrashesRevivesOnceCrashesAgainAndEndsOnTheEndPanel) {
    const auto run = PlayFromFirstLaunch("farm-game-race-revive", "race-revive.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 7u) << run.out;
    for (const auto& s : states) {
        ASSERT_EQ(s["scene"], "Desert") << s.dump();
    }
    EXPECT_EQ(states[0]["road"]["screen"], "dialog");

    const auto& crashed = states[1]["road"];
    EXPECT_EQ(crashed["screen"], "reviveOffer") << run.out;
    EXPECT_TRUE(crashed["gameOver"].get<bool>());
    // Strictly between 0 and 1: the offer has been up for a moment and has not yet run out.
    EXPECT_GT(crashed["reviveBar"].get<double>(), 0);
    EXPECT_LT(crashed["reviveBar"].get<double>(), 1);
    EXPECT_GT(crashed["distance"].get<double>(), 0.3) << "twenty seconds of driving";
    // With no earlier run to beat, the distance is the best as soon as the car crashes, before any
    // end panel.
    EXPECT_EQ(crashed["best"], crashed["distance"]);
    EXPECT_NE(run.out.find("button ReviveVideoButton \"WATCH VIDEO\""), std::string::npos);
    EXPECT_NE(run.out.find("button SkipButton \"NO THANKS\""), std::string::npos);
    // One second on, with the video asked for, the bar has lost a fifth.
    const auto& watching = states[2]["road"];
    // Asking for the video does not stop the bar. At a fifth a second a full bar lasts 5 s.
    EXPECT_TRUE(watching["reviveVideoPending"].get<bool>());
    EXPECT_NEAR(crashed["reviveBar"].get<double>() - watching["reviveBar"].get<double>(), 0.2,
                0.01);

    const auto& revived = states[3]["road"];
    EXPECT_EQ(revived["screen"], "driving") << run.out;
    EXPECT_EQ(revived["revives"], 1);
    // The revive fills the bar again, so a second offer starts from a whole one.
    EXPECT_EQ(revived["reviveBar"], 1.0);
    // (`state` rounds to metres; the half second after the revive may add one.)
    EXPECT_NEAR(revived["distance"].get<double>(), crashed["distance"].get<double>(), 0.0015)
        << "the run goes on from its distance";
    // The road runs along -x, so further on means a smaller x: after a crash at -700 the car has
    // to resume below -720.
    const double crashX = states[2]["vehicle"]["position"][0].get<double>();
    const double resumeX = states[3]["vehicle"]["position"][0].get<double>();
    EXPECT_LT(resumeX, crashX - 20) << "put back ahead of the crash";
    EXPECT_NEAR(states[3]["vehicle"]["position"][2].get<double>(), 1.2, 0.3) << "on its lane";

    // Distances are in kilometres with three decimals, so 0.05 asks for 50 metres driven since the
    // revive.
    EXPECT_GT(states[4]["road"]["distance"].get<double>(),
              revived["distance"].get<double>() + 0.05);
    const auto& again = states[5]["road"];
    EXPECT_EQ(again["screen"], "reviveOffer") << run.out;
    // The number counts revives taken, not crashes, so the second offer still shows 1.
    EXPECT_EQ(again["revives"], 1);

    const auto& end = states[6]["road"];
    EXPECT_EQ(end["screen"], "endPanel") << run.out;
    EXPECT_EQ(end["reviveBar"], 0.0);
    EXPECT_EQ(end["best"], end["distance"]);
    EXPECT_NE(run.out.find("button RestartButton \"RESTART\""), std::string::npos);
    char shown[32];
    // The panel prints two decimals where `state` has three, so the value is formatted the same
    // way before the search: 0.456 is looked for as "0.46 KM".
    std::snprintf(shown, sizeof shown, "text Distance: \"%.2f KM\"", end["distance"].get<double>());
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
    const std::size_t best = run.out.find("bestDistance = ");
    ASSERT_NE(best, std::string::npos) << run.out;
    // The label "bestDistance = " is 15 characters long, so the cut starts at the number. Twelve
    // characters are enough, as stod stops at the first one that cannot belong to it.
    EXPECT_NEAR(std::stod(run.out.substr(best + 15, 12)), end["distance"].get<double>(), 0.001)
        << "the end distance is stored as the best";
}

TEST(FarmGameRoadRounds, ADemolitionRoundRunsOutTakesTheSecondChanceAndEnds) {
    const auto run =
        PlayFromFirstLaunch("farm-game-demolition-second-chance", "demolition-second-chance.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 8u) << run.out;
    EXPECT_EQ(states[0]["road"]["mode"], "demolition");
    EXPECT_EQ(states[0]["road"]["screen"], "dialog");
    EXPECT_EQ(states[1]["road"]["screen"], "countdown");
    EXPECT_NE(run.out.find("text count down text: \"SMASH!\""), std::string::npos) << run.out;

    const auto& running = states[2]["road"];
    EXPECT_EQ(running["screen"], "driving");
    EXPECT_TRUE(running["timerRunning"].get<bool>());
    // Half a second of the round has gone here, and the next state comes ten seconds later with
    // 9.5 left.
    EXPECT_NEAR(running["timeLeft"].get<double>(), 19.5, 0.1) << "the remote 20 s round";
    EXPECT_NEAR(states[3]["road"]["timeLeft"].get<double>(), 9.5, 0.1);
    EXPECT_NE(run.out.find("text TimeDemolishion text: \"0:09\""), std::string::npos);

    const auto& offer = states[4]["road"];
    EXPECT_EQ(offer["screen"], "secondChance") << run.out;
    // The clock stands still while the offer is on screen.
    EXPECT_FALSE(offer["timerRunning"].get<bool>());
    // The game prints a line break in a label as a backslash and an n, hence the doubled backslash
    // in the search.
    EXPECT_NE(run.out.find("text SecondChanceText: \"ADD EXTRA\\n<size=35><color=#FEFF9E>20 "
                           "SECONDS!</color></size>\""),
              std::string::npos)
        << run.out;

    const auto& extra = states[5]["road"];
    EXPECT_EQ(extra["screen"], "driving") << run.out;
    EXPECT_TRUE(extra["secondChanceUsed"].get<bool>());
    // The extra 20 s are already running when this state is taken, so a range is checked instead
    // of an exact time.
    EXPECT_GT(extra["timeLeft"].get<double>(), 17);
    EXPECT_LT(extra["timeLeft"].get<double>(), 20);

    const auto& final = states[6]["road"];
    EXPECT_EQ(final["screen"], "final") << run.out;
    // On the oncoming lanes the traffic runs into him: each car destroyed
    // while the clock runs counts on the HUD and on the final panel.
    const int destroyed = static_cast<int>(final["destroyedCars"].get<double>());
    EXPECT_GE(destroyed, 1) << run.out;
    EXPECT_EQ(final["bestDestroyedCars"].get<double>(), destroyed);
    // The HUD has to pass through each number on the way up. With 3 cars destroyed, "1", "2" and
    // "3" must each have been shown, so a double count that skips one fails.
    for (int n = 1; n <= destroyed; ++n) {
        EXPECT_NE(run.out.find("text ScoreDemolishion text: \"" + std::to_string(n) + "\""),
                  std::string::npos)
            << n;
    }
    EXPECT_NE(run.out.find("text ScoreDestroyedCars: \"" + std::to_string(destroyed) + "\""),
              std::string::npos);
    // Cars destroyed while the clock stands still score nothing, so the world's own count may be
    // higher than the player's.
    EXPECT_GE(states[6]["roadWorld"]["traffic"]["destroyed"].get<int>(), destroyed);
    EXPECT_NE(run.out.find("button DemolitionRestartButton \"RESTART\""), std::string::npos);
    EXPECT_NE(run.out.find("button DemolitionMenuButton \"MENU\""), std::string::npos);
    EXPECT_NE(run.out.find("text best: \"BEST SCORE: 0\""), std::string::npos)
        << "the best before this first round";

    // The restart: the next round counts down without the dialog.
    EXPECT_EQ(states[7]["scene"], "Desert");
    EXPECT_EQ(states[7]["road"]["screen"], "countdown") << "no dialog the second time";
}

} // namespace
