/*
 * Runs one game from launch options to a JSON summary. Setup opens the files and the store, fills
 * the World with systems and loads the loading scene; each step then advances that World. Until
 * the main scene is active, steps go down a separate path that counts and records nothing. Its
 * arrival fixes the zero point of the script clock, applies the launch's choices and starts the
 * events log. From then on each step updates the frame count and the worst frame time, and may add
 * a trace line.
 */
#include "app/GameSession.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/ScriptedAim.h"
#include "content/LoadingScene.h"
#include "content/MainScene.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "menu/LanguageManager.h"
#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandLevel.h"
#include "platform/audio/UserMusicFolder.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/XR.h"
#include "platform/input/openxr/OpenXRSession.h"
#include "platform/store/Prefs.h"
#include "platform/store/SceneManager.h"
#include "score/ControladorPlayerPrefs.h"
#include "score/LogrosRecordsLocal.h"
#include "score/LogrosRecordsServidor.h"
#include "track/ManagerTramos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"

namespace game {

using platform::ScriptedInput;

GameSession::GameSession(RunOptions options) : options_(std::move(options)) {}

// The headset's callbacks capture this session, so they are cleared before any member is
// destroyed.
GameSession::~GameSession() {
    // The headset outlives the session: it must not call into it afterwards.
    if (xr_) {
        xr_->onState = nullptr;
        xr_->onHaptic = nullptr;
    }
}

const char* GameSession::StateName(int estado) {
    switch (estado) {
        case PlayerVR::enMenu: return "enMenu";
        case PlayerVR::jugando: return "jugando";
        case PlayerVR::muerto: return "muerto";
        case PlayerVR::finDeNivel: return "finDeNivel";
        case PlayerVR::pausa: return "pausa";
        default: return "unknown";
    }
}

// Everything that can fail on bad input comes before the World is created, so after such a failure
// there is no World and world() must not be called. A headless run can also fail at the end, in
// FinishLoading, with the World already built.
bool GameSession::Setup(std::string& error, const std::function<void(platform::World&)>& addSystems) {
    ScriptedInput script;
    if (!options_.inputFile.empty()) {
        auto loaded = ScriptedInput::LoadFile(options_.inputFile, error);
        if (!loaded) return false;
        script = std::move(*loaded);
    }
    if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile, error)) {
        // Open has put the bare cause in `error`; it is wrapped here with the path, so the
        // right-hand side must read it before the assignment.
        error = "cannot write trace file '" + options_.traceFile + "': " + error;
        return false;
    }
    if (!options_.eventsFile.empty() && !eventsLog_.Open(options_.eventsFile, error)) {
        error = "cannot write events file '" + options_.eventsFile + "': " + error;
        return false;
    }
    // These events are added to those of the input file rather than replacing them.
    if (options_.start) {
        script.Add(0, ScriptedInput::Kind::Key, "Return", 1);
        // The release falls midway between two frames so that rounding in the summed times cannot
        // shift it to another one. At 72 fps it is due at 0.0208 s, between the frames at 0.0139 s
        // and 0.0278 s.
        script.Add(1.5 / options_.fps, ScriptedInput::Kind::Key, "Return", 0);
    }

    world_ = std::make_unique<platform::World>();
    platform::Application::Reset();
    // Seeded before any system or scene is added, so that what they draw while being built already
    // follows the seed.
    platform::Random::InitState(options_.seed);
    platform::Prefs::Open(options_.prefsPath.empty() ? platform::Prefs::DefaultPath()
                                                      : std::filesystem::path(options_.prefsPath));
    ControladorPlayerPrefs::ValidarValoresGuardados();
    // The language is chosen again from this session's store and the device.
    LanguageManager::Reiniciar();
    // Without a headset the keyboard, mouse or gamepad stand in for the right-hand controller.
    if (!platform::XR::enabled()) platform::XR::SetRemoteConnected(platform::XRNode::RightHand, true);
    world_->AddSystem(std::make_unique<platform::ScriptedInputSource>(std::move(script)));
    world_->AddSystem(std::make_unique<ScriptedAim>());
    if (options_.autopilot) world_->AddSystem(std::make_unique<Autopilot>());
    if (addSystems) addSystems(*world_);
    CreateRecordsService();
    MainScene::Settings scene;
    scene.musicFolder = options_.musicDir.empty() ? platform::UserMusicFolder::Default()
                                                  : std::filesystem::path(options_.musicDir);
    scene.silentMusic = options_.silentMusic;
    scene.waitForMusic = options_.headless;
    // Both scenes are registered before the first load, because the loading scene moves on to the
    // main scene during a later step.
    MainScene::Register(scene);
    LoadingScene::Register();
    // Nothing of the script applies while the loading scene runs: its times count from the main scene.
    if (auto* source = world_->Get<platform::ScriptedInputSource>())
        source->SetOrigin(std::numeric_limits<double>::infinity());
    platform::SceneManager::LoadScene(LoadingScene::kName);
    // Headless, the loading scene runs to its end here, so frame counts, traces and scripts start with the main
    // scene; a window draws it frame by frame instead.
    return !options_.headless || FinishLoading(error);
}

