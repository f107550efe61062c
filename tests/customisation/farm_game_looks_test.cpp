// The real executable: a player paints the Bizon, takes its roof off, puts
// black rims on and chooses the Policeman; the next launch shows all of it,
// the player fits the roof again and starts a race, where the Bizon's driver
// wears the Policeman.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

// Plays the real game twice on one data directory and checks what it prints. Play writes the
// commands to a script file beside that directory, runs the executable on it, deletes the script
// and returns the exit status with the output, into which 2>&1 merges the error stream. The first
// run stores paint, parts and a skin; the second is a new process, so it can know them only from
// the data directory. StateLines is expected to yield one entry per state command, and the checks
// index them in script order.
testing_support::ProcessRun Play(const std::string& data, const std::string& name,
                                 const std::string& commands) {
    const std::string script = data + "." + name + ".script";
    // The temporary stream closes at the end of this statement, so the whole script is written out
    // before the game starts.
    std::ofstream(script) << commands;
    testing_support::ProcessRun run =
        testing_support::RunFarmGame(data, "--fast --script '" + script + "' 2>&1");
    std::filesystem::remove(script);
    return run;
}

TEST(FarmGameLooks, PaintPartsAndSkinAreRestoredAndTheDriverWearsTheSkin) {
    // The process id keeps test processes running at the same time out of each other's directory.
    // The removal below clears what an earlier process with the same id left, since the script
    // expects the consent screen of a first launch.
    const std::string data = ::testing::TempDir() + "farm-game-looks-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);

    // One tap on right moves from vehicle 0 to the Bizon at 1. The part buttons name the current
    // state, so roof_on takes the roof off and goldrims_off puts the black rims on. Two backs
    // leave the panel and then the garage, and five taps on SkinDownButton go from skin 0 to 5.
    // The first state is taken with the panel open, the second after the skin is chosen.
    const testing_support::ProcessRun first = Play(data, "first",
                                                   "wait 1\n"
                                                   "tap ConsentButton\n"
                                                   "wait 6\n"
                                                   "tap PlayButton\n"
                                                   "wait 0.1\n"
                                                   "tap right\n"
                                                   "wait 0.1\n"
                                                   "tap button_customization_button\n"
                                                   "wait 0.1\n"
                                                   "tap Color_DarkBlue\n"
                                                   "tap button_roof_on\n"
                                                   "tap button_goldrims_off\n"
                                                   "wait 0.1\n"
                                                   "state\n"
                                                   "back\n"
                                                   "wait 0.1\n"
                                                   "back\n"
                                                   "wait 0.1\n"
                                                   "tap SkinsButton\n"
                                                   "wait 0.1\n"
                                                   "tap SkinDownButton\n"
                                                   "tap SkinDownButton\n"
                                                   "tap SkinDownButton\n"
                                                   "tap SkinDownButton\n"
                                                   "tap SkinDownButton\n"
                                                   "wait 0.1\n"
                                                   "tap SelectSkinButton\n"
                                                   "wait 0.1\n"
                                                   "state\n"
                                                   "get Color_DarkBlue_Dodge\n"
                                                   "get Bizon_Roof_Off\n"
                                                   "get Bizon_BlackRims_On\n"
                                                   "get 6_choosed\n"
                                                   "quit\n");
    EXPECT_EQ(first.status, 0) << first.out;
    const auto firstStates = testing_support::StateLines(first.out);
    // This one stops the test on failure, because the entries are indexed next.
    ASSERT_EQ(firstStates.size(), 2u) << first.out;
    const nlohmann::json& painted = firstStates[0]["looks"];
    EXPECT_EQ(firstStates[0]["garage"]["screen"], "customization");
    EXPECT_EQ(painted["paint"], "DarkBlue") << first.out;
    EXPECT_EQ(painted["model"]["paint"], "color_darkblue");
    EXPECT_EQ(painted["model"]["roof"], false);
    EXPECT_EQ(painted["model"]["rims"], "all_black_rims");
    EXPECT_EQ(firstStates[1]["looks"]["skin"], "Policeman");
    EXPECT_EQ(firstStates[1]["looks"]["preview"]["mesh"], "rider_police");
    EXPECT_NE(first.out.find("text SkinName: \"POLICEMAN\""), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("button WatchVideoSkinButton"), std::string::npos)
        << "the Rocker on the way shows its video button" << first.out;
    EXPECT_NE(first.out.find("Color_DarkBlue_Dodge = \"colordarkblue0\""), std::string::npos);
    EXPECT_NE(first.out.find("Bizon_Roof_Off = \"Bizonroofoff\""), std::string::npos);
    EXPECT_NE(first.out.find("Bizon_BlackRims_On = \"Bizon_BlackRimson\""), std::string::npos);
    // Choice keys count from 1: skin index 5 is stored as 6_choosed.
    EXPECT_NE(first.out.find("6_choosed = \"6ch\""), std::string::npos);

    // The first state comes before any tap and so shows only what was loaded, and the panel opens
    // for the Bizon without a tap on right. The roof is then fitted again, so the race must show
    // the new state and not the one restored.
    const testing_support::ProcessRun second = Play(data, "second",
                                                    "wait 0.5\n"
                                                    "state\n"
                                                    "tap PlayButton\n"
                                                    "wait 0.1\n"
                                                    "tap button_customization_button\n"
                                                    "wait 0.1\n"
                                                    "tap button_roof_off\n"
                                                    "wait 0.1\n"
                                                    "back\n"
                                                    "wait 0.1\n"
                                                    "tap RaceButton\n"
                                                    "wait 0.1\n"
                                                    "tap RaceModeButton\n"
                                                    "wait 1\n"
                                                    "state\n"
                                                    "quit\n");
    // The process has ended and its output is held in second, so the directory can go before the
    // assertion that may leave the test early.
    std::filesystem::remove_all(data);
    EXPECT_EQ(second.status, 0) << second.out;
    const auto states = testing_support::StateLines(second.out);
    ASSERT_EQ(states.size(), 2u) << second.out;
    const nlohmann::json& restored = states[0]["looks"];
    EXPECT_EQ(restored["model"]["paint"], "color_darkblue") << second.out;
    EXPECT_EQ(restored["model"]["roof"], false);
    EXPECT_EQ(restored["model"]["rims"], "all_black_rims");
    EXPECT_EQ(restored["preview"]["skin"], "Policeman");
    EXPECT_NE(second.out.find("button button_roof_off \"FIT ROOF\""), std::string::npos)
        << second.out;

    const nlohmann::json& race = states[1];
    EXPECT_EQ(race["scene"], "Desert");
    EXPECT_EQ(race["looks"]["parts"]["roof"], "fitted");
    EXPECT_EQ(race["looks"]["driver"]["vehicle"], 1);
    // In the race the driver keeps the normal mesh and wears the skin through its materials,
    // unlike the skin preview with its rider_police mesh. Both material entries must carry the
    // skin.
    EXPECT_EQ(race["looks"]["driver"]["mesh"], "rider_normal");
    EXPECT_EQ(race["looks"]["driver"]["materials"],
              nlohmann::json::array({"skin_policeman", "skin_policeman"}));
}

} // namespace
