// The real executable: a new player picks the night in the menu's settings
// and starts a race; the road shows the night, and the rain the same way
// with its lightning.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

namespace {

// Plays one short game per look and checks that the road takes it over. A table row supplies the
// settings button to tap and the look, sky, sun and fog expected afterwards. The test puts the
// button into a script for a new player, runs it, and compares the row with the two printed
// states, one at the start of the race and one after ten seconds of driving.
struct RoadWeatherCase {
    const char* name;
    const char* button;
    const char* look;
    const char* sky;
    double sunIntensity;
    double fogStart, fogEnd;
};

class FarmGameRoadWeather : public ::testing::TestWithParam<RoadWeatherCase> {};

TEST_P(FarmGameRoadWeather, TheLookChosenInTheMenuShowsInTheRace) {
    const RoadWeatherCase& c = GetParam();
    // The case name is part of the play's name, which keeps the night and the rain runs apart.
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        std::string("farm-game-road-weather-") + c.name,
        std::string("wait 1\n"
                    "tap ConsentButton\n"
                    "wait 6\n"
                    "tap SettingsButton\n"
                    "wait 0.1\n"
                    "tap ") +
            c.button +
            "\n"
            "wait 0.1\n"
            "back\n"
            "wait 0.1\n"
            "tap PlayButton\n"
            "wait 0.1\n"
            "tap RaceButton\n"
            "wait 0.1\n"
            "tap RaceModeButton\n"
            "wait 1\n"
            "state\n"
            "key down Up\n"
            "wait 10\n"
            "state\n"
            "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 2u) << run.out;
    for (const auto& s : states) {
        SCOPED_TRACE(s.dump());
        EXPECT_EQ(s["scene"], "Desert");
        ASSERT_TRUE(s.contains("weather"));
        const auto& w = s["weather"];
        EXPECT_EQ(w["look"], c.look);
        EXPECT_EQ(w["sky"], c.sky);
        EXPECT_NEAR(w["fogStart"].get<double>(), c.fogStart, 1e-4);
        EXPECT_NEAR(w["fogEnd"].get<double>(), c.fogEnd, 1e-4);
    }
    // On the road's own sun, between flashes.
    EXPECT_NEAR(states[0]["weather"]["sunIntensity"].get<double>(), c.sunIntensity, 1e-4);
    // Distance is in kilometres, so ten seconds with Up held must cover more than 100 metres.
    EXPECT_GT(states[1]["road"]["distance"].get<double>(), 0.1) << "the race goes on as usual";
}

// The lambda turns the row's name into the test's suffix, so names must be unique and hold
// letters, digits or underscores alone.
INSTANTIATE_TEST_SUITE_P(
    Looks, FarmGameRoadWeather,
    ::testing::Values(RoadWeatherCase{"night", "b_night", "night", "sky_night_low", 1, 58, 350},
                      RoadWeatherCase{"rain", "b_rain", "rain", "sky_rain", 0.1, 35, 200}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
