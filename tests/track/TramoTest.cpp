/*
 * Checks how a segment sorts its modules by kind, which ones it offers at each level, and what a
 * fill switches on. The list tests set the player's level and inspect the candidates or the
 * exclusive list directly. The others call ColocarObstaculos many times and follow the player's
 * counters, which decide when a checkpoint, an exclusive module or a view-blocking module is due.
 * Those counters carry over from fill to fill, so tests read them before a fill to know what it
 * must do. Shares of random choices are compared with a margin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "track/TramoFixture.h"

using namespace game;
using game::testing::TramoFixture;
using T = Obstaculo::TipoTramo;

namespace {

// Modules of every kind in known numbers; "tapa" marks the view-blocking ones.
void Biblioteca(TramoFixture& f) {
    // These three basic modules make five entries, since those with dificultad 0 are entered
    // twice: 2 + 2 + 1. Three of the five block the view. The tables in the tests depend on the
    // numbers in this function, so they must change together.
    f.Modulo(T::Basico, {.dificultad = 0});
    f.Modulo(T::Basico, {.tapa = true, .dificultad = 0});
    f.Modulo(T::Basico, {.tapa = true, .dificultad = 1});
    f.Modulo(T::Dianas);
    f.Modulo(T::GusanosBolasSimple, {.tapa = true});
    f.Modulo(T::Martillos, {.tapa = true});
    // With the blocker above this makes four hammers, one short of five, so their list is padded
    // with exactly one repeat.
    for (int i = 0; i < 3; ++i) f.Modulo(T::Martillos);
    f.Modulo(T::PuertasPulsaSuelo, {.tapa = true});
    // Six modules exceed the five that short lists are filled up to, so this kind is offered at
    // its own length. The first two block the view.
    for (int i = 0; i < 6; ++i) f.Modulo(T::PuertasDianas, {.tapa = i < 2});
    for (int i = 0; i < 2; ++i) f.Modulo(T::Laser);
    f.Modulo(T::FlechasLaterales);
    for (int i = 0; i < 3; ++i) f.Modulo(T::GusanosCuadrosSimple, {.tapa = i == 0});
    for (int i = 0; i < 5; ++i) f.Modulo(T::SinGravedad);
    f.Modulo(T::GusanosBolasCabeza, {.tapa = true});
    for (int i = 0; i < 2; ++i) f.Modulo(T::FlechasVelocidad);
    f.Modulo(T::OjoGigante, {.tapa = true});
    f.Modulo(T::GusanosCuadrosCabeza, {.tapa = true});
    // Belongs to no known kind. It takes part in the library but must never turn up among the
    // candidates.
    f.Modulo(99);
    f.Listo();
}

std::map<int, int> PorTipo(const Tramo::Lista& lista) {
    std::map<int, int> n;
    for (const auto& o : lista) ++n[o->tipoTramo];
    return n;
}

TEST(Tramo, ListsAreBuiltByKindWithFloorSwitchDoorsTwice) {
    TramoFixture f;
    f.Modulo(T::PuertasPulsaSuelo);
    f.Modulo(T::PuertasPulsaTrampa);
    f.Modulo(T::GusanosCuadrosCabeza);
    f.Modulo(T::PuertasDianas);
    // A kind without a list still stays in obstaculos, which is why five modules are expected
    // there.
    f.Modulo(-1);
    f.Listo();
    Tramo& t = *f.tramo;
    ASSERT_EQ(t.obstaculos.size(), 5u);
    // obstaculos has to keep the order of obstaculosGO, one entry for each object.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(&t.obstaculos[i]->gameObject(), t.obstaculosGO[i].get());
    ASSERT_EQ(t.modulosPuertasPulsaSuelo.size(), 3u);
    // Two modules make three entries: the floor switch door twice in a row, then the trap variant
    // once in the same list.
    EXPECT_EQ(t.modulosPuertasPulsaSuelo[0], t.modulosPuertasPulsaSuelo[1]);
    EXPECT_EQ(t.modulosPuertasPulsaSuelo[2]->tipoTramo, T::PuertasPulsaTrampa);
    EXPECT_EQ(t.modulosGusanosCuadrosCabeza.size(), 1u);
    EXPECT_EQ(t.modulosPuertasDiana.size(), 1u);
    EXPECT_TRUE(t.modulosBasicos.empty());
}

TEST(Tramo, CandidatesGrowWithTheLevelsNovelties) {
    TramoFixture f;
    Biblioteca(f);
    // Entries offered with the filter off (all) and on (only view blockers), by level. Basic modules weigh 5
    // (easy twice), targets 1, each novelty list 5 or its length when longer; blockers are never padded.
    struct Fila {
        int nivel, todos, queTapan;
    };
    // Level 4 goes from 11 to 16 because the four hammers are padded to five. Level 5 adds two
    // blockers, as the single floor switch door is listed twice. Level 7 adds all six target
    // doors, two of them blockers. Levels 2, 6, 10 and 16 onwards bring nothing new, and what came
    // earlier stays on offer.
    const Fila filas[] = {{1, 6, 3},    {2, 6, 3},    {3, 11, 4},   {4, 16, 5},   {5, 21, 7},   {6, 21, 7},
                          {7, 27, 9},   {8, 32, 9},   {9, 37, 9},   {10, 37, 9},  {11, 42, 10}, {12, 47, 10},
                          {13, 52, 11}, {14, 57, 11}, {15, 62, 12}, {16, 62, 12}, {23, 62, 12}, {30, 62, 12}};
    for (const Fila& fila : filas) {
        SCOPED_TRACE(fila.nivel);
        f.player->nivelActual = fila.nivel;
        EXPECT_EQ(f.tramo->obstaculosPermitidoPorElNivelActual(false).size(), static_cast<std::size_t>(fila.todos));
        const auto queTapan = f.tramo->obstaculosPermitidoPorElNivelActual(true);
        EXPECT_EQ(queTapan.size(), static_cast<std::size_t>(fila.queTapan));
        for (const auto& o : queTapan) EXPECT_TRUE(o->tapoLaVisionBastante);
    }

    f.player->nivelActual = 30;
    // The counts add up to the 62 of the table. GusanosCuadrosCabeza and kind 99 are in the
    // library but missing here, since they are not offered even at level 30.
    const std::map<int, int> esperado = {{T::Basico, 5},
                                         {T::Dianas, 1},
                                         {T::GusanosBolasSimple, 5},
                                         {T::Martillos, 5},
                                         {T::PuertasPulsaSuelo, 5},
                                         {T::PuertasDianas, 6},
                                         {T::Laser, 5},
                                         {T::FlechasLaterales, 5},
                                         {T::GusanosCuadrosSimple, 5},
                                         {T::SinGravedad, 5},
                                         {T::GusanosBolasCabeza, 5},
                                         {T::FlechasVelocidad, 5},
                                         {T::OjoGigante, 5}};
    EXPECT_EQ(PorTipo(f.tramo->obstaculosPermitidoPorElNivelActual(false)), esperado);
}

TEST(Tramo, AShortNoveltyListIsPaddedWithRandomRepeatsOfItsOwnModules) {
    TramoFixture f(7);
    Biblioteca(f);
    f.player->nivelActual = 4;
    // The four hammer modules: each once, and one of them once more at random.
    std::map<const Obstaculo*, int> repetido;
    for (int i = 0; i < 400; ++i) {
        std::map<const Obstaculo*, int> n;
        // The candidates are built again on each call, so the repeated hammer is drawn anew in
        // every round.
        for (const auto& o : f.tramo->obstaculosPermitidoPorElNivelActual(false))
            if (o->tipoTramo == T::Martillos) ++n[o];
        // All four must be present each time: padding adds an entry and does not push a module
        // out.
        ASSERT_EQ(n.size(), 4u);
        for (const auto& [o, k] : n)
            if (k == 2) ++repetido[o];
    }
    ASSERT_EQ(repetido.size(), 4u);
    // With one repeat shared evenly among four modules, each should be the repeated one in a
    // quarter of the rounds.
    for (const auto& [o, k] : repetido) EXPECT_NEAR(k / 400.0, 0.25, 0.07);
}

TEST(Tramo, ExclusiveListsFollowTheLevelFifteenBelowAboveFifteen) {
    TramoFixture f;
    Biblioteca(f);
    Tramo& t = *f.tramo;
    // Above 15 the level is taken less 15: 19 gives the list of 4, 27 that of 12 and 30 that of
    // 15. Levels 16, 17, 21 and 25 fall on 1, 2, 6 and 10, which have no exclusive kind.
    const std::pair<int, const Tramo::Lista*> casos[] = {{1, nullptr},
                                                         {2, nullptr},
                                                         {3, &t.modulosGusanosBolasSimple},
                                                         {4, &t.modulosMartillos},
                                                         {5, &t.modulosPuertasPulsaSuelo},
                                                         {6, nullptr},
                                                         {7, &t.modulosPuertasDiana},
                                                         {8, &t.modulosLaser},
                                                         {9, &t.modulosFlechasLaterales},
                                                         {10, nullptr},
                                                         {11, &t.modulosGusanosCuadrosSimple},
                                                         {12, &t.modulosSinGravedad},
                                                         {13, &t.modulosGusanosBolasCabeza},
                                                         {14, &t.modulosFlechasVelocidad},
                                                         {15, &t.modulosOjoGigante},
                                                         {16, nullptr},
                                                         {17, nullptr},
                                                         {19, &t.modulosMartillos},
                                                         {21, nullptr},
                                                         {25, nullptr},
                                                         {27, &t.modulosSinGravedad},
                                                         {30, &t.modulosOjoGigante}};
    for (const auto& [nivel, lista] : casos) {
        SCOPED_TRACE(nivel);
        // Compares addresses, so the method has to return the segment's own list and not a copy of
        // it.
        EXPECT_EQ(t.dimeLosModulosExclusivosDeEsteNivel(nivel), lista);
        EXPECT_EQ(t.esteNivelTieneModulosExclusivos(nivel), lista != nullptr);
        // The two calls above receive the level as an argument, while the one below takes it from
        // the player, so it must be set first.
        f.player->nivelActual = nivel;
        Obstaculo* e = t.dameUnModuloExclusivoDelNivelActual();
        if (lista)
            EXPECT_TRUE(std::any_of(lista->begin(), lista->end(), [e](const auto& o) { return o.get() == e; }));
        else
            EXPECT_EQ(e, nullptr);
    }
}

TEST(Tramo, TheLevelsExclusiveModuleComesAfterFiveFilledSegments) {
    struct Caso {
        int nivel;
        bool tieneExclusivo;
    };
    for (const Caso c : {Caso{4, true}, Caso{19, true}, Caso{16, false}, Caso{1, false}}) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(::testing::Message() << "level " << c.nivel << " seed " << seed);
            TramoFixture f(seed);
            // Every module blocks the view, so the view rule never changes a pick.
            for (int i = 0; i < 4; ++i) f.Modulo(T::Basico, {.tapa = true});
            for (int i = 0; i < 2; ++i) f.Modulo(T::Martillos, {.tapa = true});
            f.Listo();
            f.player->nivelActual = c.nivel;
            // Marks the empty opening segment as already placed, so the first fill gets a module.
            f.player->tramoVacioColocado = true;
            f.player->numBloquesSinPonerUnExclusivoDelNivel = 3;  // carried over from an earlier run
            int contenido = 0;
            for (int i = 0; i < 60; ++i) {
                // Read before the fill, because a checkpoint fill puts this counter back to 0.
                const bool checkPoint = f.player->numBloquesColocadosSinCheckPoint >= 5;
                f.tramo->ColocarObstaculos();
                // A checkpoint holds no module and does not advance the count towards the
                // exclusive one.
                if (checkPoint) continue;
                ++contenido;
                if (!c.tieneExclusivo) {
                    // At a level without exclusive modules the carried-over value must stay as it
                    // was, neither counted up nor cleared.
                    EXPECT_EQ(f.player->numBloquesSinPonerUnExclusivoDelNivel, 3);
                    continue;
                }
                // From the initial 3 the first filled segments give 4, 5 and 0, and then 0 again
                // at every sixth one. The segment that brings it to 0 must hold the exclusive
                // module. At level 4 a hammer may also come from the ordinary pick, and that does
                // not restart the count.
                const int esperado = (3 + contenido) % 6;
                EXPECT_EQ(f.player->numBloquesSinPonerUnExclusivoDelNivel, esperado);
                if (esperado == 0) { EXPECT_EQ(f.Encendido()->tipoTramo, T::Martillos); }
            }
        }
    }
}

TEST(Tramo, NeverFiveSegmentsInARowLeaveTheViewOpen) {
    TramoFixture f(3);
    // Each of these is entered twice and the harder blocker below once, which makes the blocker
    // one entry in eleven.
    for (int i = 0; i < 5; ++i) f.Modulo(T::Basico);
    f.Modulo(T::Basico, {.tapa = true, .dificultad = 2});
    f.Listo();
    f.player->tramoVacioColocado = true;
    int seguidos = 0, maximo = 0, forzados = 0;
    for (int i = 0; i < 900; ++i) {
        const bool checkPoint = f.player->numBloquesColocadosSinCheckPoint >= 5;
        // Saved before the fill, since a value of 4 here means that this very fill must pick a
        // blocker.
        const int antes = f.player->numeroDeTramosSeguidosSinTapar;
        f.tramo->ColocarObstaculos();
        if (checkPoint) {
            EXPECT_EQ(f.player->numeroDeTramosSeguidosSinTapar, antes);  // checkpoints do not count
            continue;
        }
        Obstaculo* m = f.Encendido();
        ASSERT_NE(m, nullptr);
        // The test keeps its own run of open segments and compares it with the player's counter
        // after each filled segment.
        seguidos = m->tapoLaVisionBastante ? 0 : seguidos + 1;
        maximo = std::max(maximo, seguidos);
        if (antes == 4) {
            ++forzados;
            EXPECT_TRUE(m->tapoLaVisionBastante);
        }
        EXPECT_EQ(f.player->numeroDeTramosSeguidosSinTapar, seguidos);
    }
    // Equality checks both sides of the rule: four open segments in a row do occur, and a fifth
    // never follows.
    EXPECT_EQ(maximo, 4);
    EXPECT_GT(forzados, 50);  // with one blocker in eleven entries the rule is what keeps the view closed
}

TEST(Tramo, EverySixthSegmentIsACheckpointAndTheFirstOfARunIsEmpty) {
    TramoFixture f;
    // There is one drone place and one turret place. Level 1 places only drones, so each filled
    // segment must show exactly one enemy.
    f.Modulo(T::Basico, {.tapa = true, .techo = true, .pared = true, .suelo = true}, {{0, 4, 0}}, {{2, 0, 3}});
    f.Listo();
    Tramo& t = *f.tramo;
    f.puntos->tramosCompletados = 45;  // every place gets its enemy
    t.drones[0]->gameObject().SetActive(true);  // left over from the previous run
    for (int fill = 1; fill <= 13; ++fill) {
        SCOPED_TRACE(fill);
        t.ColocarObstaculos();
        // Fills 6 and 12 are the checkpoints. The empty opening segment counts among the five that
        // come before the first of them.
        const bool checkPoint = fill % 6 == 0;
        EXPECT_EQ(TramoFixture::On(t.obstaculoCheckPoint), checkPoint);
        // Both the empty segment and a checkpoint must also switch off enemies left by what was
        // there before, such as the drone turned on above.
        if (fill == 1 || checkPoint) {
            EXPECT_EQ(TramoFixture::Encendidos(t.drones), 0);
            for (const auto* pool : {&t.torretas, &t.morteros, &t.minas}) EXPECT_EQ(TramoFixture::Encendidos(*pool), 0);
        }
        if (fill == 1) {
            EXPECT_EQ(f.Encendido(), nullptr);
            EXPECT_TRUE(TramoFixture::On(t.sueloNormal));  // the shell is there, the module is not
            EXPECT_TRUE(TramoFixture::On(t.techoNormal));
        } else if (checkPoint) {
            EXPECT_EQ(f.Encendido(), nullptr);
            EXPECT_TRUE(TramoFixture::On(t.sueloVentana));
            // These are all the shell pieces except sueloVentana. A checkpoint keeps just that
            // floor and its own object, so a new shell piece should be added to this list too.
            for (const auto* off :
                 {&t.sueloNormal, &t.sueloVentanaAlternativo, &t.techoNormal, &t.techoVentana, &t.paredDerechaNormal,
                  &t.paredIzquierdaNormal, &t.paredDerechaVentana, &t.paredIzquierdaVentana, &t.reverb,
                  &t.esquinaSuperiorDercha, &t.esquinaSuperiorIzquierda, &t.esquinaInferiorDerecha,
                  &t.esquinaInferiorIzquierda})
                EXPECT_FALSE(TramoFixture::On(*off));
            EXPECT_EQ(f.player->numBloquesColocadosSinCheckPoint, 0);
        } else {
            EXPECT_NE(f.Encendido(), nullptr);
            EXPECT_EQ(TramoFixture::Encendidos(t.drones), 1);  // level 1: drones, at every place
        }
    }
    // Thirteen fills, less the empty first one and the two checkpoints, leave ten placed modules.
    EXPECT_EQ(t.modulosColocadosPorTipo[T::Basico], 10);
}

TEST(Tramo, TheShellFollowsTheModulesNeedsAndChanceOtherwise) {
    struct Caso {
        const char* nombre;
        TramoFixture::Banderas banderas;
        bool morterosEnPared;
    };
    // Each case starts from a view-blocking module and adds one demand, apart from "open view",
    // which drops the blocking, and "open space", which combines the space flag with demands for
    // ceiling and walls.
    const Caso casos[] = {
        {"free", {.tapa = true}, true},
        {"open view", {}, true},
        {"ceiling", {.tapa = true, .techo = true}, true},
        {"walls", {.tapa = true, .pared = true}, false},
        {"floor", {.tapa = true, .suelo = true}, true},
        {"open space", {.tapa = true, .espacio = true, .techo = true, .pared = true}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TramoFixture f(11);
        Obstaculo& m = f.Modulo(T::Basico, c.banderas);
        m.puedoTenerMorterosEnPared = c.morterosEnPared;
        f.Listo();
        Tramo& t = *f.tramo;
        f.player->tramoVacioColocado = true;
        // enElEspacio overrides the demand for a ceiling, and likewise for walls in the next line,
        // so these pieces are left to chance again.
        const bool techoLibre = !c.banderas.techo || c.banderas.espacio;
        const bool paredLibre = !c.banderas.pared || c.banderas.espacio;
        std::map<std::string, int> cuenta;
        int llenos = 0;
        for (int i = 0; i < 1200; ++i) {
            // Sets the counter back before it can trigger a checkpoint, so all 1200 fills hold the
            // module and count towards the shares.
            if (f.player->numBloquesColocadosSinCheckPoint >= 5) f.player->numBloquesColocadosSinCheckPoint = 0;
            t.ColocarObstaculos();
            ++llenos;
            auto on = [](const platform::Ref<platform::GameObject>& g) { return TramoFixture::On(g); };
            // Each piece adds 0 or 1. Exactly one floor must be on, while a ceiling or a wall may
            // be missing altogether, which is why those are checked for at most one.
            const int suelos = on(t.sueloNormal) + on(t.sueloVentana) + on(t.sueloVentanaAlternativo);
            ASSERT_EQ(suelos, 1);
            ASSERT_LE(on(t.techoNormal) + on(t.techoVentana), 1);
            ASSERT_LE(on(t.paredDerechaNormal) + on(t.paredDerechaVentana), 1);
            ASSERT_LE(on(t.paredIzquierdaNormal) + on(t.paredIzquierdaVentana), 1);
            const bool techo = on(t.techoNormal) || on(t.techoVentana);
            const bool derecha = on(t.paredDerechaNormal) || on(t.paredDerechaVentana);
            const bool izquierda = on(t.paredIzquierdaNormal) || on(t.paredIzquierdaVentana);
            // An upper corner joins the ceiling to the wall on its side, so it is on when either
            // is there and off only when both are missing.
            EXPECT_EQ(on(t.esquinaSuperiorDercha), techo || derecha);
            EXPECT_EQ(on(t.esquinaSuperiorIzquierda), techo || izquierda);
            EXPECT_TRUE(on(t.esquinaInferiorDerecha) && on(t.esquinaInferiorIzquierda));  // a floor is always on
            // Two conditions together: a plain floor and a module that blocks the view. In the
            // "open view" case it therefore stays off on every fill.
            EXPECT_EQ(on(t.reverb), on(t.sueloNormal) && c.banderas.tapa);
            // The flags must match the walls of the current fill, so a window or a missing wall
            // clears them again. In the "walls" case both plain walls are always on, yet the flags
            // stay false because the module does not allow wall mortars.
            EXPECT_EQ(m.tengoParedNormalDondeColocaraMorterosDerecha, on(t.paredDerechaNormal) && c.morterosEnPared);
            EXPECT_EQ(m.tengoParedNormalDondeColocaraMorterosIzquierda,
                      on(t.paredIzquierdaNormal) && c.morterosEnPared);
            if (!techoLibre) { ASSERT_TRUE(on(t.techoNormal)); }
            if (!paredLibre) { ASSERT_TRUE(on(t.paredDerechaNormal) && on(t.paredIzquierdaNormal)); }
            if (c.banderas.suelo) { ASSERT_TRUE(on(t.sueloNormal)); }
            cuenta["techoNormal"] += on(t.techoNormal);
            cuenta["techoVentana"] += on(t.techoVentana);
            cuenta["derechaNormal"] += on(t.paredDerechaNormal);
            cuenta["derechaVentana"] += on(t.paredDerechaVentana);
            cuenta["izquierdaNormal"] += on(t.paredIzquierdaNormal);
            cuenta["izquierdaVentana"] += on(t.paredIzquierdaVentana);
            cuenta["sueloNormal"] += on(t.sueloNormal);
            cuenta["sueloVentana"] += on(t.sueloVentana);
        }
        auto frecuencia = [&](const char* k) { return cuenta[k] / static_cast<double>(llenos); };
        if (c.banderas.espacio) {
            EXPECT_FALSE(m.techoObligatorio);  // cleared on the module for good
            EXPECT_FALSE(m.paredObligatoria);
        }
        if (techoLibre) {
            // A free ceiling has three equally likely outcomes: plain, window or none. Over 1200
            // fills one standard deviation is about 0.014, so the margin of 0.045 is a little more
            // than three. Free walls follow the same split, each side on its own count.
            EXPECT_NEAR(frecuencia("techoNormal"), 0.333, 0.045);
            EXPECT_NEAR(frecuencia("techoVentana"), 0.333, 0.045);
        }
        if (paredLibre) {
            for (const char* k : {"derechaNormal", "derechaVentana", "izquierdaNormal", "izquierdaVentana"})
                EXPECT_NEAR(frecuencia(k), 0.333, 0.045) << k;
        }
        if (!c.banderas.suelo) {
            // The remaining 0.3 goes to sueloVentanaAlternativo. It needs no check of its own,
            // because the loop already asserts that exactly one floor is on.
            EXPECT_NEAR(frecuencia("sueloNormal"), 0.3, 0.045);
            EXPECT_NEAR(frecuencia("sueloVentana"), 0.4, 0.045);
        }
    }
}

}  // namespace
