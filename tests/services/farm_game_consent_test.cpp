// The real executable on the real menu scene: the consent form on a first
// launch, the choice kept for the next one, and the analytics file.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using GameRun = testing_support::ProcessRun;

// stdout and stderr (the log) together.
GameRun RunGame(const std::string& script, const std::string& data, const std::string& extra = "") {
    const std::string scriptFile = data + ".script";
    std::ofstream(scriptFile, std::ios::trunc) << script;
    GameRun r = testing_support::RunFarmGame(data, "--fast --script '" + scriptFile + "' " + extra +
                                                       " 2>&1");
    return r;
}

bool Has(const GameRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

} // namespace

TEST(FarmGameExecutable, FirstLaunchOfTheMenuAsksForConsentAndTheNextOneRemembers) {
    const std::string data =
        ::testing::TempDir() + "farm-game-consent-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);

    const GameRun first =
        RunGame("wait 1\ntap ConsentButton\nwait 0.5\nget LP_CONSENT_STORED\nquit\n", data);
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(Has(first, "button ConsentButton \"Consent\"")) << first.out;
    EXPECT_TRUE(Has(first, "button NoConsentButton \"Do not consent\"")) << first.out;
    EXPECT_TRUE(Has(first, "LevelPlayConsent: form finished | source=ump:Obtained ump=True "
                           "appSwitch=True -> SetGDPRConsent(True)"))
        << first.out;
    EXPECT_TRUE(Has(first, "LP_CONSENT_STORED = 1")) << first.out;

    const GameRun second = RunGame("wait 1\nquit\n", data);
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_FALSE(Has(second, "ConsentButton")) << second.out;
    EXPECT_TRUE(Has(second, "LevelPlayConsent: form finished | source=ump:Obtained")) << second.out;

    // The consent of the first launch passed the game's gate, so the second
    // one starts analytics with the menu and writes the analytics file.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "analytics.jsonl"));
    std::filesystem::remove_all(data);
}

TEST(FarmGameExecutable, AnOfflineDeviceWithAFailingUpdateWaitsForTheNetwork) {
    const std::string data =
        ::testing::TempDir() + "farm-game-consent-profile-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string profile = data + ".device.json";
    std::ofstream(profile) << R"({"reachability": "off",
        "consent": {"infoUpdate": "fail", "errorMessage": "no connection"}})";
    const GameRun r = RunGame("wait 20\nquit\n", data, "--device '" + profile + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(Has(r, "ConsentButton")) << r.out;
    EXPECT_TRUE(Has(r, "LevelPlayConsent: consent info update failed: no connection")) << r.out;
    EXPECT_TRUE(Has(r, "offline -> waiting for the network (no deadline)")) << r.out;
    EXPECT_FALSE(Has(r, "SetGDPRConsent")) << "no decision without the network";
    std::filesystem::remove_all(data);
    std::filesystem::remove(profile);
}

// A consent flow that fails online passes the game's gate without recording
// a choice the player never made; the resolver decides from what the consent
// SDK knows.
TEST(FarmGameExecutable, AFailedConsentFlowPassesTheGateWithoutRecordingAConsent) {
    const std::string data =
        ::testing::TempDir() + "farm-game-consent-fail-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string profile = data + ".device.json";
    std::ofstream(profile) << R"({"consent": {"infoUpdate": "fail", "errorMessage": "broken"}})";
    const GameRun r = RunGame("wait 12\nget GDPR_Accept_new\nget GDPR_PersonalAds\n"
                              "get GDPR_Analytics\nquit\n",
                              data, "--device '" + profile + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "GDPR_Accept_new = \"gaccnew\"")) << r.out;
    EXPECT_TRUE(Has(r, "GDPR_PersonalAds = absent")) << r.out;
    EXPECT_TRUE(Has(r, "GDPR_Analytics = absent")) << r.out;
    EXPECT_TRUE(Has(r, "ConsentGate: the consent flow gave no answer")) << r.out;
    EXPECT_FALSE(Has(r, "SetGDPRConsent(True)")) << r.out;
    std::filesystem::remove_all(data);
    std::filesystem::remove(profile);
}
