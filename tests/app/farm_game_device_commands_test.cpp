// The device commands of the real executable: network reachability, pausing
// the application, moving the wall clock, and the device profile's fields for
// them, each played end to end through the start-up of the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace {

using testing_support::ProcessRun;

// Gives each test its own data folder, script and profile paths, and plays the real executable on
// them. The data folder is cleared before and after a test but not between two plays within it, so
// a second Play continues from what the first one stored.
class FarmGameDeviceCommands : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name keeps the tests of one process apart, and the process id keeps
        // simultaneous runs of the suite apart.
        base_ = ::testing::TempDir() + "farm-game-" + info->name() + "-" + std::to_string(::getpid());
        std::filesystem::remove_all(data());
    }
    // Removing a path that doesn't exist is no error here, so a test that never wrote a profile or
    // script needs no special case.
    void TearDown() override {
        std::filesystem::remove_all(data());
        std::filesystem::remove(base_ + ".device.json");
        std::filesystem::remove(base_ + ".script");
    }
    std::string data() const { return base_ + ".data"; }

    // Plays `script` (stdout and the log together), on a device profile when one is given.
    ProcessRun Play(const std::string& script, const std::string& profile = "") {
        // The stream is a temporary that closes at the end of the statement, so the whole script
        // is on disk before the game opens it. The profile below relies on the same thing.
        std::ofstream(base_ + ".script", std::ios::trunc) << script;
        std::string args = "--fast --script '" + base_ + ".script'";
        if (!profile.empty()) {
            std::ofstream(base_ + ".device.json", std::ios::trunc) << profile;
            args += " --device '" + base_ + ".device.json'";
        }
        return testing_support::RunFarmGame(data(), args + " 2>&1");
    }

    std::string base_;
};

bool Has(const ProcessRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

// "YYYY-MM-DD" of the UTC date `seconds` from now.
std::string UtcDateIn(double seconds) {
    // The cast drops any fraction of a second, which cannot matter to callers that need just the
    // date.
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The text takes 10 characters and a terminating zero, so 16 bytes are enough.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

} // namespace

TEST_F(FarmGameDeviceCommands, TheNetworkComingBackRetriesTheConsentUpdate) {
    // The profile makes the consent update fail for the whole run, so the test looks for the retry
    // in the log and not for its success. The first `state` comes before the network command and
    // the second after it, which shows that the command changed the reachability.
    const ProcessRun r = Play("wait 3\nstate\nnetwork carrier\nwait 1\nstate\n",
                              R"({"reachability": "off",
        "consent": {"infoUpdate": "fail", "errorMessage": "no connection"}})");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "offline -> waiting for the network")) << r.out;
    EXPECT_TRUE(Has(r, "retrying the consent info update (connectivity regained")) << r.out;
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    EXPECT_EQ(states[0]["reachability"], "off");
    EXPECT_EQ(states[1]["reachability"], "carrier");
}

TEST_F(FarmGameDeviceCommands, ResumingTheApplicationRetriesWhatWaitsForIt) {
    // The profile doesn't switch the network off, so the retry has to come from the resume. The
    // first `state` is played while the application is paused: script commands and waits go on
    // during a pause.
    const ProcessRun r = Play("wait 3\npause\nwait 1\nstate\nresume\nwait 0.5\nstate\n",
                              R"({"consent": {"infoUpdate": "fail", "errorMessage": "no service"}})");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "retrying the consent info update (app resumed")) << r.out;
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    EXPECT_EQ(states[0]["paused"], true);
    EXPECT_EQ(states[1]["paused"], false);
}

TEST_F(FarmGameDeviceCommands, TheWallClockMovesByTheProfileAndByCommand) {
    // Ten days ahead: the remote configuration's fetch is stamped then.
    constexpr double kAhead = 10 * 86400;
    // The date is taken before and after the play because the run may cross midnight UTC. The
    // fetch is then stamped with one of the two dates, and either is accepted.
    const std::string before = UtcDateIn(kAhead);
    const ProcessRun r = Play("wait 1\ntap ConsentButton\nwait 6\nstate\nclock -3600.5\nstate\n",
                              R"({"clockOffsetSeconds": 864000})");
    const std::string after = UtcDateIn(kAhead);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "last fetch time " + before) || Has(r, "last fetch time " + after))
        << before << "\n"
        << r.out;
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 2u) << r.out;
    // The command adds to the shift that the profile set and doesn't replace it: 864000 from the
    // profile, then 864000 - 3600.5 = 860399.5.
    EXPECT_DOUBLE_EQ(states[0]["wallClockShift"].get<double>(), kAhead);
    EXPECT_DOUBLE_EQ(states[1]["wallClockShift"].get<double>(), kAhead - 3600.5);
}

