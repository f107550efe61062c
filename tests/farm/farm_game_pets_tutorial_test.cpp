// The real executable: a new player's first farm visit opens with the
// tutorial's intro; its twelve pages, the finger after them, and the pause
// menu's way back to page 1; skipping it. Then the eggs buy a pet at the pet
// shop, and the pet rides along on the tractor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace {

// Script prefix shared by the four tests below: it runs from first launch to two seconds after the
// farm is chosen. It stops short of any tutorial button, so each test decides what to do there:
// TUTORIAL_START, PLAY_NOW, or just a state to show that no intro came up. It is a plain pointer,
// so callers wrap it in std::string before joining more script to it with +.
const char* const kToTheFarm = "wait 1\n"
                               "tap ConsentButton\n"
                               "wait 6\n"
                               "tap PlayButton\n"
                               "wait 0.1\n"
                               "tap RaceButton\n"
                               "wait 0.1\n"
                               "tap FarmModeButton\n"
                               "wait 2\n";

// Joins copies of the line as they are, so the caller supplies every newline, the last one
// included. A count of zero or less gives an empty string.
std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += line;
    }
    return out;
}

// Six state commands in the script give states[0] to states[5], in script order; adding or
// removing one shifts every index below. The pages open on 1, so eleven taps to the right end on
// 12.
TEST(FarmGameTutorial, TheFirstVisitWalksTheTwelvePagesAndThePauseMenuReopensThem) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-tutorial", std::string(kToTheFarm) +
                                  "state\n" // the intro
                                  "tap TUTORIAL_START\n"
                                  "wait 0.1\n"
                                  "state\n" // page 1
                                  + Repeat("tap TUTORIAL_RIGHT\nwait 0.1\n", 11) +
                                  "state\n" // page 12
                                  "tap TUTORIAL_PLAY\n"
                                  "wait 0.5\n"
                                  "state\n" // the HUD back, the finger
                                  "wait 3\n"
                                  "state\n" // the finger gone
                                  "tap PAUSE\n"
                                  "wait 0.5\n"
                                  "tap TUTORIAL\n"
                                  "wait 0.5\n"
                                  "state\n" // page 1 again, time running
                                  "tap TUTORIAL_PLAY\n"
                                  "wait 0.5\n"
                                  "press GAS\n"
                                  "wait 1\n"
                                  "release GAS\n"
                                  "get Tutorial_Done\n"
                                  "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    // An ASSERT, not an EXPECT: with fewer states the indexing below would run past the end.
    ASSERT_EQ(states.size(), 6u) << run.out;
    // The auto return type drops the reference, so each call hands back its own copy of that
    // state's tutorial object.
    const auto tutorial = [&](std::size_t i) { return states[i]["farm"]["tutorial"]; };
    EXPECT_EQ(states[0]["scene"], "A_MainMap");
    EXPECT_EQ(tutorial(0)["view"], "intro") << run.out;
    EXPECT_EQ(tutorial(0)["done"], false);
    EXPECT_EQ(tutorial(1)["view"], "pages");
    EXPECT_EQ(tutorial(1)["page"], 1);
    // Opening the pages already counts as done: this state is taken on page 1, before any paging
    // or TUTORIAL_PLAY.
    EXPECT_EQ(tutorial(1)["done"], true);
    EXPECT_EQ(tutorial(2)["page"], 12) << run.out;
    EXPECT_EQ(tutorial(3)["view"], "hidden");
    // Taken half a second after TUTORIAL_PLAY; the next state comes three seconds later, by which
    // time the finger must be gone.
    EXPECT_EQ(tutorial(3)["fingerShown"], true);
    EXPECT_EQ(tutorial(4)["fingerShown"], false);
    EXPECT_EQ(tutorial(5)["view"], "pages");
    // The pages were left on 12, so reopening them from the pause menu starts over and does not
    // resume.
    EXPECT_EQ(tutorial(5)["page"], 1);
    // These searches cover the output of the whole run, so they show that a page's text appeared,
    // not at which state.
    EXPECT_NE(run.out.find("1/12 WELCOME TO THE FARM"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("12/12 THIS TUTORIAL STAYS IN THE PAUSE MENU"), std::string::npos);
    EXPECT_NE(run.out.find("Tutorial_Done = \"tudo\""), std::string::npos) << run.out;
}

// The first state follows PLAY_NOW, the second a restart of the farm from the pause menu within
// the same run. Neither the intro nor the finger may come back there.
TEST(FarmGameTutorial, PlayingAtOnceSkipsItForGood) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-tutorial-skip", std::string(kToTheFarm) +
                                       "tap PLAY_NOW\n"
                                       "wait 0.5\n"
                                       "state\n"
                                       "tap PAUSE\n"
                                       "wait 0.2\n"
                                       "tap RESTART\n"
                                       "wait 2\n"
                                       "state\n" // the farm again: no intro
                                       "press GAS\n"
                                       "wait 0.5\n"
                                       "release GAS\n"
                                       "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 2u) << run.out;
    EXPECT_EQ(states[0]["farm"]["tutorial"]["view"], "hidden");
    EXPECT_EQ(states[0]["farm"]["tutorial"]["done"], true);
    EXPECT_EQ(states[0]["farm"]["tutorial"]["fingerShown"], true);
    EXPECT_EQ(states[1]["farm"]["tutorial"]["view"], "hidden") << run.out;
    EXPECT_EQ(states[1]["farm"]["tutorial"]["fingerShown"], false);
}

