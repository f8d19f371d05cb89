/*
 * Plays a session without a window, draws its last frame off-screen and saves it as one or two PNG
 * files. The run lasts as long as the options say or, with no length given, until the opening fade
 * is over. Both pictures come from a single render, after which the summary is printed.
 */
#include "app/Screenshot.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/RenderStats.h"
#include "platform/render/gl/OffscreenRenderer.h"
#include "platform/render/gl/PngWriter.h"

namespace game {

namespace {

// The player's opening fade (black, then clearing) has run to its end.
bool FadeOver() {
    PlayerVR* p = PlayerVR::instance;
    if (!p) return true;
    // A missing canvas or fade camera counts as finished, so that its absence does not hold up the
    // wait.
    return (!p->fadeCanvas || p->fadeCanvas->alpha <= 0) && (!p->camaraFade || !p->camaraFade->enabled());
}

// Steps past the opening fade (3 s), or for at most kFadeLimitSeconds should it never end.
void StepPastTheFade(GameSession& session) {
    constexpr double kFadeLimitSeconds = 10;
    // At 72 fps this is 720 frames, counted from the main scene's first.
    const auto limit = static_cast<long long>(kFadeLimitSeconds * session.options().fps);
    session.StepFrame();  // the fade starts with the player's first frame
    while (session.frames() < limit && !FadeOver()) session.StepFrame();
}

// Shows the spectator camera for this run whatever the stored choice, without storing it.
void ShowTv() {
    ManagerCalidad* calidad = ManagerCalidad::instance;
    if (!calidad) return;
    calidad->calidadTV = ManagerCalidad::ultraTV;
    calidad->AjustarCalidadTVactual();
}

bool SaveTv(platform::OffscreenRenderer& renderer, const std::string& path, std::string& error) {
    ManagerCalidad* calidad = ManagerCalidad::instance;
    platform::Camera* tv = calidad && calidad->cameraTvOptimizada
                               ? calidad->cameraTvOptimizada->GetComponent<platform::Camera>()
                               : nullptr;
    // Without a target texture the camera has no picture of its own to read back.
    if (!tv || !tv->targetTexture) {
        error = "this scene has no spectator camera";
        return false;
    }
    std::vector<std::uint8_t> rgba;
    if (!renderer.ReadTexture(tv->targetTexture, rgba)) {
        error = "the spectator camera's picture cannot be read back";
        return false;
    }
    return platform::PngWriter::Save(path, tv->targetTexture->width(), tv->targetTexture->height(), rgba.data(),
                                     error);
}

}  // namespace

int Screenshot::Take(const RunOptions& options) {
    // Declared before the session, so it is destroyed after the session and its World.
    platform::OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Create(options.width, options.height, error)) {
        std::cerr << "vrrunner: cannot draw off-screen: " << error << '\n';
        return 1;
    }
    // Setup runs the loading scene to its end only when options.headless is set, and the frame
    // counts below rely on that.
    GameSession session(options);
    if (!session.Setup(error)) {
        std::cerr << "vrrunner: " << error << '\n';
        // Exit code 2 stands for a failed setup; 1 stands for failures to draw or to save.
        return 2;
    }
    const bool tv = !options.screenshotTv.empty();
    if (options.frames || options.seconds) {
        const long long frames = options.FrameCount();
        // The quality manager applies the stored spectator choice at the first frame; the override follows it.
        if (tv && frames > 0) {
            session.StepFrame();
            ShowTv();
        }
        // The frame already stepped for the spectator camera is taken off, so the length stays as
        // asked: for 100 frames, 1 and then 99.
        session.StepFrames(frames - (tv && frames > 0 ? 1 : 0));
    } else {
        StepPastTheFade(session);
        if (tv) {
            ShowTv();
            // One more frame runs with the spectator camera chosen before the picture is drawn.
            session.StepFrame();
        }
    }
    renderer.Render(session.world());
    if (!options.screenshot.empty()) {
        if (!renderer.SavePNG(options.screenshot, error)) {
            std::cerr << "vrrunner: " << error << '\n';
            return 1;
        }
        std::cerr << "vrrunner: wrote " << options.screenshot << " (" << renderer.stats().drawCalls
                  << " draw calls)\n";
    }
    if (tv) {
        // Must follow Render, as it reads back the texture the spectator camera was drawn into.
        if (!SaveTv(renderer, options.screenshotTv, error)) {
            std::cerr << "vrrunner: " << error << '\n';
            return 1;
        }
        std::cerr << "vrrunner: wrote " << options.screenshotTv << '\n';
    }
    // Messages go to standard error, so here standard output gets just the JSON line.
    std::cout << session.SummaryJson() << std::endl;
    return 0;
}

}  // namespace game
