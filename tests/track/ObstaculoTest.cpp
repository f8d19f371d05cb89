/*
 * Checks how a module places enemies in its segment: which kind it picks at each level, how many
 * places it fills as the run goes on, where the enemies end up, and which bonus spheres come back
 * when it is switched on. Each test builds a TramoFixture, adds modules, calls Listo, and then
 * drives the module after setting whatever score, level or wall flags it needs. Placements are
 * read back from the segment's enemy pools, where a switched-on object counts as placed. Random
 * choices are checked as shares over many trials, with the generator seeded by the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "track/TramoFixture.h"

using namespace game;
using game::testing::TramoFixture;
using platform::GameObject;
using platform::Vector3;

namespace {

// Places at distinct x, so where an enemy stands tells which place it took.
std::vector<Vector3> Lugares(int n, float y) {
    std::vector<Vector3> v;
    // Place i stands at x = i - 4, so Lugares(3, 4) gives (-4, 4, 2), (-3, 4, 2) and (-2, 4, 2).
    // The cap test gets the index back as x + 4, so the two offsets must change together.
    for (int i = 0; i < n; ++i) v.emplace_back(static_cast<float>(i) - 4, y, 2);
    return v;
}

// Which enemy kind a placement used, by the pools it switched on.
std::string Clase(const Tramo& t) {
    if (TramoFixture::Encendidos(t.minas)) return "mines";
    if (TramoFixture::Encendidos(t.torretas)) return "turrets";
    // The first switched-on mortar decides for the whole placement. Wall mortars sit at x 9.3 or
    // -9.3, while the six floor places used with this function span -4 to 1, so 9 separates them.
    for (const auto& m : t.morteros)
        if (TramoFixture::On(m))
            return std::fabs(m->transform().localPosition().x) > 9 ? "wall mortars" : "floor mortars";
    // Drones have to come after the mortars: from level 13 on a mortar placement also switches on
    // drones, and would be read as a drone placement if this line came first.
    if (TramoFixture::Encendidos(t.drones)) return "drones";
    return "none";
}

TEST(Obstaculo, AtCreationItFindsItsSegmentAndItsPlaces) {
    TramoFixture f;
    // The fixture only creates the place objects and sets the flags. The lists checked below are
    // filled by the module itself, so both modules must exist before Listo ends the build.
    Obstaculo& m = f.Modulo(Obstaculo::Basico, {}, Lugares(3, 4), Lugares(2, 0));
    Obstaculo& vacio = f.Modulo(Obstaculo::Basico);
    f.Listo();
    EXPECT_EQ(m.m_tramo.get(), f.tramo);
    ASSERT_EQ(m.posicionesDrones.size(), 3u);
    ASSERT_EQ(m.posicionesTorretas.size(), 2u);
    EXPECT_EQ(m.posicionesDrones[2]->localPosition(), Vector3(-2, 4, 2));
    EXPECT_TRUE(vacio.posicionesDrones.empty());
    EXPECT_TRUE(vacio.posicionesTorretas.empty());
}

TEST(Obstaculo, SwitchingItOnRearmsItsBonusSpheres) {
    TramoFixture f;
    Obstaculo& m = f.Modulo(Obstaculo::Basico);
    // Spheres reach the module in two ways: below a GrupoBonus child, where the Cuerpo of each
    // sphere is what gets switched off and on, and as objects listed directly in esferasBonusGO.
    GameObject& grupo = f.world.CreateGameObject("GrupoBonus", &m.transform());
    std::vector<GameObject*> cuerpos;
    for (int i = 0; i < 3; ++i) {
        GameObject& esfera = f.world.CreateGameObject("Esfera", &grupo.transform());
        cuerpos.push_back(&f.world.CreateGameObject("Cuerpo", &esfera.transform()));
        f.world.CreateGameObject("Efecto", &esfera.transform());
    }
    GameObject& fija = f.world.CreateGameObject("Fija", &m.transform());
    m.esferasBonusGO.emplace_back(&fija);
    f.Listo();
    for (auto* c : cuerpos) c->SetActive(false);  // picked up on an earlier pass
    fija.SetActive(false);
    m.gameObject().SetActive(true);
    for (auto* c : cuerpos) EXPECT_TRUE(c->activeSelf());
    EXPECT_TRUE(fija.activeSelf());
}

TEST(Obstaculo, TheLevelDecidesTheEnemyKind) {
    // Percent of placements by kind: mines, drones, turrets, wall mortars, floor mortars.
    struct Fila {
        int desde, hasta;
        double minas, drones, torretas, pared, suelo;
    };
    // From level 2 on the rows add up to 99, for example 30 + 39 + 30 at level 6, hence the
    // division by 99 below. Level 1 gives 100 / 99 = 1.01, which the margin of 0.06 absorbs.
    const Fila filas[] = {{1, 1, 0, 100, 0, 0, 0},     {2, 2, 0, 29, 0, 0, 70},      {3, 5, 0, 49, 0, 0, 50},
                          {6, 6, 0, 30, 39, 0, 30},    {7, 9, 0, 33, 32, 0, 34},     {10, 10, 0, 20, 20, 39, 20},
                          {11, 15, 0, 25, 25, 24, 25}, {16, 16, 39, 15, 15, 15, 15}, {17, 30, 19, 20, 20, 20, 20}};
    TramoFixture f(5);
    Obstaculo& m = f.Modulo(Obstaculo::Basico, {}, Lugares(6, 4), Lugares(6, 0));
    f.Listo();
    f.puntos->tramosCompletados = 45;  // every place is taken until the cap
    // Both walls are offered to the mortars. Without a plain wall they would land on the floor,
    // and the wall share would read as zero.
    m.tengoParedNormalDondeColocaraMorterosDerecha = m.tengoParedNormalDondeColocaraMorterosIzquierda = true;
    for (const Fila& fila : filas) {
        for (int nivel = fila.desde; nivel <= fila.hasta; ++nivel) {
            SCOPED_TRACE(nivel);
            f.player->nivelActual = nivel;
            std::map<std::string, int> n;
            const int pruebas = 600;
            for (int i = 0; i < pruebas; ++i) {
                // Nothing clears the pools between trials, so the counts hold only if each
                // placement also switches off the enemies of the one before. A leftover mine would
                // make Clase answer "mines" from then on.
                m.PonerEnemigosEnPosicion();
                const std::string clase = Clase(*f.tramo);
                ++n[clase];
                // From level 13 on a mortar module also gets drones.
                if (clase.find("mortars") != std::string::npos) {
                    EXPECT_EQ(TramoFixture::Encendidos(f.tramo->drones) > 0, nivel >= 13);
                }
            }
            // Looking up a kind that never came up creates it with a count of 0, so its share is 0
            // and can still be compared.
            auto p = [&](const char* k) { return n[k] / static_cast<double>(pruebas); };
            EXPECT_NEAR(p("mines"), fila.minas / 99, 0.06);
            EXPECT_NEAR(p("drones"), fila.drones / 99, 0.06);
            EXPECT_NEAR(p("turrets"), fila.torretas / 99, 0.06);
            EXPECT_NEAR(p("wall mortars"), fila.pared / 99, 0.06);
            EXPECT_NEAR(p("floor mortars"), fila.suelo / 99, 0.06);
        }
    }
}

TEST(Obstaculo, EachPlaceTakesAnEnemyByChanceUntilOneOverTheCap) {
    // Inside this test the enum hides the function Clase above. Its order also gives the number
    // printed as "kind" in the trace.
    enum Clase { dron, torreta, mina, mortero };
    // Percent chance per place by run progress t (segments), and the cap, as the table gives them.
    struct Banda {
        float t;
        double dron, torreta, mina, mortero;
        int tope;
    };
    const Banda bandas[] = {{5, 50, 40, 50, 35, 2},
                            {15, 70, 50, 70, 50, 3},
                            {25, 80, 60, 80, 60, 4},
                            {35, 90, 70, 90, 70, 4},
                            {45, 100, 100, 100, 90, 4}};
    // Mortars grow shy once three are in.
    auto factorMortero = [](int colocados) {
        // Multiplies the base chance of the band. At t 35 the mortar base of 70 percent becomes
        // 0.35 with three placed and 0.21 with four.
        return colocados == 3 ? 0.5 : colocados == 4 ? 0.3 : colocados > 4 ? 0.2 : 1.0;
    };
    const int lugares = 10;
    for (const Banda& b : bandas) {
        for (Clase clase : {dron, torreta, mina, mortero}) {
            SCOPED_TRACE(::testing::Message() << "t " << b.t << " kind " << clase);
            // Each pool holds as many enemies as there are places, so only chance and the cap can
            // limit a placement here.
            TramoFixture f(17, lugares);
            Obstaculo& m = f.Modulo(Obstaculo::Basico, {}, Lugares(lugares, 4), Lugares(lugares, 0));
            f.Listo();
            f.puntos->tramosCompletados = b.t;
            // The switched-on enemies of the kind under test.
            auto encendidos = [&] {
                std::vector<const GameObject*> v;
                if (clase == dron) {
                    for (const auto& d : f.tramo->drones)
                        if (TramoFixture::On(d)) v.push_back(&d->gameObject());
                    return v;
                }
                const auto& pool = clase == torreta ? f.tramo->torretas
                                   : clase == mina  ? f.tramo->minas
                                                    : f.tramo->morteros;
                for (const auto& e : pool)
                    if (TramoFixture::On(e)) v.push_back(e);
                return v;
            };
            std::vector<int> vistos(lugares + 1, 0), puestos(lugares + 1, 0);
            int maximo = 0;
            for (int prueba = 0; prueba < 1500; ++prueba) {
                // The calls below place one kind directly, so the test empties the pools itself;
                // enemies of an earlier trial would otherwise be counted again.
                f.tramo->eliminarTodosLosEnemigos();
                switch (clase) {
                    case dron: m.PonerDrones(); break;
                    case torreta: m.PonerTorretas(); break;
                    case mina: m.PonerMinas(); break;
                    case mortero: m.PonerMorteros(false); break;
                }
                std::vector<bool> ocupado(lugares, false);
                int n = 0;
                for (const GameObject* e : encendidos()) {
                    // Undoes the x = i - 4 of Lugares, which holds for drone and turret places
                    // alike. Rounding removes float error before the value is used as an index.
                    const int lugar = static_cast<int>(std::lround(e->transform().position().x + 4));
                    ocupado[static_cast<std::size_t>(lugar)] = true;
                    ++n;
                }
                maximo = std::max(maximo, n);
                int antes = 0;
                for (int i = 0; i < lugares; ++i) {
                    // Walks the places in list order and files each one under the number of
                    // enemies placed before it. With places 0 and 2 taken, place 0 is a hit under
                    // 0, place 1 a miss under 1, place 2 a hit under 1, and the rest are misses
                    // under 2. Hits over visits then give the chance for each count.
                    ++vistos[static_cast<std::size_t>(antes)];
                    if (ocupado[static_cast<std::size_t>(i)]) {
                        ++puestos[static_cast<std::size_t>(antes)];
                        ++antes;
                    }
                }
            }
            const double base = clase == dron      ? b.dron
                                : clase == torreta ? b.torreta
                                : clase == mina    ? b.mina
                                                   : b.mortero;
            for (int c = 0; c <= lugares; ++c) {
                const auto k = static_cast<std::size_t>(c);
                // Counts that were rarely visited are skipped, since their share would swing too
                // much for a margin of 0.05.
                if (vistos[k] < 300) continue;
                // The chance becomes zero only above the cap, not at it. With tope 2 a place can
                // still be taken while two enemies are in, and the next ones cannot once there are
                // three. That is why the largest number seen must be tope + 1.
                double esperado = c > b.tope ? 0 : base / 100 * (clase == mortero ? factorMortero(c) : 1.0);
                EXPECT_NEAR(puestos[k] / static_cast<double>(vistos[k]), esperado, 0.05) << "with " << c << " placed";
            }
            EXPECT_EQ(maximo, b.tope + 1);
        }
    }
}

TEST(Obstaculo, PlacementStopsWhenThePoolIsUsedUp) {
    // Three turrets for six places. At 45 completed segments every place is taken and the cap
    // would allow five, so the pool is what ends the placement, and places 0 to 2 get the turrets.
    TramoFixture f(1, 3);
    Obstaculo& m = f.Modulo(Obstaculo::Basico, {}, {}, Lugares(6, 0));
    f.Listo();
    f.puntos->tramosCompletados = 45;
    m.PonerTorretas();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(TramoFixture::On(f.tramo->torretas[i]));
        // Turrets stand on the floor at the place's x and z.
        EXPECT_EQ(f.tramo->torretas[i]->transform().localPosition(), Vector3(static_cast<float>(i) - 4, 0.5f, 2));
    }
}

TEST(Obstaculo, DronesFlyToTheirPlaceAndMinesFloatAtItsFirstPoint) {
    TramoFixture f;
    Obstaculo& m = f.Modulo(Obstaculo::Basico);
    // Modulo gives each drone place exactly one point. This test needs places with two, one and
    // none, so it builds the same hierarchy by hand, before Listo.
    GameObject& posiciones = f.world.CreateGameObject("PosicionesDrones", &m.transform());
    auto lugar = [&](Vector3 p, int puntos) {
        GameObject& l = f.world.CreateGameObject("Lugar", &posiciones.transform());
        l.transform().setLocalPosition(p);
        // Points are local to their place. For the place at (-3, 3, 0) they land at (-3, 4, 0) and
        // (-2, 4, 0), and the first is the one expected below.
        for (int i = 0; i < puntos; ++i)
            f.world.CreateGameObject("Punto", &l.transform())
                .transform()
                .setLocalPosition({static_cast<float>(i), 1, 0});
    };
    lugar({-3, 3, 0}, 2);
    lugar({0, 3, 0}, 1);
    lugar({3, 3, 0}, 0);
    m.tengoDrones = true;
    f.Listo();
    f.puntos->tramosCompletados = 45;
    // No place or point lies here, so the later check can tell a drone that was left alone from
    // one that was moved.
    f.tramo->drones[2]->transform().setPosition({9, 9, 9});
    m.PonerDrones();
    EXPECT_EQ(f.tramo->drones[0]->transform().position(), Vector3(-3, 4, 0));
    EXPECT_EQ(f.tramo->drones[1]->transform().position(), Vector3(0, 4, 0));
    EXPECT_TRUE(TramoFixture::On(f.tramo->drones[2]));
    EXPECT_EQ(f.tramo->drones[2]->transform().position(), Vector3(9, 9, 9));  // a place without points: it stays
    // Mines use the drone places but come from their own pool, so the drones still switched on do
    // not matter.
    m.PonerMinas();
    EXPECT_EQ(f.tramo->minas[0]->transform().position(), Vector3(-3, 4, 0));
    EXPECT_EQ(f.tramo->minas[1]->transform().position(), Vector3(0, 4, 0));
}

TEST(Obstaculo, WallMortarsSpreadOverThePlainWallsTheSegmentHas) {
    struct Caso {
        bool derecha, izquierda;
        double enIzquierda;  // share of mortars on the left wall; negative: on the floor
    };
    for (const Caso c : {Caso{true, false, 0}, Caso{false, true, 1}, Caso{true, true, 0.5}, Caso{false, false, -1}}) {
        SCOPED_TRACE(::testing::Message() << "right " << c.derecha << " left " << c.izquierda);
        TramoFixture f(23);
        Obstaculo& m = f.Modulo(Obstaculo::Basico, {}, {}, Lugares(6, 0));
        f.Listo();
        f.puntos->tramosCompletados = 45;
        m.tengoParedNormalDondeColocaraMorterosDerecha = c.derecha;
        m.tengoParedNormalDondeColocaraMorterosIzquierda = c.izquierda;
        int izquierda = 0, total = 0, cercanos = 0;
        for (int prueba = 0; prueba < 400; ++prueba) {
            f.tramo->eliminarTodosLosEnemigos();
            m.PonerTorretasPared();
            std::vector<platform::Vector2> sitios;
            for (const auto& e : f.tramo->morteros) {
                if (!TramoFixture::On(e)) continue;
                ++total;
                const platform::Transform& t = e->transform();
                const Vector3 p = t.localPosition();
                const bool escudo = t.Find("Escudo")->gameObject().activeSelf();
                // With no plain wall the same call falls back to the floor, upright and with the
                // shield on. The wall checks below do not apply then, and izquierda and cercanos
                // stay at 0.
                if (c.enIzquierda < 0) {
                    EXPECT_EQ(p.y, 0.5f);
                    EXPECT_TRUE(escudo);
                    EXPECT_LT(platform::Quaternions::Angle(t.localRotation(), platform::Quaternions::Identity()),
                              0.01f);
                    continue;
                }
                EXPECT_FALSE(escudo);
                EXPECT_GE(p.y, 7.5f);
                EXPECT_LE(p.y, 15.0f);
                EXPECT_LE(std::fabs(p.z), 6.3f);
                const bool lado = p.x < 0;
                izquierda += lado;
                EXPECT_EQ(std::fabs(p.x), 9.3f);
                // The side read from the sign of x also fixes the expected rotation, so a mortar
                // turned for the opposite wall fails here.
                const Vector3 esperado = lado ? Vector3(-90, 0, -90) : Vector3(90, 0, 90);
                EXPECT_LT(platform::Quaternions::Angle(t.localRotation(), platform::Quaternions::Euler(esperado)),
                          0.01f);
                // Distances are taken in the y-z plane over both walls together, so mortars facing
                // each other across the segment must be 2.5 apart too. Comparing each one with the
                // earlier spots of its trial covers every pair once.
                for (const auto& s : sitios) cercanos += glm::distance(s, platform::Vector2(p.y, p.z)) < 2.5f;
                sitios.emplace_back(p.y, p.z);
            }
        }
        // Asks for more than one mortar per trial on average, so that the spacing and share checks
        // do not pass on too few samples.
        ASSERT_GT(total, 400);
        EXPECT_EQ(cercanos, 0);
        if (c.enIzquierda >= 0) { EXPECT_NEAR(izquierda / static_cast<double>(total), c.enIzquierda, 0.05); }
    }
}

}  // namespace