// Sets up its own data directory instead of using PlayAsNewPlayer, because the remote switch has
// to be on disk before the game starts.
TEST(FarmGameTutorial, TheRemoteSwitchSparesANewPlayerTheIntroButThePauseMenuStillOpensIt) {
    const std::string data =
        ::testing::TempDir() + "farm-game-notutorial-" + std::to_string(::getpid());
    // Clears anything an earlier run left under the same process id, since old progress would mean
    // this is no new player. A missing directory is no error here.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the game is launched. The script below is written the same way.
    std::ofstream(data + "/remote-config.json") << R"({"rconf_notutorial": true})";
    // Sits beside the data directory, not in it, so it needs its own removal after the run.
    const std::string script = data + ".script";
    std::ofstream(script) << std::string(kToTheFarm) +
                                 "state\n"
                                 "press GAS\n"
                                 "wait 0.5\n"
                                 "release GAS\n"
                                 "tap PAUSE\n"
                                 "wait 0.2\n"
                                 "tap TUTORIAL\n"
                                 "wait 0.2\n"
                                 "state\n"
                                 "quit\n";
    const auto run = testing_support::RunFarmGame(data, "--fast --script '" + script + "' 2>&1");
    // Cleaning up before the checks means a failing ASSERT, which returns at once, leaves no files
    // behind.
    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 2u) << run.out;
    EXPECT_EQ(states[0]["farm"]["tutorial"]["view"], "hidden") << run.out;
    // Nobody has tapped a tutorial button yet, so the switch alone marks the tutorial as done.
    EXPECT_EQ(states[0]["farm"]["tutorial"]["done"], true);
    EXPECT_EQ(states[1]["farm"]["tutorial"]["view"], "pages");
    EXPECT_EQ(states[1]["farm"]["tutorial"]["page"], 1);
}

// The shop is visited twice: first by reversing into it with no eggs, where PET_BUY must do
// nothing, then through the pause menu with ten. REVERSE is never released in the script because
// the shop does that itself.
TEST(FarmGamePets, TenEggsBuyTheFirstPetWhichThenRidesAlong) {
    const testing_support::ProcessRun run = testing_support::PlayAsNewPlayer(
        "farm-game-pets", std::string(kToTheFarm) +
                              "tap PLAY_NOW\n"
                              "wait 0.5\n"
                              // Back into the pet shop behind the yard: the shop
                              // lets go of the pedal.
                              "press REVERSE\n"
                              "wait 4\n"
                              "state\n" // the shop: no eggs yet
                              "tap PET_BUY\n"
                              "wait 0.1\n"
                              "state\n" // nothing bought
                              "tap PET_PLAY\n"
                              "wait 1\n"
                              "press GAS\n"
                              "wait 8\n"
                              "release GAS\n"
                              "wait 3\n"
                              "state\n" // ten eggs
                              "tap PAUSE\n"
                              "wait 0.2\n"
                              "tap PETS\n"
                              "wait 0.5\n"
                              "tap PET_BUY\n"
                              "wait 0.1\n"
                              "state\n" // bought, not yet on the tractor
                              "tap PET_PLAY\n"
                              "wait 0.5\n"
                              "state\n" // riding
                              "press GAS\n"
                              "wait 4\n"
                              "release GAS\n"
                              "wait 1\n"
                              "state\n" // still with the tractor, further on
                              "get Pet_1_Unlocked\n"
                              "quit\n");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 6u) << run.out;
    const auto pets = [&](std::size_t i) { return states[i]["farm"]["pets"]; };
    const auto eggs = [&](std::size_t i) {
        return states[i]["farm"]["totals"]["SaveEggScore"].get<int>();
    };
    EXPECT_EQ(pets(0)["shopOpen"], true) << run.out;
    EXPECT_EQ(pets(0)["onDisplay"], 1);
    // Compared with an explicit empty array, as a default-made json value would be null and not
    // equal to it.
    EXPECT_EQ(pets(1)["bought"], nlohmann::json::array());
    // The label is matched with its colour markup, including the blank after the 0.
    EXPECT_NE(run.out.find("YOUR EGG SCORE IS <color=yellow>0 </color>"), std::string::npos)
        << run.out;
    EXPECT_EQ(pets(2)["shopOpen"], false);
    EXPECT_EQ(eggs(2), 10) << run.out;
    EXPECT_EQ(pets(3)["bought"], nlohmann::json::array({1})) << run.out;
    EXPECT_EQ(pets(3)["riding"], nlohmann::json::array());
    // The purchase took the whole score, 10 down to 0, so the first pet costs ten eggs.
    EXPECT_EQ(eggs(3), 0);
    // The pet was bought but not riding while the shop was open; it joins the tractor only after
    // PET_PLAY.
    EXPECT_EQ(pets(4)["riding"], nlohmann::json::array({1})) << run.out;
    // The riding group moves with the tractor.
    const auto rigX = [&](std::size_t i) { return pets(i)["rig"][0].get<double>(); };
    // Driving ahead lowers x, so the group must have moved more than 20 further that way: from
    // -100, say, to below -120.
    EXPECT_LT(rigX(5), rigX(4) - 20) << run.out;
    // Index 2 is z. The group has to stay between -39 and -33, so it follows the tractor straight
    // ahead without drifting sideways.
    EXPECT_NEAR(pets(5)["rig"][2].get<double>(), -36, 3) << run.out;
    EXPECT_NE(run.out.find("Pet_1_Unlocked = \"p1u\""), std::string::npos) << run.out;
}

} // namespace
