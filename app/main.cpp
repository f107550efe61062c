#include <unistd.h>

#include <iostream>

#include "Runner.h"
#include "sdk/SdkHost.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = app::ParseOptions(args, std::cerr);
    if (!options) {
        return 2;
    }
    if (options->help) {
        std::cout << app::HelpText();
        return 0;
    }
    // The SDK stand-ins keep their files (the stored consent choice, the
    // analytics log) in the game's data folder; the tests keep them in memory.
    sdk::SdkHost::KeepFilesInDataFolder(true);
    return app::Run(*options, std::cin, ::isatty(STDIN_FILENO) != 0, std::cout, std::cerr);
}
