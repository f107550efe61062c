// The real executable on the real menu, with the services connected: a new
// player unlocks the farm with a rewarded video and lands on the farm map,
// and the menu's leaderboard button signs in and reports the scores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

using testing_support::ProcessRun;

// Runs the game as a separate process and judges it only by its exit status and its printed
// output. Each test gets a directory of its own, holding the remote configuration, the script, the
// device profile and the game's data. SetUp() has to come first, as Run() writes into that
// directory and passes the remote file on. A test then scripts the taps and waits, and reads the
// state lines and messages in the order the script asked for them.
class FarmGameMenuServices : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        data = ::testing::TempDir() + "farm-game-menu-services-" + std::to_string(::getpid());
        // Process ids are used again, so a directory left by an aborted run could bear this name;
        // its saved data would turn the new player into an old one.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the game starts. The same holds for the two files that Run() writes.
        std::ofstream(data + "/remote.json") << R"({"ironsource_enabler": true})";
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    ProcessRun Run(const std::string& script, const std::string& profile) {
        const std::string scriptFile = data + "/run.script";
        std::ofstream(scriptFile, std::ios::trunc) << script;
        const std::string profileFile = data + "/device.json";
        std::ofstream(profileFile, std::ios::trunc) << profile;
        // The paths stand in single quotes for the shell, so the temporary directory's name must
        // not contain one. Error output is merged into the same text, which lets the tests search
        // both streams at once.
        return testing_support::RunFarmGame(data + "/game", "--fast --script '" + scriptFile +
                                                                "' --device '" + profileFile +
                                                                "' --remote-config '" + data +
                                                                "/remote.json' 2>&1");
    }
    static std::size_t Count(const std::string& out, const std::string& what) {
        std::size_t n = 0;
        // The search goes on one character after each hit, so overlapping matches count too: "aa"
        // is found twice in "aaa".
        for (std::size_t at = out.find(what); at != std::string::npos;
             at = out.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
    std::string data;
};

// Consent, the splash and the ads' start, then the garage and the mode panel.
constexpr const char* kToTheModePanel = "wait 1\n"
                                        "tap ConsentButton\n"
                                        "wait 8\n"
                                        "tap PlayButton\n"
                                        "wait 0.1\n"
                                        "tap RaceButton\n"
                                        "wait 0.1\n";

// Takes three states: before the video, one second into it, and after it was closed. The close
// button is tapped about six seconds after the video began, and the last state then has to show
// the farm map.
TEST_F(FarmGameMenuServices, ANewPlayerUnlocksTheFarmWithAVideoAndLandsOnTheFarmMap) {
    const ProcessRun r = Run(std::string(kToTheModePanel) +
                                 "tap FarmModeButton\n"
                                 "wait 0.1\n"
                                 "state\n"
                                 "tap WatchVideoFarmButton\n"
                                 "wait 1\n"
                                 "state\n"
                                 "wait 5\n"
                                 "tap RewardedAdCloseButton\n"
                                 "wait 1\n"
                                 "state\n"
                                 "get City_Unlocked\n"
                                 "get City_Gameplay\n"
                                 "quit\n",
                             "{}");
    EXPECT_EQ(r.status, 0) << r.out;
    const auto states = testing_support::StateLines(r.out);
    // Stops the test here if a state is missing, because the lines below index into the list.
    ASSERT_EQ(states.size(), 3u) << r.out;
    EXPECT_TRUE(states[0]["services"]["rewardedAvailable"].get<bool>()) << r.out;
    EXPECT_EQ(states[0]["garage"]["farmUnlocked"], false);
    EXPECT_NE(r.out.find("button WatchVideoFarmButton"), std::string::npos)
        << "the farm's video offer shows\n" << r.out;
    EXPECT_EQ(states[1]["scene"], "Garage") << "the video plays over the menu\n" << r.out;
    EXPECT_NE(r.out.find("button RewardedAdCloseButton"), std::string::npos) << r.out;
    EXPECT_EQ(states[2]["scene"], "A_MainMap") << r.out;
    // The reward was passed on exactly once, and the next check makes sure that no message speaks
    // of a reward without pay.
    EXPECT_EQ(states[2]["services"]["rewardsRouted"], 1) << r.out;
    EXPECT_EQ(Count(r.out, "nothing paid"), 0u) << r.out;
    EXPECT_NE(r.out.find("City_Unlocked = \"ciun\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("City_Gameplay = "), std::string::npos) << r.out;
    // The check before this one would also match "City_Gameplay = absent", so the two together
    // show that a value was stored.
    EXPECT_EQ(r.out.find("City_Gameplay = absent"), std::string::npos) << r.out;
}

// The profile delays the sign-in by half a second. The first state is taken right after the tap
// and catches the busy indicator; the second, a second later, finds it gone.
TEST_F(FarmGameMenuServices, TheMenusLeaderboardButtonSignsInAndReportsTheScores) {
    const ProcessRun r = Run("wait 1\n"
                             "tap ConsentButton\n"
                             "wait 6\n"
                             "tap LeaderboardsButton\n"
                             "state\n"
                             "wait 1\n"
                             "state\n"
                             "get GPGS_OK\n"
                             "quit\n",
                             R"({"gameServices": {"signIn": "complete", "signInDelaySeconds": 0.5}})");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Count(r.out, "GameServices: sign-in requested"), 1u) << r.out;
    EXPECT_NE(r.out.find("GameServices: signed in"), std::string::npos) << r.out;
    // A new player has earned nothing, so each of the seven reports carries a score of 0.
    EXPECT_EQ(Count(r.out, "GameServices: score 0 reported"), 7u) << r.out;
    EXPECT_NE(r.out.find("GameServices: achievement progress reported"), std::string::npos)
        << "the pickup's achievement: the menu stores its key at every start\n" << r.out;
    // One tap is enough: the screen opens once the sign-in has completed, without a second press,
    // and only once.
    EXPECT_EQ(Count(r.out, "GameServices: leaderboard screen shown"), 1u) << r.out;
    EXPECT_NE(r.out.find("GPGS_OK = \"Authenticated\""), std::string::npos) << r.out;
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    EXPECT_TRUE(states[0]["services"]["busyIndicator"].get<bool>()) << "while signing in";
    EXPECT_FALSE(states[1]["services"]["busyIndicator"].get<bool>());
}

} // namespace
