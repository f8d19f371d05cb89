#include "app/Screenshot.h"

#include <iostream>

#include "app/GameSession.h"
#include "platform/render/RenderStats.h"
#include "platform/render/gl/OffscreenRenderer.h"

namespace game {

int Screenshot::Take(const RunOptions& options) {
    platform::OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Create(options.width, options.height, error)) {
        std::cerr << "vrrunner: cannot draw off-screen: " << error << '\n';
        return 1;
    }
    GameSession session(options);
    if (!session.Setup(error)) {
        std::cerr << "vrrunner: " << error << '\n';
        return 2;
    }
    session.StepFrames(options.FrameCount());
    renderer.Render(session.world());
    if (!renderer.SavePNG(options.screenshot, error)) {
        std::cerr << "vrrunner: " << error << '\n';
        return 1;
    }
    std::cerr << "vrrunner: wrote " << options.screenshot << " (" << renderer.stats().drawCalls << " draw calls)\n";
    std::cout << session.SummaryJson() << std::endl;
    return 0;
}

}  // namespace game
