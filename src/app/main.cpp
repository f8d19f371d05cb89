#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessGame.h"

int main(int argc, char** argv) {
    game::RunOptions options;
    int exitCode = 0;
    std::string message;
    if (game::CommandLine::Parse(argc, argv, options, exitCode, message) == game::CommandLine::Result::Exit) {
        (exitCode == 0 ? std::cout : std::cerr) << message << '\n';
        return exitCode;
    }
    if (!options.headless) std::cerr << "vrrunner: the desktop window is not available in this build; running headless\n";
    game::HeadlessGame run(options);
    std::string error;
    if (!run.Setup(error)) {
        std::cerr << "vrrunner: " << error << '\n';
        return 2;
    }
    run.Run(std::cerr);
    std::cout << run.SummaryJson() << std::endl;
    return 0;
}
