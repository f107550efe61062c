// The real executable: a race driven at full throttle through the traffic
// for five minutes of game time, past floating-origin shifts of the road
// world. The vehicle stays near the origin, the right barrier stays around
// the player across each shift, the scenery and the traffic keep coming and
// the live traffic stays bounded. The run may end in a crash (the traffic
// changes lanes across his way); what was driven until then is checked.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

namespace {

TEST(FarmGameRace, FiveMinutesThroughTheTrafficPastOriginShiftsKeepTheRoadAroundThePlayer) {
    std::string script = "wait 1\n"
                         "tap ConsentButton\n"
                         "wait 6\n"
                         "tap PlayButton\n"
                         "wait 0.1\n"
                         "tap RaceButton\n"
                         "wait 0.1\n"
                         "tap RaceModeButton\n"
                         "wait 1\n"
                         "tap RaceDialogOKButton\n"
                         "state\n"
                         "key down Up\n";
    constexpr int kStates = 20; // one every 15 s: 300 s at full throttle
    for (int i = 0; i < kStates; ++i) {
        script += "wait 15\nstate\n";
    }
    script += "quit\n";
    const testing_support::ProcessRun run =
        testing_support::PlayAsNewPlayer("farm-game-race-shift", script);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(kStates + 1)) << run.out;
    ASSERT_EQ(states[0]["road"]["mode"], "race");

    int shifts = 0;
    int lastSpawned = -1;
    std::size_t driven = 0;
    double lastX = states[0]["vehicle"]["position"][0].get<double>();
    for (std::size_t i = 1; i < states.size(); ++i) {
        const auto& s = states[i];
        SCOPED_TRACE("state " + std::to_string(i) + ": " + s["roadWorld"].dump());
        if (s["road"]["gameOver"].get<bool>()) {
            break; // a crash ends the drive; what was driven is checked
        }
        const double x = s["vehicle"]["position"][0].get<double>();
        EXPECT_LE(x, 0.0);
        EXPECT_GT(x, -3600.0) << "the world is rebased before the vehicle gets this far";
        if (x > lastX) {
            ++shifts;
        }
        lastX = x;
        const auto& world = s["roadWorld"];
        ASSERT_TRUE(world.contains("rightBarrier"));
        // The 20 segments of 24.4 reach from about 245 behind the player to
        // about 242 ahead, shift or no shift.
        EXPECT_GE(world["rightBarrier"]["ahead"].get<double>(), 200.0);
        EXPECT_LE(world["rightBarrier"]["ahead"].get<double>(), 260.0);
        EXPECT_GE(world["rightBarrier"]["behind"].get<double>(), 200.0);
        EXPECT_LE(world["rightBarrier"]["behind"].get<double>(), 260.0);
        EXPECT_GE(world["liveObjects"]["scenery"].get<int>(), 3);
        EXPECT_LE(world["liveObjects"]["scenery"].get<int>(), 45);
        // The traffic: some cars around him all the time, never a pile.
        const auto& traffic = world["traffic"];
        EXPECT_GE(traffic["live"].get<int>(), 1);
        EXPECT_LE(traffic["live"].get<int>(), 16);
        EXPECT_GT(traffic["spawned"].get<int>(), lastSpawned) << "still coming";
        lastSpawned = traffic["spawned"].get<int>();
        driven = i;
    }
    EXPECT_GE(shifts, 1) << run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
    if (driven == states.size() - 1) {
        EXPECT_GE(shifts, 3) << "five minutes at the Ursus's top speed: 12 000 units";
    }
    // About 15 cars per km along the road at the Ursus's top speed.
    const auto& last = states[driven];
    const double km = shifts * 3.6 + (-30 - last["vehicle"]["position"][0].get<double>()) / 1000;
    const int spawned = last["roadWorld"]["traffic"]["spawned"].get<int>();
    EXPECT_GT(spawned, 5 * km) << km << " km";
    EXPECT_LT(spawned, 40 * km) << km << " km";
}

} // namespace
