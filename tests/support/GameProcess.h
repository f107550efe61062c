#pragma once
// Runs another process (the farm-game executable, or this test binary) and
// collects what it prints, for the tests that drive the real executable.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct ProcessRun {
    int status = -1; // the exit status; -1 when the process did not exit normally
    std::string out; // its standard output (and whatever the command redirects there)
};

// Runs `command` through the shell.
ProcessRun RunCommand(const std::string& command);

// Runs farm-game with `args` (shell words, redirections included) and its
// data folder at `dataFolder`.
ProcessRun RunFarmGame(const std::string& dataFolder, const std::string& args);

// Plays `script` (farm-game commands, one a line) with --fast as a new
// player: a fresh data folder named after `name` and this process, removed
// again afterwards with the script file; standard error goes with the output.
ProcessRun PlayAsNewPlayer(const std::string& name, const std::string& script);

// The `state` lines (JSON objects) of a run's output, in order.
std::vector<nlohmann::json> StateLines(const std::string& out);

} // namespace testing_support
