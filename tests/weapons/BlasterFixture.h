#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/BlasterModel.h"
#include "content/CapasDelJuego.h"
#include "content/SceneMaterials.h"
#include "enemies/Enemigo.h"
#include "flow/AccionesJugador.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Prefs.h"
#include "score/Puntos.h"
#include "weapons/ControladorBalaJugador.h"
#include "weapons/CrossbowShoot.h"
#include "weapons/PoolBalasExplosiones.h"

namespace game::testing {

// An enemy that counts its explosions; with a shield the hit does not kill it. Like the drone, it drops its tag when
// it dies.
class EnemigoDePrueba final : public platform::ComponentOf<EnemigoDePrueba, Enemigo> {
public:
    int explosiones = 0;
    platform::Vector3 direccion{0, 0, 0};
    bool conEscudo = false;
    void Explotar(const platform::Vector3& d) override {
        ++explosiones;
        direccion = d;
        if (conEscudo) return;
        muerto = true;
        gameObject().tag = "Untagged";
    }
    void Restaurar() override { muerto = false; }
};

// A small world around the game's own right-hand blaster, at the origin and aiming along +z: the player, input and
// score singletons, a sound manager with a clip of its own per kind, and the shared bullet store. It records every
// shot, overheat and applied hit. Adjust the blaster, then call Listo(), which runs the first frame.
class BlasterFixture {
public:
    struct Disparo {
        float tiempo;       // game time
        float temperatura;  // heat just before the shot
    };
    struct Impacto {
        std::string etiqueta;
        Enemigo* destruido;
        float tiempo;
    };

    explicit BlasterFixture(double frame = 1.0 / 72) : frame_(frame) {
        platform::Prefs::UseMemoryOnly();
        CapasDelJuego::Configurar();
        player = &world.CreateGameObject("Player").AddComponent<PlayerVR>();
        platform::GameObject& managers = world.CreateGameObject("Managers");
        acciones = &managers.AddComponent<AccionesJugador>();
        puntos = &managers.AddComponent<Puntos>();
        sonidos = &managers.AddComponent<ManagerSonidos>();
        for (auto* clip : {&sonidos->explosionClip, &sonidos->puntosClip, &sonidos->muerteClip,
                           &sonidos->disparoDronClip, &sonidos->gameOver, &sonidos->escudoGolpeadoClip,
                           &sonidos->obstaculoGolpeadoClip})
            *clip = Clip();
        platform::GameObject& sonido = world.CreateGameObject("SonidoPuntual", &world.TemplatesRoot());
        sonido.AddComponent<platform::AudioSource>();
        sonidos->audioPrefab = &sonido;

        almacen = &world.CreateGameObject("AlmacenBalas");
        almacen->transform().setPosition({0, -8, 0});
        plantillas = &BlasterModel::Plantillas(*almacen);
        materiales = SceneMaterials::Create();
        platform::GameObject& funda = world.CreateGameObject("ArmaDerecha");
        platform::GameObject& blaster = BlasterModel::Build(funda, materiales, *plantillas, almacen->transform(), true);
        arma = blaster.GetComponent<CrossbowShoot>();
        arma->eventoDisparo.Subscribe(
            [this](bool) { disparos.push_back({platform::Time::time(), arma->temperaturaActual}); });
        arma->eventoRecalentado.Subscribe([this](bool) { recalentados.push_back(platform::Time::time()); });
        arma->eventoImpacto.Subscribe([this](std::string_view etiqueta, Enemigo* destruido) {
            impactos.push_back({std::string(etiqueta), destruido, platform::Time::time()});
        });
    }

    void Listo() {
        Frames(1);
        player->sinVR = false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(frame_);
    }
    void Segundos(double s) { Frames(static_cast<int>(s / frame_ + 0.5)); }
    // Steps until `done` holds, at most `s` seconds; returns whether it did.
    template <class F> bool Hasta(F done, double s = 5) {
        for (int i = 0, n = static_cast<int>(s / frame_ + 0.5); i < n; ++i) {
            if (done()) return true;
            world.Step(frame_);
        }
        return done();
    }
    // The hand's trigger, read on the next frame.
    void Gatillo(float v) {
        player->sinVR = false;
        acciones->triggerDerecho = v;
        acciones->triggerIzquierdo = v;
    }

    platform::Transform& Boca() const { return *arma->posicionDisparo; }
    // A 1 x 1 box across the line of fire whose near face is `distancia` ahead of the muzzle.
    platform::GameObject& Objetivo(const std::string& etiqueta, float distancia) {
        platform::GameObject& go = world.CreateGameObject("Objetivo");
        go.tag = etiqueta;
        go.transform().setPosition(Boca().position() + platform::Vector3(0, 0, distancia + 0.1f));
        go.AddComponent<platform::BoxCollider>().size = {1, 1, 0.2f};
        return go;
    }
    // One-shot sounds now playing, and how many of them play `clip`.
    std::vector<platform::AudioSource*> Sonando() const {
        std::vector<platform::AudioSource*> out;
        for (auto* s : world.FindObjectsOfType<platform::AudioSource>())
            if (s->gameObject().name == "SonidoPuntual" && !s->transform().parent() && s->isPlaying()) out.push_back(s);
        return out;
    }
    int EfectosVivos() const { return platform::PrefabPool::Current().InUse(*arma->impactoParedPrefab); }

    platform::World world;
    PlayerVR* player = nullptr;
    AccionesJugador* acciones = nullptr;
    Puntos* puntos = nullptr;
    ManagerSonidos* sonidos = nullptr;
    platform::GameObject* almacen = nullptr;
    PoolBalasExplosiones* plantillas = nullptr;
    SceneMaterials materiales;
    CrossbowShoot* arma = nullptr;
    std::vector<Disparo> disparos;
    std::vector<float> recalentados;
    std::vector<Impacto> impactos;

private:
    static ManagerSonidos::Clip Clip() {
        return std::make_shared<platform::AudioClip>("clip", 1, 8000, std::vector<float>(4000, 0.1f));
    }
    double frame_;
};

}  // namespace game::testing
