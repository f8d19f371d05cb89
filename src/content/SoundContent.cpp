#include "content/SoundContent.h"

#include "content/MusicLibrary.h"
#include "content/SceneBuilder.h"
#include "content/Soundtrack.h"
#include "content/WindLoop.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerSonidos.h"
#include "menu/TraducirEsteTexto.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PendingClip.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "score/Puntos.h"

namespace game {

void SoundContent::Wire(ManagerSonidos& s, PlayerVR& player, platform::AudioSource& music,
                        const std::shared_ptr<MusicLibrary>& library, bool waitForMusic) {
    auto effect = [](SoundEffect e) { return std::shared_ptr<const platform::AudioClip>(Soundtrack::RenderEffect(e)); };
    s.explosionClip = effect(SoundEffect::Explosion);
    s.puntosClip = effect(SoundEffect::Points);
    s.muerteClip = effect(SoundEffect::Death);
    s.disparoDronClip = effect(SoundEffect::DroneShot);
    s.gameOver = effect(SoundEffect::LevelCompleted);
    s.escudoGolpeadoClip = effect(SoundEffect::ShieldHit);
    s.obstaculoGolpeadoClip = effect(SoundEffect::ObstacleHit);

    // One-shot sounds: positioned in the world, on the effects group.
    platform::GameObject& prefab = SceneBuilder::Node("SonidoPuntual", &platform::World::Current().TemplatesRoot());
    auto& oneShot = prefab.AddComponent<platform::AudioSource>();
    oneShot.spatialBlend = 1;
    oneShot.outputGroup = "FX";
    s.audioPrefab = &prefab;

    // The player's own source: its reference field is only filled at the player's first frame.
    if (auto* voice = player.gameObject().GetComponent<platform::AudioSource>())
        voice->clip = Soundtrack::RenderVoice(VoiceLine::GameOver);
    if (auto* wind = player.viento.get()) wind->clip = WindLoop::Render();
    // The score keeper speaks on a source of its own object: the countdown warning, then the cheers.
    if (auto* puntos = platform::World::Current().FindObjectOfType<Puntos>()) {
        puntos->vocesPuntos = {Soundtrack::RenderVoice(VoiceLine::CountdownWarning)};
        for (int i = 0; i < kCheerCount; ++i) puntos->vocesPuntos.push_back(Soundtrack::RenderVoice(Cheer(i)));
        puntos->gameObject().AddComponent<platform::AudioSource>().outputGroup = "Voices";
    }

    s.musicas.assign(Soundtrack::kLevels, nullptr);
    s.pistaDeNivel = [library](int nivel) { return library->Level(nivel); };
    s.prepararPista = [library](int nivel) { library->Prefetch(nivel); };
    if (waitForMusic) {
        s.pistaDeMenu = [library] { return library->MenuLoop(); };
    } else {
        // A window never waits: a run starts from the menu once its track is ready, showing that it is loading.
        s.pistaDeMenu = [library] { return library->MenuLoopIfReady(); };
        s.pistaLista = [library](int nivel) { return library->LevelReady(nivel); };
        auto* menu = platform::World::Current().FindObjectOfType<ControladorMenu>();
        if (platform::Transform* head = player.cabeza.get(); head && menu) {
            auto& loading = SceneBuilder::Text("TextoCargando", head->gameObject(), {0, -0.25f, 1.5f},
                                               "#loadingMusic", 0.05f);
            loading.gameObject().AddComponent<TraducirEsteTexto>();
            menu->textoCargando = &SceneBuilder::Hidden(loading.gameObject());
        }
    }
    // The menu loop plays from the start until the first run.
    music.loop = true;
    music.volume = 0.5f;
    music.playOnAwake = true;
    if (waitForMusic) {
        s.musicaMenu = library->MenuLoop();
        music.clip = s.musicaMenu;
    } else {
        ManagerSonidos* sonidos = &s;
        music.gameObject().AddComponent<platform::PendingClip>().poll = [library, sonidos] {
            auto clip = library->MenuLoopIfReady();
            if (clip && !sonidos->musicaMenu) sonidos->musicaMenu = clip;
            return clip;
        };
    }
}

}  // namespace game