TEST_F(FarmGameDeviceCommands, AConsentFormThatEndsWithoutAdsStartsNothingAndAsksAgain) {
    const std::string profile = R"({"consent": {"form": "noAds"}})";
    // Both launches use the same data folder. The form has to finish again on the second one, so
    // an answer without ads must not be remembered as a passed gate.
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        const ProcessRun r = Play("wait 7\nget RCONF_BANNER_FLASHER_HIDETIME\n", profile);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(Has(r, "form finished | source=ump:Required")) << r.out;
        EXPECT_FALSE(Has(r, "SplashText")) << "no splash, no start-up\n" << r.out;
        EXPECT_TRUE(Has(r, "RCONF_BANNER_FLASHER_HIDETIME = absent")) << r.out;
    }
}

TEST_F(FarmGameDeviceCommands, CommandMistakesAreReported) {
    // The order matters: `resume` comes while nothing is paused, the first `pause` is valid, and
    // the second one is refused because of it. The clock values fail in different ways: 60 has no
    // sign, +soon is no number, and +99999999999 is well formed but out of range.
    const ProcessRun r =
        Play("network 5g\nnetwork\nresume\npause\npause\npause now\nclock 60\nclock +soon\n"
             "clock +99999999999\nstate\n");
    // A mistake doesn't end the script, since the closing `state` still prints, but it turns the
    // exit status into 1.
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* message :
         {"network: '5g' is not off, carrier or wifi", "usage: network off|carrier|wifi",
          "resume: the application is not paused", "pause: the application is already paused",
          "usage: pause", "clock: '60' is not +SECONDS", "clock: '+soon' is not",
          "clock: '+99999999999' is not"}) {
        EXPECT_TRUE(Has(r, message)) << message << "\n" << r.out;
    }
    const auto states = testing_support::StateLines(r.out);
    ASSERT_EQ(states.size(), 1u) << r.out;
    // The one valid `pause` took effect, and none of the refused clock commands moved the clock.
    EXPECT_EQ(states[0]["paused"], true);
    EXPECT_EQ(states[0]["wallClockShift"], 0.0);
}

// A profile that says something the game cannot take is no device to play on.
TEST_F(FarmGameDeviceCommands, AProfileWithABrokenFieldStopsTheRun) {
    struct Case {
        const char* profile;
        const char* field;
    };
    // The cases cover a wrong type, a negative size, an unknown word, a number too large for the
    // clock and a fraction where none is accepted. A nested field is reported by its dotted path,
    // as in platformPrefs.A.
    for (const Case& c : {Case{R"({"systemMemoryMB": "lots"})", "systemMemoryMB"},
                          Case{R"({"systemMemoryMB": -1})", "systemMemoryMB"},
                          Case{R"({"reachability": "5g"})", "reachability"},
                          Case{R"({"clockOffsetSeconds": "tomorrow"})", "clockOffsetSeconds"},
                          Case{R"({"clockOffsetSeconds": 1e300})", "clockOffsetSeconds"},
                          Case{R"({"platformPrefs": {"A": 1.5}})", "platformPrefs.A"}}) {
        SCOPED_TRACE(c.profile);
        const ProcessRun r = Play("state\n", c.profile);
        // Status 2 means that the run never began, unlike the 1 of a script that was played with
        // mistakes.
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(Has(r, std::string("farm-game: device profile '") + base_ +
                               ".device.json': field \"" + c.field + "\": expected"))
            << r.out;
        EXPECT_TRUE(testing_support::StateLines(r.out).empty()) << "no frame ran\n" << r.out;
    }
}

TEST_F(FarmGameDeviceCommands, ARemoteConfigurationThatIsAFolderStopsTheRun) {
    // SetUp leaves no data folder behind, so it has to be created before it can stand in as the
    // configuration path.
    std::filesystem::create_directories(data());
    // Play would always add a script, so the game is run directly. Its input is /dev/null, which
    // ends at once and cannot keep the test waiting.
    const ProcessRun r =
        testing_support::RunFarmGame(data(), "--fast --remote-config '" + data() + "' 2>&1 </dev/null");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(Has(r, "farm-game: remote configuration '" + data() + "': is a directory")) << r.out;
}
