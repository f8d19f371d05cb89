#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopGame.h"
#include "app/GameSession.h"
#include "app/Screenshot.h"

int main(int argc, char** argv) {
    game::RunOptions options;
    int exitCode = 0;
    std::string message;
    if (game::CommandLine::Parse(argc, argv, options, exitCode, message) == game::CommandLine::Result::Exit) {
        (exitCode == 0 ? std::cout : std::cerr) << message << '\n';
        return exitCode;
    }
    if (!options.screenshot.empty()) return game::Screenshot::Take(options);
    if (!options.headless) {
        if (game::DesktopGame::DisplayAvailable()) return game::DesktopGame(options).Run();
        std::cerr << "vrrunner: no display found; running headless (use --headless to say so)\n";
        options.headless = true;
    }
    game::GameSession run(options);
    std::string error;
    if (!run.Setup(error)) {
        std::cerr << "vrrunner: " << error << '\n';
        return 2;
    }
    run.Run(std::cerr);
    std::cout << run.SummaryJson() << std::endl;
    return 0;
}
