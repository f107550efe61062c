// The real executable: the game service's buttons on their own test scene,
// with a device profile in which sign-in succeeds, and one in which it
// fails; and the ad adapters of the menu initialising the ads after consent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

using testing_support::ProcessRun;

// Runs the game as a child process and judges it by its exit status, its output and the JSON lines
// its state command prints. Run writes the script and the device profile into a directory of the
// case, starts the game on them and returns the captured output. SetUp empties that directory
// before each case and TearDown deletes it, so files a case adds must be written between the two,
// before Run.
class FarmGameServices : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files. An
        // id can come round again, so leftovers are removed before the directory is made.
        data = ::testing::TempDir() + "farm-game-services-" + std::to_string(::getpid());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    ProcessRun Run(const std::string& script, const std::string& profile,
                   const std::string& extra = "") {
        const std::string scriptFile = data + "/run.script";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the game opens it. A named stream could leave the script unwritten when
        // the process starts.
        std::ofstream(scriptFile, std::ios::trunc) << script;
        const std::string profileFile = data + "/device.json";
        std::ofstream(profileFile, std::ios::trunc) << profile;
        // Standard error is merged into the captured output, so log lines are found whichever
        // stream they use. Paths are in single quotes; extra goes in as it is and must bring its
        // own.
        return testing_support::RunFarmGame(data + "/game", "--fast --script '" + scriptFile +
                                                                "' --device '" + profileFile +
                                                                "' " + extra + " 2>&1");
    }
    static std::size_t Count(const std::string& out, const std::string& what) {
        std::size_t n = 0;
        // The search resumes one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (std::size_t at = out.find(what); at != std::string::npos;
             at = out.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
    std::string scene = std::string(FARM_TEST_ASSET_DIR) + "/tests/services/game_services.json";
    std::string data;
};

TEST_F(FarmGameServices, LeaderboardButtonSignsInReportsTheScoresAndShowsTheScreen) {
    // The first state is taken straight after the tap, inside the 0.5 s sign-in; the second
    // follows a 1 s wait that outlasts it. The second tap then finds the player signed in.
    const ProcessRun r = Run("wait 0.5\ntap LeaderboardButton\nstate\nwait 1\nstate\n"
                             "get GPGS_OK\ntap LeaderboardButton\nwait 0.5\nquit\n",
                             R"({"gameServices": {"signIn": "complete", "signInDelaySeconds": 0.5}})",
                             "--scene '" + scene + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Count(r.out, "GameServices: sign-in requested"), 1u) << r.out;
    EXPECT_NE(r.out.find("GameServices: signed in"), std::string::npos) << r.out;
    // Only lines with score 0 match, so a board given any other value would bring the count below
    // 14.
    EXPECT_EQ(Count(r.out, "GameServices: score 0 reported"), 14u)
        << "seven boards after the sign-in, seven on the second press\n" << r.out;
    EXPECT_EQ(Count(r.out, "GameServices: leaderboard screen shown"), 2u) << r.out;
    EXPECT_NE(r.out.find("GPGS_OK = \"Authenticated\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Tq7mZx2RwLp9NcVd"), std::string::npos) << "ids are never logged";
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    EXPECT_TRUE(states[0]["services"]["busyIndicator"].get<bool>()) << "while signing in";
    EXPECT_FALSE(states[1]["services"]["busyIndicator"].get<bool>());
}

TEST_F(FarmGameServices, FailedSignInHidesTheBusyIndicatorAndStoresNothing) {
    const ProcessRun r = Run("wait 0.5\ntap AchievementButton\nwait 1\nstate\nget GPGS_OK\nquit\n",
                             R"({"gameServices": {"signIn": "fail"}})", "--scene '" + scene + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("GameServices: sign-in failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("GPGS_OK = absent"), std::string::npos) << r.out;
    // The bare words catch a report or a screen of any kind, not just those of the pressed button.
    EXPECT_EQ(r.out.find("reported"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("screen shown"), std::string::npos) << r.out;
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 1u) << r.out;
    EXPECT_FALSE(states[0]["services"]["busyIndicator"].get<bool>());
}

TEST_F(FarmGameServices, MenuInitialisesTheAdsAfterConsent) {
    // Run does not clear the directory, so this file is still there when the game reads it.
    std::ofstream(data + "/remote.json") << R"({"ironsource_enabler": true})";
    // No scene is passed, so the game opens its own first one. The first state precedes the
    // consent tap; the 8 s after it leave room for the 0.5 s initialisation and for a rewarded ad
    // to load.
    const ProcessRun r = Run("wait 1\nstate\ntap ConsentButton\nwait 8\nstate\nquit\n",
                             R"({"ads": {"initDelaySeconds": 0.5}})",
                             "--remote-config '" + data + "/remote.json'");
    EXPECT_EQ(r.status, 0) << r.out;
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    EXPECT_FALSE(states[0]["services"]["adsInitialized"].get<bool>()) << "not before consent";
    EXPECT_TRUE(states[1]["services"]["adsInitialized"].get<bool>()) << r.out;
    EXPECT_TRUE(states[1]["services"]["rewardedAvailable"].get<bool>()) << r.out;
    EXPECT_EQ(Count(r.out, "LevelPlayAds: init attempt 1"), 1u) << r.out;
    EXPECT_NE(r.out.find("LevelPlayAds: init success after 1 attempt(s)"), std::string::npos);
}

} // namespace