// Steps until StepLoadingFrame sees the main scene, or until the limit: at 72 fps, 62 s make 4464
// steps. If the main scene is already up, no step is taken and the result is true.
bool GameSession::FinishLoading(std::string& error) {
    const double frame = 1.0 / options_.fps;
    // Rounded up so that a fractional frame rate does not cut the limit short.
    const auto limit = static_cast<long long>(std::ceil(kLoadingSecondsLimit * options_.fps));
    for (long long i = 0; i < limit && !mainSceneReady_; ++i) StepLoadingFrame(frame);
    if (!mainSceneReady_) error = "the loading scene did not reach the main scene";
    return mainSceneReady_;
}

void GameSession::StepLoadingFrame(double realSeconds) {
    // The loading scene's frames are not the game's: no count, no trace, no events.
    world_->Step(realSeconds);
    // Checked after the step, so the frame that brings in the main scene still counts as a loading
    // frame and the next one becomes frame 1.
    if (platform::SceneManager::activeScene() == MainScene::kName) OnMainSceneReady();
}

// Runs once per session, since both callers of StepLoadingFrame stop using it when mainSceneReady_
// is set. It needs the main scene's objects to exist, because the launch's choices are written
// straight into their instances.
void GameSession::OnMainSceneReady() {
    mainSceneReady_ = true;
    loadingFrames_ = platform::Time::frameCount();
    // The input source gets the same zero as scriptTime(). If the main scene comes up at 4.5 s on
    // the engine's clock, a script event at 2 s is due at 6.5 s.
    timeOrigin_ = platform::Time::unscaledTimeAsDouble();
    if (auto* source = world_->Get<platform::ScriptedInputSource>()) source->SetOrigin(timeOrigin_);
    // A chosen level is this launch's selection only, and may start even when locked.
    if (options_.level > 0 && PlayerVR::instance) PlayerVR::instance->nivelDeArranque = options_.level;
    if (options_.level > 0 && ControladorMenu::instance) ControladorMenu::instance->modoDios = true;
    // Here 0 is a real choice and -1 means unset, unlike the level, where 0 means unset.
    if (options_.quality >= 0 && ManagerCalidad::instance) ManagerCalidad::instance->calidadDeArranque = options_.quality;
    events_.Attach(eventsLog_, loadingFrames_, timeOrigin_);
    // Written only after Attach has given events_ its log, in the order the states were reached.
    // The "loading" mark tells them from states reached during play.
    for (const std::string& state : xrStatesBeforeLog_) events_.Write("xrState", {{"state", state}, {"loading", true}});
    xrStatesBeforeLog_.clear();
}

