/*
 * Each launch ends in one popen call: a new-player run writes its script and builds the arguments,
 * the farm-game run puts the data folder in front as an environment variable, and the shell runs
 * the result. The caller blocks until the output has ended and the process has exited. State lines
 * are picked out of the returned text afterwards.
 */
#include "support/GameProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

ProcessRun RunCommand(const std::string& command) {
    ProcessRun r;
    FILE* f = ::popen(command.c_str(), "r");
    if (f == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    std::size_t n;
    // Draining to the end comes before pclose, since closing early would make a child that is
    // still writing fail.
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int rc = ::pclose(f);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

ProcessRun RunFarmGame(const std::string& dataFolder, const std::string& args) {
    std::string cmd = "FARM_GAME_DATA='";
    cmd += dataFolder;
    cmd += "' '" FARM_GAME_BINARY "' ";
    cmd += args;
    return RunCommand(cmd);
}

ProcessRun PlayAsNewPlayer(const std::string& name, const std::string& script) {
    const std::string data = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string file = data + ".script";
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the game opens it.
    std::ofstream(file) << script;
    ProcessRun run = RunFarmGame(data, "--fast --script '" + file + "' 2>&1");
    std::filesystem::remove(file);
    std::filesystem::remove_all(data);
    return run;
}

std::vector<nlohmann::json> StateLines(const std::string& out) {
    std::vector<nlohmann::json> states;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '{') {
            states.push_back(nlohmann::json::parse(line));
        }
    }
    return states;
}

} // namespace testing_support
