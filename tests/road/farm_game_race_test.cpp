// The real executable: a new player signs in to the game service, goes from
// the menu to a race, closes its first-play dialog, holds the throttle for a minute of game time on the
// road with its scenery, pauses, drives into the left barrier (the new best
// distance goes to the leaderboard) and goes back to the menu with the best
// kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameRace, AMinuteOnTheRoadGrowsDistanceAndScoreAndKeepsTheBest) {
    const testing_support::ProcessRun run =
        testing_support::PlayAsNewPlayer("farm-game-race", "wait 1\n"
                                                           "tap ConsentButton\n"
                                                           "wait 6\n"
                                                           "tap LeaderboardsButton\n"
                                                           "wait 1\n"
                                                           "tap PlayButton\n"
                                                           "wait 0.1\n"
                                                           "tap RaceButton\n"
                                                           "wait 0.1\n"
                                                           "tap RaceModeButton\n"
                                                           "wait 1\n"
                                                           "tap RaceDialogOKButton\n"
                                                           "state\n" // 0: the race starts
                                                           "key down Up\n"
                                                           "wait 30\n"
                                                           "state\n" // 1: half a minute
                                                           "wait 30\n"
                                                           "state\n" // 2: a minute
                                                           "get Skin_Robber_Unlocked\n"
                                                           "get UnlockedWheelie\n"
                                                           "tap PauseButton\n"
                                                           "wait 0.1\n"
                                                           "state\n" // 3: paused
                                                           "wait 5\n"
                                                           "state\n" // 4: still paused
                                                           "tap ResumeButton\n"
                                                           "key down Left\n"
                                                           "wait 9\n"
                                                           "state\n" // 5: crashed into the barrier
                                                           "tap MenuButton\n"
                                                           "wait 1\n"
                                                           "state\n" // 6: the menu
                                                           "get bestDistance\n"
                                                           "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;

    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 7u) << run.out;
    const auto& start = states[0]["road"];
    EXPECT_EQ(states[0]["scene"], "Desert");
    EXPECT_EQ(start["mode"], "race");
    EXPECT_EQ(start["distance"], 0.0);
    EXPECT_EQ(start["best"], 0.0);
    EXPECT_NE(run.out.find("button RaceDialogOKButton \"OK\""), std::string::npos) << run.out;
    const auto& half = states[1]["road"];
    const auto& minute = states[2]["road"];
    EXPECT_GT(half["distance"].get<double>(), 0.5) << run.out;
    EXPECT_GT(minute["distance"].get<double>(), half["distance"].get<double>() + 0.5);
    EXPECT_GT(minute["score"].get<double>(), half["score"].get<double>());
    EXPECT_LT(minute["distance"].get<double>(), 3.0) << "a tractor's minute, not a jet's";
    EXPECT_NE(run.out.find("text Dialog_1KM: \"0.5KM!\\n+25 POINTS\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Skin_Robber_Unlocked = \"sk_3\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("UnlockedWheelie = \"uwh\""), std::string::npos) << run.out;

    // The road world: scenery beside the road all along, the barrier handed
    // on one for one (about one segment per 24.4 units driven), coins and
    // obstacles now and then.
    const auto& atRest = states[0]["roadWorld"];
    EXPECT_EQ(atRest["created"]["scenery"], 29) << "the initial fill";
    EXPECT_EQ(atRest["created"]["barriers"], 0) << "nothing handed on at rest";
    double lastX = states[0]["vehicle"]["position"][0].get<double>();
    int lastBarriers = 0;
    for (std::size_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE("state " + std::to_string(i));
        const auto& world = states[i]["roadWorld"];
        const double x = states[i]["vehicle"]["position"][0].get<double>();
        const int barriers = world["created"]["barriers"].get<int>();
        EXPECT_NEAR(barriers - lastBarriers, (lastX - x) / 24.37, 2.0) << world.dump();
        // (the scene's own 20 segments all handed on by now)
        EXPECT_EQ(world["liveObjects"]["barriers"], 20) << world.dump();
        EXPECT_GE(world["liveObjects"]["scenery"].get<int>(), 3) << world.dump();
        EXPECT_LE(world["liveObjects"]["scenery"].get<int>(), 45) << world.dump();
        EXPECT_GE(world["smallestSpawnGap"].get<double>(), 10.0);
        lastX = x;
        lastBarriers = barriers;
    }
    const auto& minuteWorld = states[2]["roadWorld"];
    EXPECT_GT(minuteWorld["created"]["scenery"].get<int>(), 29 + 40) << minuteWorld.dump();
    EXPECT_GE(minuteWorld["created"]["obstacles"].get<int>() + minuteWorld["created"]["coins"].get<int>(), 1)
        << minuteWorld.dump();
    // Driving straight between the lanes passes the coins at the lane edges.
    EXPECT_EQ(minuteWorld["coinsPaid"], 0) << minuteWorld.dump();

    EXPECT_EQ(states[3]["timeScale"], 0.0);
    EXPECT_EQ(states[4]["road"]["distance"], states[3]["road"]["distance"]) << "pause freezes it";
    EXPECT_EQ(states[4]["road"]["score"], states[3]["road"]["score"]);
    EXPECT_EQ(states[4]["time"], states[3]["time"]);

    const auto& crashed = states[5]["road"];
    EXPECT_EQ(crashed["gameOver"], true) << run.out;
    EXPECT_EQ(crashed["best"], crashed["distance"]) << "the first run is the best";
    EXPECT_NE(run.out.find("button MenuButton \"MENU\""), std::string::npos);
    EXPECT_EQ(states[6]["scene"], "Garage");
    EXPECT_NE(run.out.find("bestDistance = "), std::string::npos) << run.out;
    // Signed in from the menu: the crash's new best distance (km x 100) goes
    // to the distance leaderboard.
    const auto crashAt = run.out.find("\"gameOver\":true");
    ASSERT_NE(crashAt, std::string::npos);
    // (`state` rounds the best to 3 decimals, the report truncates the stored value.)
    const long long hundredths = static_cast<long long>(crashed["best"].get<double>() * 100);
    ASSERT_GT(hundredths, 0);
    const auto Reported = [&](long long score) {
        return run.out.rfind("GameServices: score " + std::to_string(score) + " reported",
                             crashAt) != std::string::npos;
    };
    EXPECT_TRUE(Reported(hundredths) || Reported(hundredths - 1)) << hundredths << "\n" << run.out;
}

} // namespace
