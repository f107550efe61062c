// The real executable on the real menu scene: the consent form of a first
// launch, then the splash and the remote values mirrored into the settings
// store; the splash at once on the next launch; the device profile's fetch
// failure and the --remote-config option.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using GameRun = testing_support::ProcessRun;

// stdout and stderr (the log) together.
GameRun RunGame(const std::string& script, const std::string& data, const std::string& extra) {
    const std::string scriptFile = data + ".script";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game opens it.
    std::ofstream(scriptFile, std::ios::trunc) << script;
    // The extra text goes into the shell command as it is, so callers put their own quotes around
    // paths. The redirection has to stay last, behind whatever they add.
    GameRun r = testing_support::RunFarmGame(data, "--fast --script '" + scriptFile + "' " + extra +
                                                       " 2>&1");
    std::filesystem::remove(scriptFile);
    return r;
}

bool Has(const GameRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

// The UI block printed after the first frame.
std::string FirstFrameBlock(const GameRun& r) {
    const std::size_t at = r.out.find("--- Garage (frame 1) ---");
    if (at == std::string::npos) {
        return "";
    }
    // The search starts 4 characters in, past the heading's own opening "--- ", or it would find
    // the heading again and return an empty block. Without a later heading the block runs to the
    // end of the output.
    const std::size_t end = r.out.find("--- ", at + 4);
    return r.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

class FarmGameStartup : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the path, which is why the folder is removed before each of them.
        data = ::testing::TempDir() + "farm-game-startup-" + std::to_string(::getpid());
        std::filesystem::remove_all(data);
        server = data + ".remote.json";
        // The server file lies beside the data folder, not in it, so the game sees it only when a
        // run passes --remote-config.
        std::ofstream(server) << R"({"ironsource_enabler": true, "rconf_banner_hide": 70,
            "rconf_walk_speed": 7.5, "rconf_gift_enabler": true, "rconf_gift_epic_chance": 5})";
    }
    void TearDown() override {
        std::filesystem::remove_all(data);
        std::filesystem::remove(server);
        // Only one test writes this profile; removing a file that does not exist is not an error.
        std::filesystem::remove(data + ".device.json");
    }
    std::string data, server;
};

