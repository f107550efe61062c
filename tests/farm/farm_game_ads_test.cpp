// The real executable from a new player's first launch, with the market
// interstitials and the trampolines switched on remotely: the Ursus
// collects the ten eggs ahead of it (the egg dialog shows and closes), drives
// into the crop market twice (the second exit shows an interstitial, which
// the ad stand-in draws); and, in another run, a trampoline throws it up and
// the landing shows the air-time score, stored as the first record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace {

testing_support::ProcessRun Play(const std::string& name, const std::string& remote,
                                 const std::string& script) {
    const std::string data = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ofstream(data + "/remote-config.json") << remote;
    const std::string file = data + ".script";
    std::ofstream(file) << script;
    auto run = testing_support::RunFarmGame(data, "--fast --script '" + file + "' 2>&1");
    std::filesystem::remove(file);
    std::filesystem::remove_all(data);
    return run;
}

const char* kToTheFarm = "wait 1\n"
                         "tap ConsentButton\n"
                         "wait 6\n"
                         "tap PlayButton\n"
                         "wait 0.1\n"
                         "tap RaceButton\n"
                         "wait 0.1\n"
                         "tap FarmModeButton\n"
                         "wait 0.5\n";

std::size_t Count(const std::string& out, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(FarmGameAds, TheEggDialogAndTheSecondMarketExitsInterstitial) {
    // With the ads on, a new player unlocks the farm by a video first.
    const std::string script = std::string(kToTheFarm) +
                               "tap WatchVideoFarmButton\n"
                               "wait 6\n"
                               "tap RewardedAdCloseButton\n"
                               "wait 3\n"
                               "tap PLAY_NOW\n" // past the tutorial's intro
                               "press GAS\n"
                               "wait 14\n"
                               "state\n" // the ten eggs collected, at the crop market
                               "tap DialogEgg_Close\n"
                               "wait 10\n"
                               "state\n" // held at the market
                               "release GAS\n"
                               "tap EXIT_MARKET\n"
                               "wait 0.5\n"
                               "press REVERSE\n"
                               "wait 5\n"
                               "release REVERSE\n"
                               "press GAS\n"
                               "wait 10\n"
                               "state\n" // back in the market
                               "release GAS\n"
                               "tap EXIT_MARKET\n"
                               "wait 0.5\n"
                               "state\n"
                               "quit\n";
    const auto run =
        Play("farm-game-ads", R"({"ironsource_enabler": true, "rconf_ads_skup": true})", script);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto s = testing_support::StateLines(run.out);
    ASSERT_EQ(s.size(), 4u) << run.out;
    EXPECT_EQ(s[0]["scene"], "A_MainMap") << run.out;
    EXPECT_EQ(s[0]["farm"]["totals"]["SaveEggScore"], 10) << run.out;
    EXPECT_NE(run.out.find("text DialogEggText: \"COLLECT TEN EGGS AND TRADE THEM FOR PETS!\""),
              std::string::npos)
        << run.out;
    // Held at the market (its yard spans x -310..-290) both times.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_LT(s[i]["vehicle"]["speed"].get<double>(), 0.5) << i << run.out;
        EXPECT_LT(s[i]["vehicle"]["position"][0].get<double>(), -285) << i << run.out;
    }
    EXPECT_EQ(Count(run.out, "ads stand-in: interstitial shown for Farm_Exit_Market"), 1u)
        << "the second exit only" << run.out;
    // The state line printed just before the second exit.
    std::size_t third = 0;
    for (int n = 0; n < 3; ++n) {
        third = run.out.find("\n{", third + 1);
    }
    const std::size_t ad =
        run.out.find("text InterstitialAdText: \"Interstitial ad (Farm_Exit_Market)\"");
    ASSERT_NE(ad, std::string::npos) << run.out;
    EXPECT_GT(ad, third) << "not at the first exit" << run.out;
}

TEST(FarmGameAds, ATrampolineJumpShowsTheAirTimeScore) {
    const std::string script = std::string(kToTheFarm) + "wait 3\n"
                                                         "tap PLAY_NOW\n"
                                                         "press GAS\n"
                                                         "wait 40\n"
                                                         "release GAS\n"
                                                         "get AirTimeScore\n"
                                                         "quit\n";
    const auto run = Play("farm-game-airtime", R"({"rconf_trampolines": true})", script);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("text AirTime: "), std::string::npos) << "the running time" << run.out;
    const std::string scoreLine = "text AirTimeScoreText: \"";
    const std::size_t box = run.out.find(scoreLine);
    ASSERT_NE(box, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("text NewRecord: \"NEW RECORD!\""), std::string::npos) << run.out;
    const std::size_t shown = box + scoreLine.size();
    const double seconds = std::stod(run.out.substr(shown, run.out.find(' ', shown) - shown));
    EXPECT_GT(seconds, 2) << "thrown up about 30 m" << run.out;
    EXPECT_LT(seconds, 15) << run.out;
    EXPECT_EQ(run.out.find("AirTimeScore = absent"), std::string::npos) << run.out;
}

} // namespace
