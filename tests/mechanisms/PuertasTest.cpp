/*
 * Exercises the door and trap mechanisms by building the game's own models in a bare world,
 * stepping it at 72 frames a second and reading leaf positions, materials, sounds and state flags.
 * Fixtures derived from Puertas add one mechanism each and finish the build; a test then moves the
 * player, sets switches or fires the restore event and counts frames. A door keeps its wanted
 * state apart from the last validated one, which changes on the frame after the last moving one,
 * and the frame counts rest on that. The last two tests go through the blaster and the segment
 * template instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/DoorModel.h"
#include "content/ModuleMaterials.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "flow/PlayerVR.h"
#include "mechanisms/PasoHojasPuerta.h"
#include "mechanisms/abrirPuertaSiMeAcerco.h"
#include "mechanisms/interruptorDisparableParaPuerta.h"
#include "mechanisms/lanzarCubosTrampa.h"
#include "mechanisms/pulsadorAbreLaPuerta.h"
#include "mechanisms/sorteaQueInterruptorMeAbre.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "score/Puntos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"
#include "weapons/BlasterFixture.h"
#include "support/JugadorDePrueba.h"
#include "support/Travesia.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 72;

// The game's door models at the origin of a bare world with a test player (its rig at `jugador`), the score and
// a floor. Build the models with `modelo` under `raiz`, then Listo() ends the build and runs the first frame.
struct Puertas {
    // The member initialisers run before this body, so modelo already exists when its material
    // handles are copied below. The fixed seed makes the random draws repeat from run to run.
    explicit Puertas(const Vector3& jugador = {0, 0, -8}, float tramos = 0) {
        CapasDelJuego::Configurar();
        platform::Random::InitState(11);
        world.BeginBuild();
        player = &game::testing::JugadorDePrueba(world);
        player->transform().setPosition(jugador);
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        puntos->tramosCompletados = tramos;
        GameObject& suelo = world.CreateGameObject("Suelo");
        suelo.transform().setPosition({0, -0.5f, 0});
        suelo.AddComponent<platform::BoxCollider>().size = {40, 1, 60};
        raiz = &world.CreateGameObject("Modulo");
        rojo = modelo.pulsadorRojo;
        verde = modelo.pulsadorVerde;
        apagado = modelo.cableApagado;
        encendido = modelo.cableEncendido;
    }
    void Listo() {
        world.EndBuild();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Jugador(const Vector3& p) { player->transform().setPosition(p); }

    platform::World world;
    // Must stay declared before modelo: members are initialised in declaration order and modelo is
    // built from this one.
    ModuleMaterials materiales = ModuleMaterials::Create();
    DoorModel modelo{materiales};
    PlayerVR* player = nullptr;
    Puntos* puntos = nullptr;
    GameObject* raiz = nullptr;
    platform::MaterialPtr rojo, verde, apagado, encendido;
};

// The x is local to the leaf's parent, so the expected numbers hold wherever the module stands.
// The blaster test relies on this, as it moves the whole module.
float X(const platform::Ref<GameObject>& hoja) { return hoja->transform().localPosition().x; }

const platform::MaterialPtr& Material(const platform::Ref<GameObject>& go) {
    return go->GetComponent<platform::MeshRenderer>()->sharedMaterial();
}

// Steps until the door's validated state turns to `estado`; returns the frames it took, or -1 within `limite`.
template <class D>
int FramesHasta(Puertas& p, const D& puerta, bool estado, int limite = 200) {
    // Steps first and tests afterwards, so the smallest result is 1, even for a door that is
    // already in the wanted state.
    for (int n = 1; n <= limite; ++n) {
        p.Frames(1);
        if (puerta.ultimoEstadoValidado == estado) return n;
    }
    return -1;
}

struct PuertaDeInterruptores : Puertas {
    // tramos reaches the score in the base constructor, before the door is built, so the number of
    // completed segments is in place by the time the first frame runs.
    explicit PuertaDeInterruptores(float tramos = 0) : Puertas({0, 0, -15}, tramos) {
        puerta = &modelo.PuertaInterruptores(*raiz, 0);
        Listo();
    }
    // Gives non-owning pointers to the switches of both sides whose verde is off. The list is a
    // snapshot: a restore draws again, so it has to be collected anew after each one.
    std::vector<interruptorDisparableParaPuerta*> Rojos() const {
        std::vector<interruptorDisparableParaPuerta*> rojos;
        for (const auto* lado : {&puerta->interruptoresDisparableParaPuertaIzq, &puerta->interruptoresDisparableParaPuertaDer})
            for (const auto& s : *lado)
                if (!s->verde) rojos.push_back(s.get());
        return rojos;
    }
    // The flags are written directly, without a shot, so the call after them is what repaints the
    // cables and works out puertaAbierta from the switches. Tests that flip verde by hand make the
    // same call afterwards.
    void TodoVerde() {
        for (const auto* lado : {&puerta->interruptoresDisparableParaPuertaIzq, &puerta->interruptoresDisparableParaPuertaDer})
            for (const auto& s : *lado) s->verde = true;
        puerta->PonerCablesDelColorQueToqueSegunInterruptores();
    }
    sorteraPulsadorQueMeAbre* puerta = nullptr;
};

TEST(sorteraPulsadorQueMeAbre, EachRestoreDrawsOneRedSwitchOrTwoPastTwentySegmentsAndTheRedOnesShowIt) {
    for (const float tramos : {0.0f, 25.0f}) {
        SCOPED_TRACE(tramos);
        PuertaDeInterruptores p(tramos);
        // Gathers the distinct numbers of red switches seen over 40 restores. With 25 segments
        // both 1 and 2 have to turn up at least once, which a single restore could not show.
        std::set<std::size_t> cuantos;
        for (int vez = 0; vez < 40; ++vez) {
            p.player->eventoRestaurar.Invoke();
            const auto rojos = p.Rojos();
            cuantos.insert(rojos.size());
            for (const auto* lado : {&p.puerta->interruptoresIzq, &p.puerta->interruptoresDer})
                for (const auto& o : *lado)
                    EXPECT_EQ(Material(o), o->GetComponent<interruptorDisparableParaPuerta>()->verde ? p.verde : p.rojo);
            // A restore leaves at least one switch red, so the door must come back closed and its
            // cross red.
            EXPECT_FALSE(p.puerta->puertaAbierta);
            EXPECT_EQ(p.puerta->cruzPuerta->sharedMaterial(), p.rojo);
        }
        // Two draws can land on the same switch.
        EXPECT_EQ(cuantos, tramos > 20 ? (std::set<std::size_t>{1, 2}) : (std::set<std::size_t>{1}));
    }
}

TEST(sorteraPulsadorQueMeAbre, EachSidesCablesLightFromTheOutermostSwitchInAsFarAsTheSwitchesAreGreen) {
    // Light runs from switch 7 inwards and stops at the first red one. If r is the highest red
    // switch, cables r + 3 to 9 are lit: 4 red lights 7, 8 and 9, while 7 red lights none. With 2
    // and 6 red the run stops at 6 and leaves just cable 9, whatever is green further in. With no
    // red switch cables 0 to 2 join in and all ten are lit.
    const struct {
        const char* nombre;
        std::set<int> rojos;  // right switches that are red, the rest green
        std::set<int> encendidos;
    } casos[] = {
        {"4 red", {4}, {7, 8, 9}},
        {"7 red", {7}, {}},
        {"0 red", {0}, {3, 4, 5, 6, 7, 8, 9}},
        {"2 and 6 red", {2, 6}, {9}},
        {"all green", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    PuertaDeInterruptores p;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one door, so both sides are reset first. The left side then stays green
        // and the right one alone decides whether the door opens.
        p.TodoVerde();
        for (int i = 0; i < 8; ++i) p.puerta->interruptoresDisparableParaPuertaDer[i]->verde = !c.rojos.contains(i);
        p.puerta->PonerCablesDelColorQueToqueSegunInterruptores();
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(Material(p.puerta->cablesDer[k]), c.encendidos.contains(k) ? p.encendido : p.apagado) << k;
            EXPECT_EQ(Material(p.puerta->cablesIzq[k]), p.encendido) << "left, all green";
        }
        EXPECT_EQ(p.puerta->puertaAbierta, c.rojos.empty());
    }
}

TEST(sorteraPulsadorQueMeAbre, AllGreenOpensIn34FramesWithOneSoundAndAReshotSwitchClosesItAgain) {
    PuertaDeInterruptores p;
    sorteraPulsadorQueMeAbre& d = *p.puerta;
    p.TodoVerde();
    ASSERT_TRUE(d.puertaAbierta);
    // The leaves move 0.05 per frame, so 33 frames make 1.65: the right one goes from 0 to -1.65
    // and the left one from 1.622 to 3.272. Frame 34 finds them at the end, moves nothing and
    // validates the opening.
    p.Frames(33);
    EXPECT_NEAR(X(d.puertaDerecha), -1.65f, 1e-4f);
    EXPECT_NEAR(X(d.puertaIzquierda), 1.622f + 1.65f, 1e-4f);
    EXPECT_FALSE(d.ultimoEstadoValidado) << "33 moving frames";
    EXPECT_TRUE(d.sndPuerta->isPlaying());
    EXPECT_EQ(d.cruzPuerta->sharedMaterial(), p.verde);
    p.Frames(1);
    EXPECT_TRUE(d.ultimoEstadoValidado);
    EXPECT_TRUE(d.primerCambio) << "a completed opening re-arms the sound";
    EXPECT_NEAR(X(d.puertaDerecha), -1.65f, 1e-4f) << "the completing frame does not move";

    // Shooting a green switch again turns it red: the door closes and stays closed.
    d.interruptoresDisparableParaPuertaIzq[3]->verde = false;
    d.PonerCablesDelColorQueToqueSegunInterruptores();
    // Stopped by hand so that a sound playing after the closing must come from the closing itself.
    d.sndPuerta->Stop();
    // Closing mirrors opening: 33 steps back of 0.05 and one frame to validate.
    EXPECT_EQ(FramesHasta(p, d, false), 34);
    EXPECT_TRUE(d.sndPuerta->isPlaying());
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-4f);
    EXPECT_NEAR(X(d.puertaIzquierda), 1.622f, 1e-4f);
    EXPECT_EQ(d.cruzPuerta->sharedMaterial(), p.rojo);
    EXPECT_FALSE(d.primerCambio) << "a completed closing leaves the next opening silent";
    // Extra frames after the closing show that the leaf rests at 0 and does not drift past it.
    p.Frames(5);
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-4f);

    // A change of mind halfway brings the leaves back from where they are, even to the state last validated.
    p.TodoVerde();
    // Ten steps take the leaf to -0.5 without completing the opening, so the validated state is
    // still closed when closed is asked for again. The door must not take that as nothing to do:
    // nine frames bring it to -0.05, the tenth to 0, and three more show no overshoot.
    p.Frames(10);
    EXPECT_NEAR(X(d.puertaDerecha), -0.5f, 1e-4f);
    d.interruptoresDisparableParaPuertaDer[0]->verde = false;
    d.PonerCablesDelColorQueToqueSegunInterruptores();
    p.Frames(9);
    EXPECT_NEAR(X(d.puertaDerecha), -0.05f, 1e-4f);
    p.Frames(1);
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-4f);
    EXPECT_NEAR(X(d.puertaIzquierda), 1.622f, 1e-4f);
    p.Frames(3);
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-4f);
    EXPECT_FALSE(d.ultimoEstadoValidado);
}

TEST(sorteraPulsadorQueMeAbre, TheSwitchesFindTheirDoorAndTheClosedDoorIsTheOnlyWayThroughItsWall) {
    PuertaDeInterruptores p;
    for (const auto* lado : {&p.puerta->interruptoresDisparableParaPuertaIzq, &p.puerta->interruptoresDisparableParaPuertaDer})
        for (const auto& s : *lado) {
            EXPECT_EQ(s->quienEsMiPuertaSorteadora.get(), p.puerta);
            EXPECT_TRUE(s->miAudio);
            EXPECT_EQ(s->gameObject().tag, "Interruptor");
        }
    // The leaves fill the opening: the player's volume meets them in it, and not once they are open.
    platform::Physics::SyncTransforms();
    EXPECT_TRUE(game::testing::ChocaElJugador(0, 0));
    EXPECT_TRUE(game::testing::ChocaElJugador(-1.4f, 0));
    EXPECT_TRUE(game::testing::ChocaElJugador(1.4f, 0));
    p.TodoVerde();
    FramesHasta(p, *p.puerta, true);
    // The leaves have moved since the last sync, so the colliders are brought to their transforms
    // again before the overlap checks, which could otherwise still meet the closed door.
    platform::Physics::SyncTransforms();
    for (float x : {-1.2f, 0.0f, 1.2f}) EXPECT_FALSE(game::testing::ChocaElJugador(x, 0)) << x;
}

// The pad lies at z -6, between the door at the origin and the player's default start at -15, so
// the player begins off the pad and a test chooses when to step on it.
struct PuertaDePulsador : Puertas {
    explicit PuertaDePulsador(const Vector3& jugador = {0, 0, -15}) : Puertas(jugador) {
        pulsador = &modelo.PuertaPulsador(*raiz, 0, 0, {0, -6});
        Listo();
    }
    pulsadorAbreLaPuerta* pulsador = nullptr;
};

TEST(pulsadorAbreLaPuerta, SteppingOnThePadLightsItsCablesAndOpensTheDoorAndARefreshSnapsItShut) {
    PuertaDePulsador p;
    pulsadorAbreLaPuerta& d = *p.pulsador;
    EXPECT_EQ(d.cruz->sharedMaterial(), p.apagado);
    p.Frames(20);
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-6f) << "nothing without the pad";
    p.Jugador({0, 0, -6});
    p.Frames(1);
    EXPECT_TRUE(d.objetivoConsiguido);
    for (const auto* c : {&d.cable1, &d.cable4, &d.cable7, &d.cruz}) EXPECT_EQ((*c)->sharedMaterial(), p.encendido);
    // The entering frame moved the first step already: 33 moving frames and the completing one.
    EXPECT_EQ(FramesHasta(p, d, true), 33);
    EXPECT_NEAR(X(d.puertaDerecha), -1.65f, 1e-4f);

    // The restore acts at once, with no frame stepped: leaves, objetivoConsiguido and cables are
    // already back when the checks below run. The validated state is what waits for the next
    // evaluated frame.
    p.player->eventoRestaurar.Invoke();
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-6f);
    EXPECT_NEAR(X(d.puertaIzquierda), 1.622f, 1e-6f);
    EXPECT_FALSE(d.objetivoConsiguido);
    EXPECT_EQ(d.cable3->sharedMaterial(), p.apagado);
    d.sondio->Stop();
    // The player is still standing on the pad here, yet the leaf stays at 0. What this frame does
    // is notice that the door is closed, which counts as a change of state and so plays the sound.
    p.Frames(1);
    EXPECT_FALSE(d.ultimoEstadoValidado) << "closed is validated on the next evaluated frame";
    EXPECT_TRUE(d.sondio->isPlaying()) << "with the door's sound";
    EXPECT_FALSE(d.primerCambio);
    EXPECT_NEAR(X(d.puertaDerecha), 0, 1e-6f);
}

TEST(pulsadorAbreLaPuerta, AFarDoorMovesOneStepEvery31Frames) {
    PuertaDePulsador p({0, 0, -100});
    pulsadorAbreLaPuerta& d = *p.pulsador;
    p.Frames(3);  // the gate has seen the player far
    // Set by hand because walking onto the pad would bring the player near the door, and the slow
    // rhythm under test applies to a far one.
    d.objetivoConsiguido = true;
    std::vector<int> pasos;
    float antes = X(d.puertaDerecha);
    for (int n = 1; n <= 100; ++n) {
        p.Frames(1);
        if (X(d.puertaDerecha) != antes) pasos.push_back(n);
        antes = X(d.puertaDerecha);
    }
    // With steps 31 frames apart the first comes by frame 31 at the latest, the second by 62 and
    // the third by 93, so 100 frames are enough to measure two gaps.
    ASSERT_GE(pasos.size(), 3u);
    EXPECT_EQ(pasos[1] - pasos[0], 31);
    EXPECT_EQ(pasos[2] - pasos[1], 31);
}

TEST(sorteaQueInterruptorMeAbre, EachDrawShowsOnePadAndTheCablesThatReachIt) {
    Puertas p;
    sorteaQueInterruptorMeAbre* sorteo = &p.modelo.PuertaTresPulsadores(*p.raiz, 0, 5, -7, 4);
    p.Listo();
    const struct {
        int k;
        bool derecha, centro, izquierda, cable6, cable7;
    } casos[] = {{1, true, false, false, false, false}, {2, false, true, false, true, false},
                 {3, false, false, true, true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.k);
        // Called with a fixed number to check the mapping without chance. The cables add up with
        // the distance to the pad: none of the two for the right one, cable 6 for the centre,
        // cables 6 and 7 for the left.
        sorteo->MostrarSorteo(c.k);
        EXPECT_EQ(sorteo->interruptorDerecha->activeSelf(), c.derecha);
        EXPECT_EQ(sorteo->interruptorCentro->activeSelf(), c.centro);
        EXPECT_EQ(sorteo->interruptorIzquierda->activeSelf(), c.izquierda);
        EXPECT_EQ(sorteo->cable6->activeSelf(), c.cable6);
        EXPECT_EQ(sorteo->cable7->activeSelf(), c.cable7);
    }
    std::set<std::string> vistos;
    for (int vez = 0; vez < 30; ++vez) {
        // Here the choice is random. One pad must be present after each draw, and the names
        // gathered over 30 draws must cover all three, which also needs the pads to have different
        // names.
        sorteo->RefrescarNivel();
        int presentes = 0;
        for (const auto* pad : {&sorteo->interruptorDerecha, &sorteo->interruptorCentro, &sorteo->interruptorIzquierda})
            if ((*pad)->activeSelf()) {
                ++presentes;
                vistos.insert((*pad)->name);
            }
        EXPECT_EQ(presentes, 1);
    }
    EXPECT_EQ(vistos.size(), 3u);
}

TEST(abrirPuertaSiMeAcerco, ItOpensWhileThePlayerIsInItsVolumeUnlessItListsTargets) {
    for (const bool conDianas : {false, true}) {
        SCOPED_TRACE(conDianas);
        Puertas p({0, 0, -15});
        abrirPuertaSiMeAcerco* puerta = &p.modelo.PuertaProximidad(*p.raiz, 0, 0, 9);
        // Added before Listo(), so the list is not empty from the first frame on. The module's
        // root serves as the entry.
        if (conDianas) puerta->dianasQueTengoQueRomperParaQueSeAbra.emplace_back(p.raiz);
        p.Listo();
        p.player->CambiarEstado(PlayerVR::jugando);
        p.Jugador({0, 0, -6});
        if (conDianas) {
            // An opening takes 25 frames, so after 60 a leaf still at 0 is being held and is not
            // just late. puertaAbierta is true all the same: it follows the player's presence,
            // while the listed target keeps the leaves from moving.
            p.Frames(60);
            EXPECT_TRUE(puerta->puertaAbierta) << "the player stands in it";
            EXPECT_FALSE(puerta->ultimoEstadoValidado);
            EXPECT_FALSE(puerta->primerCambio);
            EXPECT_NEAR(X(puerta->puertaDerecha), 0, 1e-6f);
            continue;
        }
        // Each step is 0.07, so 24 of them make the 1.68 checked below.
        EXPECT_EQ(FramesHasta(p, *puerta, true), 25) << "24 moving frames from the entering one, and the completing one";
        EXPECT_NEAR(X(puerta->puertaDerecha), -1.68f, 1e-4f);
        p.Jugador({0, 0, 5});
        EXPECT_EQ(FramesHasta(p, *puerta, false), 25);
        EXPECT_NEAR(X(puerta->puertaDerecha), 0, 1e-4f);

        // Leaving halfway through the opening closes it again from there.
        p.Jugador({0, 0, -6});
        // Ten steps open the leaf to -0.7. After the player leaves, ten steps undo them and the
        // eleventh frame finds the leaf at rest.
        p.Frames(10);
        p.Jugador({0, 0, 5});
        p.Frames(11);
        EXPECT_NEAR(X(puerta->puertaDerecha), 0, 1e-4f);
    }
}

// Keeps the default player start at z -8, off the trap's pad at the origin, so the first entry
// happens when the test moves the player there.
struct Trampa : Puertas {
    Trampa() {
        trampa = &modelo.Trampa(*raiz, "Trampa", 0, 0);
        Listo();
    }
    // 0 means cubo1 and any other index cubo2. The cube must carry a Rigidbody, since the result
    // of the lookup is dereferenced.
    platform::Rigidbody& Cuerpo(int i) const {
        return *(i == 0 ? trampa->cubo1 : trampa->cubo2)->GetComponent<platform::Rigidbody>();
    }
    lanzarCubosTrampa* trampa = nullptr;
};

TEST(lanzarCubosTrampa, EveryEntryHurlsBothCubesDownAndARefreshPutsThemBackHidden) {
    Trampa p;
    lanzarCubosTrampa& t = *p.trampa;
    EXPECT_FALSE(t.cubo1->activeSelf());
    EXPECT_FALSE(t.cubo2->activeSelf());
    // Emptied so that the count of notices at the end sees the two entries below and nothing
    // logged during the build.
    platform::Log::Clear();
    for (int entrada = 1; entrada <= 2; ++entrada) {
        SCOPED_TRACE(entrada);
        p.Jugador({0, 0, 0});
        p.Frames(1);
        EXPECT_TRUE(t.cubo1->activeSelf());
        EXPECT_TRUE(t.cubo2->activeSelf());
        EXPECT_EQ(t.cable2->sharedMaterial(), t.materialSeleccionado);
        EXPECT_TRUE(t.sondio->isPlaying());
        // The cubes appeared in the frame before; one more step lets the throw show in their
        // velocity. A gravity near 9.8 adds only about 0.14 in a frame of 1/72 s, so a speed
        // beyond 5 has to come from the throw.
        p.Frames(1);
        EXPECT_LT(p.Cuerpo(0).velocity().y, -5.0f) << "thrown, not just falling";
        EXPECT_LT(p.Cuerpo(1).velocity().y, -5.0f);
        EXPECT_LT(p.Cuerpo(1).velocity().y, 0.0f);
        // About 1.4 seconds, enough for both cubes to reach the floor.
        p.Frames(100);
        // Landed in the corridor ahead of the pad, either side of it.
        EXPECT_NEAR(t.cubo1->transform().position().y, 0.7f, 0.1f);
        EXPECT_LT(t.cubo1->transform().position().x, -2);
        EXPECT_GT(t.cubo2->transform().position().x, 2);
        // One frame off the pad makes the next pass a new entry and not a continued stay.
        p.Jugador({0, 0, -8});
        p.Frames(1);
        // The cubes are lifted by hand for the second throw. After the second pass they are left
        // on the floor, which gives the refresh below something to undo.
        if (entrada == 1) {
            t.cubo1->transform().setPosition({-3.587f, 7.13f, 3.28f});
            t.cubo2->transform().setPosition({3.04f, 7.13f, 3.28f});
        }
    }
    int avisos = 0;
    // Each line with the text adds 1. The player stays over a hundred frames on the pad in each
    // pass, so a total of 2 means one notice per entry and none for staying.
    for (const auto& linea : platform::Log::Recent()) avisos += linea.find("Entro en el boton") != std::string::npos;
    EXPECT_EQ(avisos, 2);

    p.player->eventoRestaurar.Invoke();
    for (const auto* cubo : {&t.cubo1, &t.cubo2}) EXPECT_FALSE((*cubo)->activeSelf());
    EXPECT_EQ(t.cubo1->transform().localPosition(), lanzarCubosTrampa::kPosicionCubo1);
    EXPECT_EQ(t.cubo2->transform().localPosition(), lanzarCubosTrampa::kPosicionCubo2);
    EXPECT_EQ(t.cable1->sharedMaterial(), t.materialApagado);
    // Thrown again from the hatches, not from where they lay.
    p.Jugador({0, 0, 0});
    // Two frames after the throw a cube that started at the hatch is still above 5, while one
    // thrown from where it lay would be near 0.7.
    p.Frames(2);
    EXPECT_GT(t.cubo1->transform().position().y, 5);
    EXPECT_LT(p.Cuerpo(0).velocity().y, -5.0f);
}

TEST(sorteraPulsadorQueMeAbre, ShootingTheRedSwitchesWithTheBlasterOpensTheDoor) {
    for (const float tramos : {0.0f, 45.0f}) {
        SCOPED_TRACE(tramos);
        game::testing::BlasterFixture f;
        f.puntos->tramosCompletados = tramos;
        const ModuleMaterials materiales = ModuleMaterials::Create();
        const DoorModel modelo(materiales);
        GameObject& modulo = f.world.CreateGameObject("Modulo");
        sorteraPulsadorQueMeAbre& puerta = modelo.PuertaInterruptores(modulo, 0);
        f.Listo();
        // At most two switches are red, so two shots are enough. The second is skipped when the
        // first already opened the door, as with a single red switch.
        for (int disparo = 0; disparo < 2 && !puerta.puertaAbierta; ++disparo) {
            // Ends up as the last red switch found. Which one it is does not matter, because the
            // module is then moved to bring it into the line of fire.
            interruptorDisparableParaPuerta* rojo = nullptr;
            for (const auto* lado : {&puerta.interruptoresDisparableParaPuertaIzq, &puerta.interruptoresDisparableParaPuertaDer})
                for (const auto& s : *lado)
                    if (!s->verde) rojo = s.get();
            ASSERT_TRUE(rojo);
            // The wall with its switches stands 15 units down the line of fire from the red one.
            modulo.transform().setPosition(modulo.transform().position() + f.Boca().position() + Vector3(0, 0, 15) -
                                           rojo->transform().position());
            // Forgets the impacts of the previous shot, so that the wait below ends with this one
            // and the first entry belongs to it.
            f.impactos.clear();
            f.Gatillo(1);
            f.Frames(1);
            // Released after one frame, so that the next pass begins with a new pull of the
            // trigger.
            f.Gatillo(0);
            ASSERT_TRUE(f.Hasta([&] { return !f.impactos.empty(); }, 1));
            EXPECT_EQ(f.impactos[0].etiqueta, "Interruptor");
            EXPECT_TRUE(rojo->verde);
            EXPECT_EQ(rojo->GetComponent<platform::MeshRenderer>()->sharedMaterial(), modelo.pulsadorVerde);
            f.Segundos(0.5);  // the blaster is ready again
        }
        EXPECT_TRUE(puerta.puertaAbierta);
        EXPECT_TRUE(f.Hasta([&] { return puerta.ultimoEstadoValidado; }, 1));
        // The right leaf opens towards negative x, so a value at or below the open position means
        // it has travelled the whole way.
        EXPECT_LE(X(puerta.puertaDerecha), PasoHojasPuerta::kXAbierta);
    }
}

// A pad door module in the shipped segment: its wall's only way through is the door, which the pad opens.
TEST(pulsadorAbreLaPuerta, InItsModuleThePlayerSteppingOnThePadOpensTheWayThrough) {
    platform::World world;
    CapasDelJuego::Configurar();
    platform::Random::InitState(3);
    world.BeginBuild();
    PlayerVR& player = game::testing::JugadorDePrueba(world);
    player.transform().setPosition({0, 0, -40});
    world.CreateGameObject("Puntos").AddComponent<Puntos>();
    Tramo& tramo = world.CreateGameObject("Tramo1").AddComponent<Tramo>();
    SegmentTemplate::Build(tramo, SceneMaterials::Create(), ModuleMaterials::Create());
    world.EndBuild();
    tramo.calcularTramos();
    tramo.ReiniciarTramo();
    for (const char* nombre : {"PuertaPulsadorLateral", "PuertaPulsadorCentro"}) {
        SCOPED_TRACE(nombre);
        Obstaculo* modulo = nullptr;
        for (const auto& o : tramo.obstaculos)
            if (o->gameObject().name == nombre) modulo = o.get();
        ASSERT_TRUE(modulo);
        // Takes the player off the pad used in the previous pass, so that stepping on the next one
        // is a new entry and the door starts closed.
        player.transform().setPosition({0, 0, -40});
        modulo->gameObject().SetActive(true);
        world.Step(kFrame);
        world.Step(kFrame);
        EXPECT_FALSE(game::testing::SeCruzaElTramo()) << "closed";
        pulsadorAbreLaPuerta* pad = modulo->gameObject().GetComponentInChildren<pulsadorAbreLaPuerta>();
        ASSERT_TRUE(pad);
        const Vector3 sobre = pad->transform().position();
        // Only x and z come from the pad, in world coordinates, and y stays at 0, so the same
        // steps serve the side pad and the centre one.
        player.transform().setPosition({sobre.x, 0, sobre.z});
        // Counts from the frame in which the player enters the pad: 33 moving frames and the one
        // that validates the opening.
        for (int i = 0; i < 34; ++i) world.Step(kFrame);
        EXPECT_TRUE(pad->ultimoEstadoValidado);
        EXPECT_TRUE(game::testing::SeCruzaElTramo()) << "open";
        // Switched off so that its wall does not stand in the segment while the next module is
        // tested.
        modulo->gameObject().SetActive(false);
    }
}

}  // namespace
