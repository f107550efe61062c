// The real executable plays the same script twice, each time as a new
// player with the same seed: every mode gives the same `state` lines bit for
// bit, so a run can be replayed exactly. A difference names the first line
// that differs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {


struct Replay {
    // Used in the data folder's path and as the test's name suffix, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    // A kind that RemoteConfig turns into the JSON text, not the text itself.
    const char* remoteConfig; // written to the data folder; "" for none
    std::string script;
};

// Puts a new player's start before `rest` and `quit` after it. `rest` must end with a line break,
// or `quit` would join its last command. The `state` in the prefix already gives one of the three
// state lines that the test requires.
std::string FromFirstLaunch(const std::string& rest) {
    return "wait 1\n"
           "tap ConsentButton\n"
           "wait 6\n"
           "state\n"
           "tap PlayButton\n"
           "wait 0.1\n" +
           rest + "quit\n";
}

// A file that cannot be opened reads as empty text, with no error at this point.
std::string PlayFile(const std::string& file) {
    std::ifstream in(testing_support::AssetDir().parent_path() / "tests/plays" / file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Replay> Replays() {
    // The Race and Demolition scripts are used just as their files have them, without the prefix
    // and the `quit` that FromFirstLaunch adds.
    return {
        {"Menu", "",
         FromFirstLaunch("state\n"
                         "tap right\n"
                         "wait 0.2\n"
                         "tap right\n"
                         "wait 0.2\n"
                         "state\n"
                         "tap left\n"
                         "wait 0.2\n"
                         "tap RaceButton\n"
                         "wait 0.2\n"
                         "state\n"
                         "back\n"
                         "wait 0.5\n"
                         "state\n")},
        {"Race", "road", PlayFile("race-revive.txt")},
        {"Demolition", "road", PlayFile("demolition-second-chance.txt")},
        {"Farm", "",
         FromFirstLaunch("tap right\n"
                         "wait 0.1\n"
                         "tap RaceButton\n"
                         "wait 0.1\n"
                         "tap FarmModeButton\n"
                         "wait 2\n"
                         "tap PLAY_NOW\n" // past the tutorial's intro
                         "state\n"
                         "tap HEADER_DOWN\n"
                         "press GAS\n"
                         "wait 8\n"
                         "state\n"
                         "key down Left\n"
                         "wait 2\n"
                         "key up Left\n"
                         "wait 6\n"
                         "state\n"
                         "release GAS\n"
                         "wait 3\n"
                         "state\n")},
        {"Walk", "walk",
         FromFirstLaunch("tap RaceButton\n"
                         "wait 0.1\n"
                         "tap FarmModeButton\n"
                         "wait 2\n"
                         "tap PLAY_NOW\n" // past the tutorial's intro
                         "press GAS\n"
                         "wait 1\n"
                         "release GAS\n"
                         "wait 4\n"
                         "state\n"
                         "tap ExitCarButton\n"
                         "wait 2\n"
                         "state\n"
                         "stick MoveStick 0.5 1\n"
                         "wait 1.5\n"
                         "state\n"
                         "tap JumpButton\n"
                         "wait 1\n"
                         "stick MoveStick 0 0\n"
                         "wait 1\n"
                         "state\n")},
    };
}

std::string RemoteConfig(const std::string& kind) {
    if (kind == "road") {
        return PlayFile("road-remote.json");
    }
    if (kind == "walk") {
        return R"({"rconf_walk_enabled": true})";
    }
    // An unknown kind ends here too and gives no configuration, the same as "".
    return "";
}

// One play as a new player.
testing_support::ProcessRun Play(const Replay& r, int round) {
    // The round is part of the path, so the second play cannot find anything that the first one
    // stored.
    const std::string data = ::testing::TempDir() + "farm-game-replay-" + r.name + "-" +
                             std::to_string(round) + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    // The folder must exist before the configuration is written, because opening an output stream
    // doesn't create folders.
    std::filesystem::create_directories(data);
    if (const std::string rc = RemoteConfig(r.remoteConfig); !rc.empty()) {
        std::ofstream(data + "/remote-config.json") << rc;
    }
    // The script lies beside the data folder, not in it, so it has to be removed separately.
    const std::string script = data + ".script";
    std::ofstream(script) << r.script;
    testing_support::ProcessRun run =
        testing_support::RunFarmGame(data, "--fast --script '" + script + "' 2>/dev/null");
    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
    return run;
}

// Picks the lines that begin with `{"` and keeps them as raw text. They are not parsed, so a
// number that differs in its last printed digit counts as a difference.
std::vector<std::string> StateText(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        // A last line without a line break still counts. In `ok\n{"a":1}` the second search starts
        // at 3 and finds nothing, so `end` becomes the size, 10, and the next start of 11 ends the
        // loop.
        if (end == std::string::npos) {
            end = out.size();
        }
        const std::string line = out.substr(at, end - at);
        if (line.rfind("{\"", 0) == 0) {
            lines.push_back(line);
        }
        at = end + 1;
    }
    return lines;
}

std::uint64_t Fnv1a(const std::vector<std::string>& lines) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const std::string& l : lines) {
        // The added line break marks where a line ends: without it "ab", "c" and "a", "bc" would
        // give the same hash.
        for (const char c : l + "\n") {
            // FNV-1a mixes the byte in first and multiplies afterwards, wrapping modulo 2^64. The
            // cast keeps bytes from 0x80 up from being sign-extended where char is signed.
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        }
    }
    return h;
}

class FarmGameReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(FarmGameReplay, TheSameScriptAndSeedGiveTheSameStateLines) {
    const Replay& r = GetParam();
    const testing_support::ProcessRun first = Play(r, 1);
    const testing_support::ProcessRun second = Play(r, 2);
    // Both plays must have succeeded before they are compared, or two runs that failed alike would
    // pass as a match.
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_EQ(second.status, 0) << second.out;
    const std::vector<std::string> a = StateText(first.out);
    const std::vector<std::string> b = StateText(second.out);
    // Two empty outputs would be equal as well, so a minimum number of lines is required first.
    ASSERT_GE(a.size(), 3u) << first.out;
    if (Fnv1a(a) != Fnv1a(b)) {
        // The sizes are checked first so that b[i] stays in range. The loop then stops at the
        // first differing line and prints both versions, which the hashes alone could not show.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i], b[i]) << "state line " << i;
        }
    }
    EXPECT_EQ(Fnv1a(a), Fnv1a(b));
}

// Replays() is called while the tests are registered, so the play files are read before a test
// body runs.
INSTANTIATE_TEST_SUITE_P(EveryMode, FarmGameReplay, ::testing::ValuesIn(Replays()),
                         [](const ::testing::TestParamInfo<Replay>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
