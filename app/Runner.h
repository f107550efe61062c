#pragma once
// Command-line options and the main loop of farm-game.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string scene;     // empty: build index 0
    std::string script;    // empty: commands from standard input
    bool fast = false;     // as fast as possible instead of real time
    long long frames = -1; // stop after this many frames
    std::string assets;    // asset folder (default: the source tree's assets/)
    std::string data;      // data folder (default: $FARM_GAME_DATA or XDG)
    std::uint64_t seed = 0x5eed;
    std::string device;       // device profile file (JSON); empty: the defaults
    std::string remoteConfig; // remote configuration server values (JSON); empty: the
                              // data folder's remote-config.json
    bool help = false;
};

// Parses argv; on a bad option writes a message to `err` and returns nullopt.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err);
const char* HelpText();

// Runs the game; returns the exit status (non-zero after any error).
int Run(const Options& options, std::istream& in, bool inIsTerminal, std::ostream& out,
        std::ostream& err);

} // namespace app
