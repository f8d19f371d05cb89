/*
 * Reads the command line and hands the run to one of the game's modes: a screenshot, the desktop
 * window, the headset without a window, or a plain headless session run right here. The order of
 * the tests decides which mode wins when several options are given. In the plain headless run, 2
 * means the setup failed and 1 that a save was lost.
 */
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopGame.h"
#include "app/GameSession.h"
#include "app/Screenshot.h"
#include "app/XRGame.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "platform/store/Prefs.h"

int main(int argc, char** argv) {
    // This program is the PC build, which shows the leaderboards (the standalone headset build does not).
    game::InstanciadorPlayerSegunPlataforma::plataformaActual = game::InstanciadorPlayerSegunPlataforma::Steam;
    game::RunOptions options;
    int exitCode = 0;
    std::string message;
    if (game::CommandLine::Parse(argc, argv, options, exitCode, message) == game::CommandLine::Result::Exit) {
        (exitCode == 0 ? std::cout : std::cerr) << message << '\n';
        return exitCode;
    }
    // A screenshot request wins over the headless and headset options.
    if (!options.screenshot.empty() || !options.screenshotTv.empty()) return game::Screenshot::Take(options);
    if (!options.headless) {
        std::string why;
        if (game::DesktopGame::DisplayAvailable(why)) return game::DesktopGame(options).Run();
        if (options.xr) {
            std::cerr << "vrrunner: " << why << "; running headless on the headset\n";
            return game::XRGame::RunHeadless(options);
        }
        // The options are adjusted before the GameSession below is built from them, and the
        // returned flag only picks the wording of the message.
        const bool autopilot = options.FallBackToHeadless();
        std::cerr << "vrrunner: " << why << "; running headless"
                  << (autopilot ? ", the autopilot plays one run of the level" : "") << '\n';
    }
    if (options.xr) return game::XRGame::RunHeadless(options);
    game::GameSession run(options);
    std::string error;
    if (!run.Setup(error)) {
        std::cerr << "vrrunner: " << error << '\n';
        return 2;
    }
    run.Run();
    std::cout << run.SummaryJson() << std::endl;
    // A lost save is a failed run even though the run itself completed.
    return platform::Prefs::SaveErrorCount() > 0 ? 1 : 0;
}
