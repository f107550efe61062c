// The real executable: a new player opens the settings, mutes the sound,
// steers by tilt and picks the night; the next launch finds all three kept,
// shown on the panel and applied to the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

// Runs the real game executable twice over one data directory and checks that choices stored by
// the first run are read back by the second. A script file of waits, taps and queries drives each
// process: the first run goes through consent into the settings panel, the second mostly queries
// what was kept. The test sees the game only through its exit status and printed output, so what
// it checks must be printed by a script command or by the game itself.
TEST(FarmGameSettings, ANewPlayersSettingsAndWeatherOutliveARestart) {
    // The process id gives each running test process its own directory, so parallel runs do not
    // share saved settings.
    const std::string data =
        ::testing::TempDir() + "farm-game-settings-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string first = data + ".first";
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the game starts.
    std::ofstream(first) << "wait 1\n"
                            "tap ConsentButton\n"
                            "wait 6\n"
                            "tap SettingsButton\n"
                            "wait 0.1\n"
                            "tap button_muteoff\n"
                            "tap tiltControls\n"
                            "tap b_night\n"
                            "wait 0.1\n"
                            "state\n"
                            "quit\n";
    const std::string second = data + ".second";
    std::ofstream(second) << "wait 1\n"
                             "state\n"
                             "get volume\n"
                             "get Steer_Tilt\n"
                             "get Steer_Arrows\n"
                             "get Weather_Night\n"
                             "get Weather_Day\n"
                             "tap SettingsButton\n"
                             "wait 0.1\n"
                             "quit\n";
    const testing_support::ProcessRun run1 =
        testing_support::RunFarmGame(data, "--fast --script '" + first + "' 2>&1");
    const testing_support::ProcessRun run2 =
        testing_support::RunFarmGame(data, "--fast --script '" + second + "' 2>&1");
    // Removal comes before the first ASSERT because a failed ASSERT leaves the test at once and
    // would leave these files behind.
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    std::filesystem::remove_all(data);
    ASSERT_EQ(run1.status, 0) << run1.out;
    ASSERT_EQ(run2.status, 0) << run2.out;

    const auto states1 = testing_support::StateLines(run1.out);
    // The script asks for the state once, so one line is expected; the check also guards the index
    // 0 used below.
    ASSERT_EQ(states1.size(), 1u) << run1.out;
    EXPECT_EQ(states1[0]["weather"]["look"], "night") << run1.out;
    EXPECT_EQ(states1[0]["weather"]["sky"], "sky_night_low");

    const auto states2 = testing_support::StateLines(run2.out);
    ASSERT_EQ(states2.size(), 1u) << run2.out;
    EXPECT_EQ(states2[0]["scene"], "Garage");
    EXPECT_EQ(states2[0]["weather"]["look"], "night") << run2.out;
    EXPECT_EQ(states2[0]["weather"]["sky"], "sky_night_low");
    EXPECT_FLOAT_EQ(states2[0]["weather"]["sunIntensity"].get<float>(), 1.0f);
    EXPECT_NE(run2.out.find("volume = 0"), std::string::npos) << run2.out;
    EXPECT_NE(run2.out.find("Steer_Tilt = \"3\""), std::string::npos) << run2.out;
    // Tilt and arrows exclude each other, so the arrows key must be absent as well as the tilt key
    // present.
    EXPECT_NE(run2.out.find("Steer_Arrows = absent"), std::string::npos) << run2.out;
    EXPECT_NE(run2.out.find("Weather_Night = \"wn\""), std::string::npos) << run2.out;
    EXPECT_NE(run2.out.find("Weather_Day = absent"), std::string::npos) << run2.out;
    EXPECT_NE(run2.out.find("SOUND: OFF"), std::string::npos) << "the panel shows the sound muted"
                                                              << run2.out;
}

} // namespace