TEST_F(FarmGameStartup, ConsentThenSplashThenTheRemoteValuesAndTheSplashAtOnceNextTime) {
    // The script taps the consent button first, then waits before the reads, since the remote
    // values reach the store only after the gate and the fetch. Each get prints a "key = value"
    // line, which the checks below search for.
    const GameRun first = RunGame("wait 1\ntap ConsentButton\nwait 2\n"
                                  "get GDPR_Accept_new\nget RCONF_BANNER_FLASHER_HIDETIME\n"
                                  "get RCONF_WALK_SPEED\nget RCONF_GIFT_EPIC_CHANCE\n"
                                  "get RCONF_IRONSOURCE_ENABLER_LAST\nwait 5\nquit\n",
                                  data, "--remote-config '" + server + "'");
    EXPECT_EQ(first.status, 0) << first.out;
    const std::size_t form = first.out.find("button ConsentButton \"Consent\"");
    const std::size_t splash = first.out.find("text SplashText: \"Farm Game\"");
    // Both positions must be real before they are compared: npos is the largest value, so a
    // missing splash would otherwise count as coming after the form.
    ASSERT_NE(form, std::string::npos) << first.out;
    ASSERT_NE(splash, std::string::npos) << first.out;
    EXPECT_LT(form, splash) << "the consent form comes first, then the splash";
    EXPECT_TRUE(FirstFrameBlock(first).find("SplashText") == std::string::npos)
        << "no splash before the consent on a first launch";
    EXPECT_TRUE(Has(first, "GDPR_Accept_new = \"gaccnew\"")) << first.out;
    // The quotes are part of the check: this value is stored as text although the server sent the
    // number 70, while the walk speed and the gift chance are stored as numbers.
    EXPECT_TRUE(Has(first, "RCONF_BANNER_FLASHER_HIDETIME = \"70\"")) << first.out;
    EXPECT_TRUE(Has(first, "RCONF_WALK_SPEED = 7.5")) << first.out;
    // The server's rconf_gift_epic_chance of 5 is stored as 95, which is 100 minus 5, so the
    // mirrored value is not a plain copy.
    EXPECT_TRUE(Has(first, "RCONF_GIFT_EPIC_CHANCE = 95")) << first.out;
    EXPECT_TRUE(Has(first, "RCONF_IRONSOURCE_ENABLER_LAST = \"1\"")) << first.out;
    EXPECT_TRUE(Has(first, "Remote data loaded and ready")) << first.out;
    EXPECT_TRUE(Has(first, "GDPRboot: starting ads (remote config)")) << first.out;
    // The menu's ad objects initialise the ad SDK itself.
    EXPECT_TRUE(Has(first, "LevelPlayAds: init success after 1 attempt(s)")) << first.out;

    const std::filesystem::path events = std::filesystem::path(data) / "analytics.jsonl";
    ASSERT_TRUE(std::filesystem::exists(events));
    std::ifstream in(events);
    std::stringstream lines;
    lines << in.rdbuf();
    // The lines are matched as raw text, so the order of the JSON keys and the missing spaces are
    // part of what is checked.
    EXPECT_NE(lines.str().find("{\"userProperty\":\"vehicles_owned\",\"value\":\"3\"}"),
              std::string::npos)
        << lines.str();
    EXPECT_NE(lines.str().find("{\"event\":\"activation_event_nos\",\"params\":{}}"),
              std::string::npos)
        << lines.str();

    // The same data folder is used again, so the consent of the first run is still stored. The
    // launch counter reads 2 because the first run counted as 1.
    const GameRun second = RunGame("wait 0.1\nget TimesLaunched\nquit\n", data, "");
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_NE(FirstFrameBlock(second).find("text SplashText: \"Farm Game\""), std::string::npos)
        << second.out;
    EXPECT_FALSE(Has(second, "ConsentButton")) << second.out;
    EXPECT_TRUE(Has(second, "TimesLaunched = 2")) << second.out;

    // A fetch that fails (the device profile says so) keeps the last values
    // and starts the ads by the fallback, as the last answer allowed.
    const std::string profile = data + ".device.json";
    std::ofstream(profile) << R"({"analytics": {"remoteConfig": {"fetch": "fail"}}})";
    // The intact server file is still passed, so the failure can only come from the device
    // profile. The stored 70 and the saved ironsource_enabler both date from the first run.
    const GameRun third = RunGame("wait 2\nget RCONF_BANNER_FLASHER_HIDETIME\nquit\n", data,
                                  "--device '" + profile + "' --remote-config '" + server + "'");
    EXPECT_EQ(third.status, 0) << third.out;
    EXPECT_TRUE(Has(third, "Fetch failed for unknown reason")) << third.out;
    EXPECT_TRUE(Has(third, "RCONF_BANNER_FLASHER_HIDETIME = \"70\"")) << third.out;
    EXPECT_TRUE(Has(third, "GDPRboot: starting ads (rc_failed, saved ironsource_enabler = true)"))
        << third.out;

    // A broken server file: a warning, the fetch fails, the game goes on.
    std::ofstream(server, std::ios::trunc) << "[1, 2";
    // An unreadable file that exists is a failed fetch and the game still ends with status 0. A
    // file that does not exist stops it with status 2, as the next test shows.
    const GameRun broken =
        RunGame("wait 2\nget RCONF_WALK_SPEED\nquit\n", data, "--remote-config '" + server + "'");
    EXPECT_EQ(broken.status, 0) << broken.out;
    EXPECT_TRUE(Has(broken, "is not a JSON object of key to value; the fetch fails")) << broken.out;
    EXPECT_TRUE(Has(broken, "RCONF_WALK_SPEED = 7.5")) << broken.out;
}

TEST_F(FarmGameStartup, RemoteConfigOptionErrors) {
    const GameRun missing = RunGame("quit\n", data, "--remote-config '" + data + ".nowhere'");
    EXPECT_EQ(missing.status, 2) << missing.out;
    EXPECT_TRUE(Has(missing, "remote configuration")) << missing.out;
    // The option is the last word of the command. The redirection that follows is taken by the
    // shell, so the game sees no value after it.
    const GameRun noValue = RunGame("quit\n", data, "--remote-config");
    EXPECT_EQ(noValue.status, 2) << noValue.out;
    EXPECT_TRUE(Has(noValue, "--remote-config needs a value")) << noValue.out;
}

} // namespace