// Call before Setup, so that the states reached while loading are caught. The session is borrowed,
// not owned. With null, only the reason is kept, for XrJson.
void GameSession::AttachXR(platform::OpenXRSession* session, std::string why) {
    xr_ = session;
    xrWhy_ = std::move(why);
    if (!xr_) return;
    using platform::OpenXRSession;
    xr_->onState = [this](OpenXRSession::State state) {
        const char* name = OpenXRSession::StateName(state);
        // The events log is attached only when the main scene arrives, so earlier states wait in a
        // list that OnMainSceneReady writes out.
        if (mainSceneReady_)
            events_.Write("xrState", {{"state", name}});
        else
            xrStatesBeforeLog_.emplace_back(name);
    };
    xr_->onHaptic = [this](platform::XRNode hand, float amplitude, float seconds) {
        // Counted here for the summary, apart from the log entry below.
        ++haptics_;
        events_.Write("haptic", {{"hand", hand == platform::XRNode::LeftHand ? "left" : "right"},
                                 {"amplitude", amplitude},
                                 {"seconds", seconds}});
    };
}

// The haptics figure is this session's own count; the other details of an active headset are read
// from it at the time of the call.
nlohmann::json GameSession::XrJson() const {
    if (!xr_) return {{"active", false}, {"reason", xrWhy_}};
    return {{"active", true},
            {"runtime", xr_->runtimeName()},
            {"system", xr_->systemName()},
            {"state", platform::OpenXRSession::StateName(xr_->state())},
            {"framesSubmitted", xr_->framesSubmitted()},
            {"space", xr_->referenceSpaceName()},
            {"depth", xr_->submitsDepth()},
            {"rightProfile", xr_->boundProfile(platform::XRNode::RightHand)},
            {"leftProfile", xr_->boundProfile(platform::XRNode::LeftHand)},
            {"haptics", haptics_},
            {"validationMessages", xr_->validationMessages()}};
}

// The launch option wins over the stored setting, and local records are the last resort. With no
// option and "off" stored, no service is created.
void GameSession::CreateRecordsService() {
    std::string service = options_.records;
    if (service.empty() && platform::Prefs::HasKey(ServicioDeRecords::kClaveServidor)) {
        const std::string stored = platform::Prefs::GetString(ServicioDeRecords::kClaveServidor);
        std::string problem;
        // The stored text passes the same check as the command line's. A bad one leaves `service`
        // empty, which selects local records further down instead of stopping the launch.
        if (auto chosen = RunOptions::RecordsService(stored, problem))
            service = *chosen;
        else
            platform::Log::Warning("records: the stored \"", ServicioDeRecords::kClaveServidor, "\" ",
                                   problem, "; the local records are used");
    }
    if (service == "off") return;
    // Lives across scene loads, and exists before the main scene so that its first requests find it.
    platform::GameObject& holder = world_->CreateGameObject("LogrosRecords");
    holder.keepAcrossScenes = true;
    // The service's settings are all assigned before EndBuild, so the component is complete when
    // the build closes. A new setting belongs inside this pair too.
    world_->BeginBuild();
    ServicioDeRecords* records = nullptr;
    if (service.empty() || service == "local") {
        records = &holder.AddComponent<LogrosRecordsLocal>();
    } else {
        auto& server = holder.AddComponent<LogrosRecordsServidor>();
        // Empty, "local" and "off" have been dealt with by now, so what remains is a server URL.
        server.servidor = service;
        records = &server;
    }
    records->carpetaDeDatos = options_.dataDir;
    records->nombreDeEstaSesion = options_.recordsName;
    // A headless run is the same every time: each answer arrives in the frame after its request.
    records->entrega = options_.headless ? ServicioDeRecords::Entrega::nextFrame : ServicioDeRecords::Entrega::whenReady;
    world_->EndBuild();
}

