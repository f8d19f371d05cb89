/*
 * Builds a small world around a single segment so that tests can run placement and filling without
 * a real level. The constructor opens the build and creates the player, the score, the segment
 * with its shell pieces, and the enemy pools. Modulo then adds modules one by one, and Listo
 * closes the build and prepares the segment. After that, tests change the public pointers' fields,
 * call the segment or a module, and read the outcome with Encendido, On and Encendidos.
 */
#pragma once
#include <string>
#include <vector>

#include "enemies/ControladorDron.h"
#include "enemies/ControladorMortero.h"
#include "flow/PlayerVR.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "score/Puntos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"

namespace game::testing {

// Flags of a test module.
struct BanderasModulo {
    // Modulo copies these onto the Obstaculo. The defaults describe an easy module that demands
    // nothing, so a test names only the flags it cares about.
    bool tapa = false, espacio = false, techo = false, pared = false, suelo = false;
    int dificultad = 0;
};

// One segment with a hand-made set of modules, its shell pieces as bare objects, pools of plain enemy bodies (each
// mortar with its bare component, through which placement switches its shield), a player and a score singleton.
// Add modules, then call Listo().
class TramoFixture {
public:
    using Banderas = BanderasModulo;

    explicit TramoFixture(std::uint64_t seed = 1, int enemigosPorPool = 8) {
        // Seeding comes before anything else, so that draws made later in the build or the test
        // repeat for the same seed.
        platform::Random::InitState(seed);
        // Stays open until EndBuild in Listo. Modules and any extra objects of a test are added in
        // between.
        world.BeginBuild();
        player = &world.CreateGameObject("Player").AddComponent<PlayerVR>();
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        platform::GameObject& go = world.CreateGameObject("Tramo1");
        tramo = &go.AddComponent<Tramo>();
        // The list holds the addresses of the segment's own fields, so assigning through pieza
        // fills them. A shell piece left out of it would have no object in the tests.
        for (auto* pieza :
             {&tramo->techoNormal, &tramo->techoVentana, &tramo->paredDerechaNormal, &tramo->paredDerechaVentana,
              &tramo->paredIzquierdaNormal, &tramo->paredIzquierdaVentana, &tramo->sueloNormal, &tramo->sueloVentana,
              &tramo->sueloVentanaAlternativo, &tramo->esquinaSuperiorDercha, &tramo->esquinaSuperiorIzquierda,
              &tramo->esquinaInferiorDerecha, &tramo->esquinaInferiorIzquierda, &tramo->obstaculoCheckPoint,
              &tramo->reverb})
            *pieza = &world.CreateGameObject("Pieza", &go.transform());
        auto pool = [&](const char* nombre, std::vector<platform::Ref<platform::GameObject>>& destino) {
            platform::GameObject& padre = world.CreateGameObject(nombre, &go.transform());
            for (int i = 0; i < enemigosPorPool; ++i) {
                platform::GameObject& e = world.CreateGameObject(nombre, &padre.transform());
                world.CreateGameObject("Escudo", &e.transform());
                // Enemies start switched off because a switched-on one is what the tests count as
                // placed.
                e.SetActive(false);
                destino.emplace_back(&e);
            }
        };
        // Drones are built apart from the other pools because tramo->drones refers to the
        // component, not to the game object.
        platform::GameObject& drones = world.CreateGameObject("Drones", &go.transform());
        for (int i = 0; i < enemigosPorPool; ++i) {
            platform::GameObject& d = world.CreateGameObject("Dron", &drones.transform());
            d.SetActive(false);
            tramo->drones.emplace_back(&d.AddComponent<ControladorDron>());
        }
        pool("Torretas", tramo->torretas);
        pool("Morteros", tramo->morteros);
        // Placement shows or hides a mortar's shield through its component.
        for (const auto& m : tramo->morteros)
            m->AddComponent<ControladorMortero>().escudo = &m->transform().Find("Escudo")->gameObject();
        pool("Minas", tramo->minas);
        obstaculos = &world.CreateGameObject("Obstaculos", &go.transform());
    }

    // A module of `tipo`; drone places get one point each (at the place), turret places stand on the floor.
    Obstaculo& Modulo(int tipo, Banderas b = {}, std::vector<platform::Vector3> lugaresDrones = {},
                      std::vector<platform::Vector3> lugaresTorretas = {}) {
        // The size is read before this module is appended below, so the number in the name is its
        // index in obstaculosGO.
        platform::GameObject& go =
            world.CreateGameObject("Modulo" + std::to_string(tramo->obstaculosGO.size()), &obstaculos->transform());
        auto& m = go.AddComponent<Obstaculo>();
        m.tipoTramo = tipo;
        m.tapoLaVisionBastante = b.tapa;
        m.enElEspacio = b.espacio;
        m.techoObligatorio = b.techo;
        m.paredObligatoria = b.pared;
        m.sueloObligatorio = b.suelo;
        m.dificultad = b.dificultad;
        // An empty list leaves out both the flag and the parent object, so a module has no places
        // unless asked. Drone places get a child because drones and mines go to a place's first
        // point; turrets use the place itself.
        if (!lugaresDrones.empty()) {
            m.tengoDrones = true;
            platform::GameObject& p = world.CreateGameObject("PosicionesDrones", &go.transform());
            for (const auto& l : lugaresDrones) {
                platform::GameObject& lugar = world.CreateGameObject("LugarDron", &p.transform());
                lugar.transform().setLocalPosition(l);
                world.CreateGameObject("Punto1", &lugar.transform());
            }
        }
        if (!lugaresTorretas.empty()) {
            m.tengoTorretas = true;
            platform::GameObject& p = world.CreateGameObject("PosicionesTorretas", &go.transform());
            for (const auto& l : lugaresTorretas)
                world.CreateGameObject("LugarTorreta", &p.transform()).transform().setLocalPosition(l);
        }
        tramo->obstaculosGO.emplace_back(&go);
        return m;
    }

    // Call once, after the last Modulo. The build has to end before the segment is calculated and
    // reset, and tests rely on its lists only after this.
    void Listo() {
        world.EndBuild();
        tramo->calcularTramos();
        tramo->ReiniciarTramo();
    }

    // The module switched on by the last fill, or null.
    Obstaculo* Encendido() const {
        // Stops at the first module that is on. Null is the expected answer after an empty segment
        // or a checkpoint.
        for (const auto& o : tramo->obstaculos)
            if (o && o->gameObject().activeSelf()) return o;
        return nullptr;
    }
    // A null reference counts as off, so pieces and pool entries can be asked directly.
    static bool On(const platform::Ref<platform::GameObject>& go) { return go && go->activeSelf(); }
    static bool On(const platform::Ref<ControladorDron>& dron) { return dron && dron->gameObject().activeSelf(); }
    template <class T> static int Encendidos(const std::vector<platform::Ref<T>>& pool) {
        int n = 0;
        for (const auto& e : pool) n += On(e) ? 1 : 0;
        return n;
    }

    // The pointers below lead to objects created in this world and are not owned by the fixture,
    // so they must not be used after it is gone.
    platform::World world;
    PlayerVR* player = nullptr;
    Puntos* puntos = nullptr;
    Tramo* tramo = nullptr;
    platform::GameObject* obstaculos = nullptr;
};

}  // namespace game::testing
