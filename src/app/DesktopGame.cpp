/*
 * Opens an SDL window with an OpenGL context, builds a GameSession on it and steps that session in
 * real time until something asks to quit or a given length is reached. The nested scopes in Run
 * fix the order of teardown: the session with its World, then the headset, then the renderer, and
 * last the context, the window and SDL. Whether a headset session started decides which systems
 * join the World and whether the loop may add a wait of its own.
 */
#include "app/DesktopGame.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/Crosshair.h"
#include "app/DesktopHeadControl.h"
#include "app/DisplayProbe.h"
#include "app/GameSession.h"
#include "app/TvInset.h"
#include "app/WindowRenderSystem.h"
#include "app/XRFrameSystem.h"
#include "app/XRGame.h"
#include "app/XRHeadTracking.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/SDLInputSource.h"
#include "platform/input/XR.h"
#include "platform/input/openxr/OpenXRSession.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/GLRenderer.h"

namespace game {

using platform::Log;

DesktopGame::DesktopGame(RunOptions options) : options_(std::move(options)) {}

// Besides answering, this sets a hint that SDL reads when its video part starts, so it has to be
// called before Run to have an effect. A driver already named in SDL_VIDEODRIVER is left alone.
bool DesktopGame::DisplayAvailable(std::string& why) {
    if (!DisplayProbe::Answers(why)) return false;
    // Only the named displays: SDL would otherwise fall back to its off-screen driver, a window nobody sees.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayProbe::NamedDrivers().c_str());
    return true;
}

// Returns 1 when the display, window, context or renderer fails, 2 when the session cannot be set
// up, and 0 otherwise. Until the renderer's scope begins, each early return undoes by hand what
// was made before it.
int DesktopGame::Run() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "vrrunner: cannot open the display: " << SDL_GetError() << '\n';
        return 1;
    }
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("VR Runner", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                          options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::cerr << "vrrunner: cannot open a window: " << SDL_GetError() << '\n';
        SDL_Quit();
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::cerr << "vrrunner: no OpenGL 3.3 core context: " << SDL_GetError() << '\n';
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    // Relative mode hides the pointer and reports motion without stopping at the screen edge, so
    // the head can keep turning one way.
    SDL_SetRelativeMouseMode(SDL_TRUE);

    int status = 0;
    {
        // Lives in a block that closes before SDL_GL_DeleteContext, so the renderer is destroyed
        // while its context still exists.
        platform::GLRenderer renderer;
        std::string error;
        if (!renderer.Initialize(reinterpret_cast<platform::GLProcLoader>(SDL_GL_GetProcAddress), error)) {
            std::cerr << "vrrunner: " << error << '\n';
            status = 1;
        } else {
            Log::Info("drawing with ", renderer.rendererName());
            // Declared before the session, which it outlives.
            std::unique_ptr<platform::OpenXRSession> xr;
            std::string why;
            // --no-xr and --autopilot rule out a headset before the runtime is tried at all. In
            // every case where `xr` stays null the game goes on in the desktop window, with `why`
            // as the reason for the log.
            if (options_.noXr)
                why = "--no-xr";
            else if (options_.autopilot)
                why = "the autopilot plays on the desktop";
            else
                xr = XRGame::StartOnWindow(why);
            if (xr)
                Log::Info("headset: ", xr->systemName(), " on ", xr->runtimeName(), "; the window mirrors one eye");
            else
                Log::Info("no headset (", why, "): playing on the desktop");
            {
                GameSession session(options_);
                // The session gets a plain pointer, null on the desktop; ownership stays with `xr`
                // in this scope.
                session.AttachXR(xr.get(), why);
                platform::SDLInputSource* sdlInput = nullptr;
                // The callback fills `sdlInput`, which is dereferenced after a successful Setup,
                // so Setup must have run it whenever it returns true.
                bool ok = session.Setup(error, [&](platform::World& world) {
                    sdlInput = &world.AddSystem(std::make_unique<platform::SDLInputSource>(world));
                    world.AddSystem(std::make_unique<platform::AudioOutputSystem>(
                        world, platform::AudioDevice::Open(!options_.mute)));
                    // With a headset the early return leaves out the mouse look, crosshair, inset
                    // and window renderer; XRFrameSystem receives the renderer and the window
                    // instead.
                    if (xr) {
                        world.AddSystem(std::make_unique<XRFrameSystem>(world, *xr, renderer, window));
                        world.AddSystem(std::make_unique<XRHeadTracking>(world));
                        return;
                    }
                    // The autopilot turns the head itself to aim.
                    if (!options_.autopilot) world.AddSystem(std::make_unique<DesktopHeadControl>(world));
                    world.AddSystem(std::make_unique<Crosshair>(world));
                    world.AddSystem(std::make_unique<TvInset>(world, window));
                    world.AddSystem(std::make_unique<WindowRenderSystem>(world, renderer, window));
                });
                if (!ok) {
                    std::cerr << "vrrunner: " << error << '\n';
                    status = 2;
                } else {
                    Loop(session, *sdlInput, xr != nullptr);
                    std::cout << session.SummaryJson() << std::endl;
                }
            }  // the session's World is gone before the headset
            // Ended explicitly so that the headset session is gone before the XR state is reset,
            // with the renderer still alive.
            xr.reset();
            platform::XR::Reset();
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

void DesktopGame::Loop(GameSession& session, platform::SDLInputSource& input, bool paced) {
    using Clock = std::chrono::steady_clock;
    // A window runs in real time: --seconds bounds it by real seconds, --frames by frames drawn.
    const long long frameLimit = options_.frames.value_or(0);
    const double secondsLimit = options_.seconds.value_or(0);
    double elapsed = 0;
    auto last = Clock::now();
    double fpsWindow = 0;
    int fpsFrames = 0;
    while (!input.quitRequested() && !platform::Application::quitRequested()) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // dt is the whole of the frame before this one, drawing and waiting included; the first is left out.
        if (session.frames() >= 2) session.NoteFrameWallTime(dt * 1000);
        session.StepFrameOf(dt);
        elapsed += dt;
        // Both limits are tested after the step, so the last frame is always completed, and before
        // the wait, so the loop does not sleep once it is done.
        if (frameLimit > 0 && session.frames() >= frameLimit) break;
        if (secondsLimit > 0 && elapsed >= secondsLimit) break;
        fpsWindow += dt;
        ++fpsFrames;
        if (fpsWindow >= 5) {
            // Adding 0.5 before the cast rounds to the nearest whole number: 300 frames in 5.01 s
            // are 59.88, shown as 60.
            Log::Info("frame rate: ", static_cast<int>(fpsFrames / fpsWindow + 0.5), " per second");
            fpsWindow = 0;
            fpsFrames = 0;
        }
        int target = platform::QualitySettings::targetFrameRate;
        // The loop waits only when neither a headset nor vertical sync sets the pace. The deadline
        // counts from the start of this frame: at a target of 50 it is 20 ms, so a step of 12 ms
        // sleeps for 8 and one of 25 ms not at all.
        if (!paced && platform::QualitySettings::vSyncCount == 0 && target > 0) {
            auto next = now + std::chrono::duration<double>(1.0 / target);
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace game
