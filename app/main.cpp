#include <unistd.h>

#include <iostream>

#include "Runner.h"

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
    return app::Run(*options, std::cin, ::isatty(STDIN_FILENO) != 0, std::cout, std::cerr);
}
