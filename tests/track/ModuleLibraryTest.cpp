/*
 * Checks the module library that the segment template builds, one design at a time. The fixture
 * builds a single segment in its own world, then has it sort its modules and reset, and the tests
 * walk `tramo->obstaculos`. Tests that need a live module switch it on, measure it and switch it
 * off again, because the crossing check takes no argument and judges whatever stands in the world.
 * The rest only read the flags and the lists the segment offers for a level.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/ModuleMaterials.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "flow/PlayerVR.h"
#include "mechanisms/PasoHojasPuerta.h"
#include "mechanisms/abrirPuertaSiMeAcerco.h"
#include "mechanisms/pulsadorAbreLaPuerta.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "score/Puntos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"
#include "support/Travesia.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;
using T = Obstaculo::TipoTramo;

namespace {

// A run through a door waits for it to open: the casts see every door of the module open.
void AbrirPuertas(GameObject& modulo) {
    // Leaves are placed from their closed x and not moved by a step, so opening the same leaf
    // twice gives the same result. The right leaf goes 1.65 towards negative x and the left one
    // 1.65 towards positive x; a null leaf is skipped.
    auto abrir = [](GameObject* derecha, GameObject* izquierda) {
        constexpr float recorrido = 1.65f;
        if (derecha) derecha->transform().setLocalPosition({PasoHojasPuerta::kXCerradaDerecha - recorrido, 0, 0});
        if (izquierda)
            izquierda->transform().setLocalPosition({PasoHojasPuerta::kXCerradaIzquierda + recorrido, 0, 0});
    };
    for (auto* p : modulo.GetComponentsInChildren<sorteraPulsadorQueMeAbre>(true))
        abrir(p->puertaDerecha, p->puertaIzquierda);
    for (auto* p : modulo.GetComponentsInChildren<pulsadorAbreLaPuerta>(true))
        abrir(p->puertaDerecha, p->puertaIzquierda);
    for (auto* p : modulo.GetComponentsInChildren<abrirPuertaSiMeAcerco>(true))
        abrir(p->puertaDerecha, p->puertaIzquierda);
}

// The shipped segment template on its own, with a player and the score.
class Plantilla : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes any random choice repeat from run to run.
        platform::Random::InitState(3);
        world.BeginBuild();
        player = &world.CreateGameObject("Player").AddComponent<PlayerVR>();
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        tramo = &world.CreateGameObject("Tramo1").AddComponent<Tramo>();
        SegmentTemplate::Build(*tramo, SceneMaterials::Create(), ModuleMaterials::Create());
        world.EndBuild();
        // The modules must exist before they are sorted, so this follows `EndBuild`.
        tramo->calcularTramos();
        tramo->ReiniciarTramo();
    }
    platform::World world;
    PlayerVR* player = nullptr;
    Puntos* puntos = nullptr;
    Tramo* tramo = nullptr;
};

TEST_F(Plantilla, EveryListAPickIsMadeFromHasModulesOnEveryLevel) {
    for (int nivel = 1; nivel <= PlayerVR::cantidadMaximaNiveles; ++nivel) {
        SCOPED_TRACE(nivel);
        player->nivelActual = nivel;
        EXPECT_FALSE(tramo->obstaculosPermitidoPorElNivelActual(false).empty());
        EXPECT_FALSE(tramo->obstaculosPermitidoPorElNivelActual(true).empty());
        // A null list means the level has no exclusive modules. When there is one, it needs two
        // entries so that a pick has a choice.
        if (const Tramo::Lista* exclusivos = tramo->dimeLosModulosExclusivosDeEsteNivel(nivel)) {
            EXPECT_GE(exclusivos->size(), 2u);
        }
        // Levels above 15 repeat the introductions of the first fifteen. Level 17 gives 2, which
        // brings nothing new, so no exclusives are expected; level 18 gives 3, so they are.
        const int introduce = nivel > 15 ? nivel - 15 : nivel;
        const bool sinNovedad = introduce == 1 || introduce == 2 || introduce == 6 || introduce == 10;
        EXPECT_EQ(tramo->esteNivelTieneModulosExclusivos(nivel), !sinNovedad);
    }
}

TEST_F(Plantilla, TheLibraryCoversEveryKindWithFlagsOfBothSorts) {
    // Indexing a missing kind yields 0, so an absent kind fails its expectation below instead of
    // throwing.
    std::map<int, int> porTipo;
    std::set<int> dificultades;
    int tapan = 0, abiertos = 0, espacio = 0, techo = 0, pared = 0, suelo = 0, sinMorterosEnPared = 0;
    for (const auto& o : tramo->obstaculos) {
        ASSERT_TRUE(o);
        ++porTipo[o->tipoTramo];
        if (o->tipoTramo == T::Basico) dificultades.insert(o->dificultad);
        (o->tapoLaVisionBastante ? tapan : abiertos) += 1;
        espacio += o->enElEspacio;
        techo += o->techoObligatorio;
        pared += o->paredObligatoria;
        suelo += o->sueloObligatorio;
        // This one counts the cleared flag, so a positive total means some module refuses mortars
        // on its walls.
        sinMorterosEnPared += !o->puedoTenerMorterosEnPared;
    }
    for (int k = 0; k < Obstaculo::kNumeroDeTipos; ++k) EXPECT_GE(porTipo[k], 1) << Obstaculo::NombreTipo(k);
    EXPECT_GE(porTipo[T::Basico], 6);
    EXPECT_GE(dificultades.size(), 2u);
    EXPECT_TRUE(dificultades.contains(0));
    // These kinds need a second design, where the loop above asks for just one.
    for (int k : {T::Martillos, T::GusanosBolasSimple, T::GusanosCuadrosSimple, T::GusanosBolasCabeza,
                  T::FlechasVelocidad, T::FlechasLaterales, T::PuertasPulsaSuelo, T::PuertasPulsaTrampa,
                  T::PuertasDianas, T::OjoGigante, T::Laser, T::SinGravedad})
        EXPECT_GE(porTipo[k], 2) << Obstaculo::NombreTipo(k);
    for (int n : {tapan, abiertos, espacio, techo, pared, suelo, sinMorterosEnPared}) EXPECT_GT(n, 0);
}

TEST_F(Plantilla, EnemyPlacesAreUsableByEveryKindThatUsesThem) {
    for (const auto& o : tramo->obstaculos) {
        SCOPED_TRACE(o->gameObject().name);
        o->gameObject().SetActive(true);  // wakes it: the places are read at creation
        EXPECT_EQ(o->m_tramo.get(), tramo);
        // Comparing for equality catches both mistakes: a flag set with no places, and places with
        // the flag cleared.
        EXPECT_EQ(o->tengoDrones, !o->posicionesDrones.empty());
        EXPECT_EQ(o->tengoTorretas, !o->posicionesTorretas.empty());
        // Mines float at a drone place's first point.
        for (const auto& lugar : o->posicionesDrones) EXPECT_GE(lugar->childCount(), 1);
        // With more places than the segment has drones or turrets, some places could not get an
        // enemy of their own.
        EXPECT_LE(o->posicionesDrones.size(), tramo->drones.size());
        EXPECT_LE(o->posicionesTorretas.size(), tramo->torretas.size());
        o->gameObject().SetActive(false);
    }
}

TEST_F(Plantilla, EveryDesignCanBeRunThroughWithAllItsEnemyPlacesTaken) {
    puntos->tramosCompletados = 45;  // every place is taken
    for (const auto& o : tramo->obstaculos) {
        SCOPED_TRACE(o->gameObject().name);
        // The order matters: the segment is cleared first, the module is woken so that its places
        // are read, and only then are enemies put in them. The doors are opened last, just before
        // the casts.
        tramo->ReiniciarTramo();
        tramo->eliminarTodosLosEnemigos();
        o->gameObject().SetActive(true);
        o->PonerDrones();
        o->PonerTorretas();
        AbrirPuertas(o->gameObject());
        EXPECT_TRUE(game::testing::SeCruzaElTramo());
        o->gameObject().SetActive(false);
    }
}

TEST_F(Plantilla, WhatThePlayerCanTouchIsAtLeastOneUnitDeepAndStaysInItsSegment) {
    std::vector<platform::Collider*> solidos;
    for (const auto& o : tramo->obstaculos) {
        o->gameObject().SetActive(true);
        solidos.clear();
        // Despite the name, this list holds triggers too; the checks below tell them apart.
        o->gameObject().GetComponentsInChildren(solidos);
        for (auto* c : solidos) {
            SCOPED_TRACE(o->gameObject().name + "/" + c->gameObject().name);
            const auto b = c->bounds();
            EXPECT_GE(b.min().z, -10.0f);
            EXPECT_LE(b.max().z, 10.0f);
            // An overlap test against the space the player can reach. A collider spanning y 2 to 3
            // fails `min().y < 1.9`, so it may be thinner than one unit.
            const bool alAlcance = b.max().y > 0.4f && b.min().y < 1.9f && b.max().x > -8.3f && b.min().x < 8.3f;
            if (alAlcance && !c->isTrigger) {
                // The small tolerance absorbs rounding in the bounds, so a depth of 0.99995 still
                // passes.
                EXPECT_GE(b.max().z - b.min().z, 1.0f - 1e-4f);
            }
            // The only volumes a module has are what the player's contact rule lets pass: spheres, arrows, pads
            // and door volumes.
            if (c->isTrigger) {
                const std::string& tag = c->gameObject().tag;
                EXPECT_TRUE(tag == "esferaBonus" || tag == "FlechaDesplazadora" || tag == "bonus" || tag == "puerta")
                    << tag;
            }
        }
        o->gameObject().SetActive(false);
    }
}

}  // namespace
