#include "app/Screenshot.h"

#include <iostream>

#include "app/GameSession.h"
#include "flow/PlayerVR.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/RenderStats.h"
#include "platform/render/gl/OffscreenRenderer.h"

namespace game {

namespace {

// The player's opening fade (black, then clearing) has run to its end.
bool FadeOver() {
    PlayerVR* p = PlayerVR::instance;
    if (!p) return true;
    return (!p->fadeCanvas || p->fadeCanvas->alpha <= 0) && (!p->camaraFade || !p->camaraFade->enabled());
}

// Steps past the opening fade (3 s), or for at most kFadeLimitSeconds should it never end.
void StepPastTheFade(GameSession& session) {
    constexpr double kFadeLimitSeconds = 10;
    const auto limit = static_cast<long long>(kFadeLimitSeconds * session.options().fps);
    session.StepFrame();  // the fade starts with the player's first frame
    while (session.frames() < limit && !FadeOver()) session.StepFrame();
}

}  // namespace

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
    if (options.frames || options.seconds)
        session.StepFrames(options.FrameCount());
    else
        StepPastTheFade(session);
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
