#include "support/GameProcess.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace testing_support {

ProcessRun RunCommand(const std::string& command) {
    ProcessRun r;
    FILE* f = ::popen(command.c_str(), "r");
    if (f == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    std::size_t n;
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