// Needs a Setup that got as far as adding the input source. The reference points into that source,
// so it must not be kept beyond the World's life.
platform::ScriptedInput& GameSession::script() {
    return world_->Get<platform::ScriptedInputSource>()->script();
}

// Until the main scene is up timeOrigin_ is 0, so this reads the engine's own clock.
double GameSession::scriptTime() const { return platform::Time::unscaledTimeAsDouble() - timeOrigin_; }

void GameSession::StepFrame() { StepFrameOf(1.0 / options_.fps); }

// While loading, a call advances the loading scene and leaves frames_ alone. In a session that is
// not headless, StepFrames(10) may therefore add fewer than 10 to frames().
void GameSession::StepFrameOf(double realSeconds) {
    if (!mainSceneReady_) {
        StepLoadingFrame(realSeconds);
        return;
    }
    // Read before the step so that the trace check below can tell whether this frame crossed a
    // whole second.
    const double realBefore = scriptTime();
    const auto started = std::chrono::steady_clock::now();
    world_->Step(realSeconds);
    const auto wall = std::chrono::steady_clock::now() - started;
    ++frames_;
    // The first frame starts every component and is no measure of play.
    if (frames_ > 1) NoteFrameWallTime(std::chrono::duration<double, std::milli>(wall).count());
    events_.EndFrame();
    // Whole seconds of real time; the margin absorbs the rounding of summed frame times.
    constexpr double kMargin = 1e-9;
    // At 72 fps the 72nd frame may sum to a hair under 1 s; with the margin its floor is 1,
    // against 0 before the step, so the line is written on that frame. A frame longer than a
    // second still writes a single line.
    if (trace_.isOpen() && std::floor(scriptTime() + kMargin) >
                               std::floor(realBefore + kMargin))
        trace_.Write(TraceJson());
}

// Keeps the larger value, so a front end's measure of the whole frame and the step time taken in
// StepFrameOf can both be fed in.
void GameSession::NoteFrameWallTime(double ms) { worstFrameMs_ = std::max(worstFrameMs_, ms); }

// Quitting is checked before each step, so a request made during a frame lets that frame finish.
// Zero or a negative count does nothing.
void GameSession::StepFrames(long long n) {
    // The menu's quit button ends the session at the end of its frame.
    for (long long i = 0; i < n && !platform::Application::quitRequested(); ++i) StepFrame();
}

void GameSession::StepSeconds(double realSeconds) {
    // Rounds to the nearest frame, so a product just below a whole number does not lose one: 0.5 s
    // at 72 fps is 36 frames.
    StepFrames(static_cast<long long>(std::llround(realSeconds * options_.fps)));
}

void GameSession::Run() { StepFrames(options_.FrameCount()); }

