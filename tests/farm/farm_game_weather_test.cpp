// The real executable: a new player picks the rain in the menu's settings,
// goes to the farm, and the farm map shows the rain look: its sky, fog, the
// dim sun and the rain around the driven vehicle, with lightning.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameWeather, RainChosenInTheMenuRainsOnTheFarm) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-weather", "wait 1\n"
                             "tap ConsentButton\n"
                             "wait 6\n"
                             "tap SettingsButton\n"
                             "wait 0.1\n"
                             "tap b_rain\n"
                             "wait 0.1\n"
                             "state\n"
                             "back\n"
                             "wait 0.1\n"
                             "tap PlayButton\n"
                             "wait 0.1\n"
                             "tap RaceButton\n"
                             "wait 0.1\n"
                             "tap FarmModeButton\n"
                             "wait 2\n"
                             "state\n"
                             "wait 0.45\n" // 2.05 s into the farm: inside the first flash
                             "state\n"
                             "get Weather_Rain\n"
                             "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 3u) << run.out;
    EXPECT_EQ(states[0]["scene"], "Garage");
    EXPECT_EQ(states[0]["weather"]["look"], "rain") << run.out;

    const auto& farm = states[1];
    EXPECT_EQ(farm["scene"], "A_MainMap") << run.out;
    ASSERT_TRUE(farm.contains("weather")) << run.out;
    EXPECT_EQ(farm["weather"]["look"], "rain");
    EXPECT_EQ(farm["weather"]["sky"], "sky_rain");
    EXPECT_FLOAT_EQ(farm["weather"]["fogStart"].get<float>(), 35);
    EXPECT_FLOAT_EQ(farm["weather"]["fogEnd"].get<float>(), 200);
    EXPECT_FLOAT_EQ(farm["weather"]["sunIntensity"].get<float>(), 0.1f);
    EXPECT_GT(states[2]["weather"]["sunIntensity"].get<float>(), 1.0f)
        << "lightning 2 s after the farm starts" << run.out;
    EXPECT_NE(run.out.find("Weather_Rain = \"wr\""), std::string::npos) << run.out;
}

} // namespace
