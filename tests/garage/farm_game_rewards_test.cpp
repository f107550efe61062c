// The real executable as a new player with the trial offer switched on: the
// daily reward claimed on two days with the device clock moved on between
// them, then the trial offer's video and a race with the offered vehicle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

// Seconds of an "HH:MM:SS" countdown; -1 when it is not one.
int CountdownSeconds(const nlohmann::json& text) {
    const std::string s = text.is_string() ? text.get<std::string>() : "";
    int h = 0, m = 0, sec = 0;
    // The length is checked as well because sscanf ignores whatever follows the last field.
    // "24:00:00" gives 86400, while "47 H 59 MIN" has 11 characters and gives -1.
    if (s.size() != 8 || std::sscanf(s.c_str(), "%2d:%2d:%2d", &h, &m, &sec) != 3) {
        return -1;
    }
    return h * 3600 + m * 60 + sec;
}

// The game runs on the real clock (moved by the script), so a countdown
// read soon after its start has lost a few real seconds.
void ExpectNearlyFull(const nlohmann::json& text, int fullSeconds) {
    const int s = CountdownSeconds(text);
    EXPECT_LE(s, fullSeconds) << text;
    // For a full day the accepted range is 86340 to 86400 seconds, so the -1 of an unreadable
    // countdown fails here too.
    EXPECT_GE(s, fullSeconds - 60) << text;
}

TEST(FarmGameRewards, TwoDailyRewardsThenARaceWithTheTrialVehicle) {
    const std::string data =
        ::testing::TempDir() + "farm-game-rewards-" + std::to_string(::getpid());
    // The game must find no saved data, or it would not start as a new player.
    std::filesystem::remove_all(data);
    const auto plays = testing_support::AssetDir().parent_path() / "tests/plays";
    const auto run = testing_support::RunFarmGame(
        data, "--fast --remote-config '" + (plays / "daily-reward-trial.json").string() +
                  "' --script '" + (plays / "daily-reward-trial.txt").string() + "' 2>&1");
    // Done before the first assertion, since a failing ASSERT leaves the test at once. The output
    // is already held in run, so nothing below needs the directory.
    std::filesystem::remove_all(data);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 7u) << run.out;

    // The first start: nothing to claim for a day.
    const auto& first = states[0]["rewards"];
    EXPECT_EQ(first["daily"]["day"], 0);
    EXPECT_EQ(first["daily"]["due"], false);
    ExpectNearlyFull(first["daily"]["countdown"], 24 * 3600);
    ExpectNearlyFull(first["powerEngine"]["countdown"], 24 * 3600);
    const std::string modern = first["modernTimer"]["countdown"];
    // This countdown shows whole minutes, so losing a single second already turns 48 H 00 MIN into
    // 47 H 59 MIN.
    EXPECT_TRUE(modern == "48 H 00 MIN" || modern == "47 H 59 MIN") << modern;
    EXPECT_EQ(first["farmScore"], 0);

    EXPECT_EQ(states[1]["rewards"]["daily"]["due"], true);
    EXPECT_EQ(states[1]["rewards"]["daily"]["countdown"], "00:00:00");
    EXPECT_EQ(states[1]["rewards"]["powerEngine"]["ready"], true) << "24 hours have passed";

    const auto& day1 = states[2]["rewards"];
    EXPECT_EQ(day1["daily"]["day"], 1);
    // The first day pays 1000 and the second 1500, which makes the 2500 checked after the next
    // claim and in the menu's label at the end.
    EXPECT_EQ(day1["farmScore"], 1000);
    EXPECT_EQ(day1["daily"]["panel"], false) << "closed once the video ended";
    // The claim has started a new wait, so the countdown that stood at zero is back near a full
    // day.
    ExpectNearlyFull(day1["daily"]["countdown"], 24 * 3600);

    const auto& day2 = states[3]["rewards"];
    EXPECT_EQ(day2["daily"]["day"], 2);
    EXPECT_EQ(day2["farmScore"], 2500);
    EXPECT_EQ(day2["modernTimer"]["ready"], true) << "48 hours have passed";

    EXPECT_EQ(states[4]["garage"]["screen"], "trialOffer");
    const std::string offered = states[4]["rewards"]["trialOffer"]["offered"];
    // The test does not fix which vehicle is offered; it only asks for one, then follows the
    // chosen number from the garage into the race.
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(states[5]["garage"]["screen"], "location") << "the video opens the mode choice";
    EXPECT_EQ(states[5]["rewards"]["trialOffer"]["completedToday"], 1);
    EXPECT_EQ(states[6]["scene"], "Desert");
    const int trialCar = states[5]["garage"]["selectedCar"];
    // Leaves out the numbers 0 to 2, where the garage's free pickup is number 2; the offer may be
    // any of the six from 3 to 8.
    EXPECT_GE(trialCar, 3);
    EXPECT_LE(trialCar, 8);
    EXPECT_EQ(states[6]["looks"]["driver"]["vehicle"], trialCar) << "the race is driven with it";
    EXPECT_NE(run.out.find("selectedCar = " + std::to_string(trialCar)), std::string::npos);
    EXPECT_NE(run.out.find("text MenuFarmScore: \"2500\""), std::string::npos) << run.out;
    // The two placement names tell the videos apart: one belongs to the daily claim, the other to
    // the trial offer.
    EXPECT_NE(run.out.find("RewardedAdText: \"Rewarded video (Rewarded_DailyReward)\""),
              std::string::npos);
    EXPECT_NE(run.out.find("RewardedAdText: \"Rewarded video (Rewarded_Unlock_Trial_Car)\""),
              std::string::npos);
}

// Follows the upgrade from the garage to the road: it is ready, then unlocked and fitted to the
// pickup, and at last shows in the speed that the race reaches. The final check on the stored key
// makes sure that it was also saved.
TEST(FarmGameRewards, ThePowerEngineADayLaterLiftsThePickupsTopSpeed) {
    const std::string data =
        ::testing::TempDir() + "farm-game-power-engine-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const auto plays = testing_support::AssetDir().parent_path() / "tests/plays";
    const auto run = testing_support::RunFarmGame(
        data, "--fast --script '" + (plays / "power-engine.txt").string() + "' 2>&1");
    std::filesystem::remove_all(data);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 3u) << run.out;
    EXPECT_EQ(states[0]["garage"]["screen"], "powerEngine");
    EXPECT_EQ(states[0]["rewards"]["powerEngine"]["ready"], true);
    EXPECT_EQ(states[0]["rewards"]["powerEngine"]["countdown"], "00:00:00");
    EXPECT_EQ(states[1]["rewards"]["powerEngine"]["unlocked"], true);
    EXPECT_EQ(states[1]["rewards"]["powerEngine"]["pickup"], true);
    EXPECT_EQ(states[1]["garage"]["screen"], "customization");
    EXPECT_EQ(states[2]["scene"], "Desert");
    // Number 2 is the pickup, so the speed below belongs to the vehicle that carries the engine.
    EXPECT_EQ(states[2]["looks"]["driver"]["vehicle"], 2);
    const double speed = states[2]["vehicle"]["speed"];
    // Asks for clearly more than the usual limit: a speed of 210 would still fail, as a slight
    // overshoot is no proof of the engine.
    EXPECT_GT(speed, 220.0) << "past the pickup's usual limit of 200 km/h";
    EXPECT_LE(speed, 300.5);
    EXPECT_NE(run.out.find("PE_Hummer_On = \"peHummeron\""), std::string::npos) << run.out;
}

} // namespace