namespace {
// The part shared by the summary and the trace. Without a player the state is "none", the level 0,
// and position, speed, countdown and recycled are left out; without a sound manager the music
// fields are missing. Readers must allow for absent keys.
nlohmann::json StateJson(long long frames) {
    nlohmann::json j;
    j["frames"] = frames;
    PlayerVR* p = PlayerVR::instance;
    j["state"] = p ? GameSession::StateName(p->estadoActual) : "none";
    j["level"] = p ? p->nivelActual : 0;
    if (p) {
        auto pos = p->transform().position();
        j["position"] = {pos.x, pos.y, pos.z};
        j["speed"] = glm::length(p->velocidadJugador);
        j["countdown"] = p->segundosParaCheckPoint;
        ManagerTramos* ring = p->managerTramos;
        j["recycled"] = ring ? ring->pasosDeReciclaje : 0;
    }
    j["timeScale"] = platform::Time::timeScale();
    if (ManagerSonidos* s = ManagerSonidos::instance) {
        platform::AudioSource* music = s->audioSourceMusica.get();
        j["musicTime"] = music ? music->time() : 0.0f;
        j["musicLength"] = s->tiempoQueDuraLaMusica;
    }
    nlohmann::json bands = nlohmann::json::array();
    // A missing band is written as 0 rather than skipped, so each entry keeps its index. Without
    // the instance the array is empty.
    if (ValoresDeMusicaParaObjetos* v = ValoresDeMusicaParaObjetos::instance)
        for (const auto& band : v->levelsBarras) bands.push_back(band ? band->level() : 0.0f);
    j["bands"] = bands;
    return j;
}

// Modules switched on since the game started, by kind name.
nlohmann::json ModulesJson() {
    nlohmann::json modules = nlohmann::json::object();
    PlayerVR* p = PlayerVR::instance;
    ManagerTramos* ring = p ? p->managerTramos.get() : nullptr;
    if (!ring) return modules;
    for (const auto& tramo : ring->tramos) {
        if (!tramo) continue;
        // Adds each section's count to the total under the kind's name: 3 in one section and 2 in
        // another give 5. Kinds with a count of zero do not appear.
        for (int k = 0; k < Obstaculo::kNumeroDeTipos; ++k)
            if (int n = tramo->modulosColocadosPorTipo[static_cast<std::size_t>(k)]; n > 0) {
                const std::string name(Obstaculo::NombreTipo(k));
                modules[name] = modules.value(name, 0) + n;
            }
    }
    return modules;
}
}  // namespace

// Builds on StateJson, then adds the event counters and the score of one chosen run. It changes
// nothing, so it can be called in the middle of a run.
std::string GameSession::SummaryJson() const {
    nlohmann::json j = StateJson(frames_);
    j["modules"] = ModulesJson();
    j["deaths"] = events_.deaths();
    j["deathsBy"] = events_.deathsBy();
    j["completions"] = events_.completions();
    j["shots"] = events_.shots();
    j["overheats"] = events_.overheats();
    j["hits"] = events_.hits();
    j["kills"] = events_.kills();
    j["arrows"] = events_.arrows();
    j["doors"] = events_.doors();
    j["switches"] = events_.switches();
    j["traps"] = events_.traps();
    // The run in play, or else the last one that ended (its counters are cleared once it is over).
    const PlayerVR* p = PlayerVR::instance;
    const bool running = p && (p->estadoActual == PlayerVR::jugando || p->estadoActual == PlayerVR::pausa);
    // A lastRun level of 0 is taken to mean that no run has ended, so the current counters are
    // used even in the menu. Once a run of level 3 has ended, that run is reported until another
    // is in play.
    const SessionEvents::Run run = running || events_.lastRun().level == 0 ? SessionEvents::CurrentRun() : events_.lastRun();
    j["score"] = run.score;
    j["dronesDestruidos"] = run.dronesDestruidos;
    j["targetsDestridos"] = run.targetsDestridos;
    j["esferaBonusObtenidas"] = run.esferaBonusObtenidas;
    j["arcosBonusObtenidos"] = run.arcosBonusObtenidos;
    j["tramosCompletados"] = run.tramosCompletados;
    j["percentage"] = run.percentage;
    j["best"] = run.best;
    j["bestPercentage"] = run.bestPercentage;
    j["worstFrameMs"] = worstFrameMs_;
    j["records"] = events_.RecordsJson();
    j["loadingFrames"] = loadingFrames_;
    j["xr"] = XrJson();
    j["saveErrors"] = platform::Prefs::SaveErrorCount();
    // On the engine's clock, loading included, while the trace's "t" starts at the main scene. If
    // that came up at 4 s, a reading of 64 here matches a "t" of 60.
    j["realSeconds"] = platform::Time::unscaledTimeAsDouble();
    j["gameSeconds"] = platform::Time::timeAsDouble();
    return j.dump();
}

std::string GameSession::TraceJson() const {
    nlohmann::json j = StateJson(frames_);
    j["t"] = scriptTime();
    j["worstFrameMs"] = worstFrameMs_;
    return j.dump();
}

}  // namespace game
