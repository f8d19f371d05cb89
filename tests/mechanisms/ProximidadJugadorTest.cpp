/*
 * Checks the distance gate that thins out the work of pieces far from the player's head. The
 * gate's memory, a tick counter and the last situation, lives in a small fixture and is handed to
 * every call, so successive calls stand for successive frames. The cases cover the rhythm of
 * evaluation, the edges of the near band with and without quality scaling, and a world with no
 * player head.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "enemies/ProximidadJugador.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/World.h"

using namespace game;
using platform::GameObject;
using Situacion = ProximidadJugador::SituacionDelJugador;

namespace {

// The head at z 0 and a piece whose z is set per case; the gate is called directly, one call per frame.
struct Gate {
    Gate() {
        GameObject& p = world.CreateGameObject("Player");
        p.AddComponent<PlayerVR>().cabeza = &p.transform();
        pieza = &world.CreateGameObject("Pieza").transform();
    }
    bool Evaluar(int limite, float delante, float detras, bool escalar = true) {
        return ProximidadJugador::Evaluar(ticks, situacion, *pieza, limite, delante, detras, escalar);
    }
    platform::World world;
    platform::Transform* pieza;
    int ticks = 0;
    Situacion situacion = ProximidadJugador::desconocido;
};

TEST(ProximidadJugador, AFarPieceSkipsTheLimitInFramesAndANearOneEvaluatesEveryFrame) {
    std::vector<int> everyFrame(63);
    std::iota(everyFrame.begin(), everyFrame.end(), 1);
    // With a limit of 30 a far piece is evaluated on the first call and again after 30 skipped
    // ones: frames 1, 32 and 63. At z 10 the difference is -10, inside the band, and no frame is
    // skipped.
    const std::pair<float, std::vector<int>> cases[] = {{100, {1, 32, 63}}, {10, everyFrame}};
    for (const auto& [z, expected] : cases) {
        SCOPED_TRACE(z);
        Gate g;
        g.pieza->setPosition({0, 0, z});
        std::vector<int> evaluated;
        for (int frame = 1; frame <= 63; ++frame)
            if (g.Evaluar(30, 70, 20)) evaluated.push_back(frame);
        EXPECT_EQ(evaluated, expected);
    }
}

TEST(ProximidadJugador, TheNearBandIncludesItsEdgesAndScalesWithQuality) {
    struct Case {
        float d;  // head z minus piece z
        float m;  // 0: no quality manager
        bool escalar;
        Situacion expected;
    };
    // delante bounds the negative side and detras the positive one. The multiplier scales both:
    // 0.5 gives -35 to 10, and 1.5 moves the lower edge to -105. With escalar false the band stays
    // -70 to 20.
    const Case cases[] = {
        {0, 0, true, ProximidadJugador::cerca},        {-70, 0, true, ProximidadJugador::cerca},
        {-70.01f, 0, true, ProximidadJugador::lejos},   {20, 0, true, ProximidadJugador::cerca},
        {20.01f, 0, true, ProximidadJugador::lejos},    {-35, 0.5f, true, ProximidadJugador::cerca},
        {-35.01f, 0.5f, true, ProximidadJugador::lejos}, {10.01f, 0.5f, true, ProximidadJugador::lejos},
        {-105, 1.5f, true, ProximidadJugador::cerca},   {-70, 0.5f, false, ProximidadJugador::cerca},
        {20.01f, 1.5f, false, ProximidadJugador::lejos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << ", m " << c.m << ", escalar " << c.escalar);
        Gate g;
        if (c.m > 0) g.world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>().multiplicadorDistanciaEnFuncionDeCalidad = c.m;
        EXPECT_EQ(ProximidadJugador::MultiplicadorDistancia(), c.m > 0 ? c.m : 1);
        // The head is at z 0, so the piece goes to -d to make head minus piece equal d.
        g.pieza->setPosition({0, 0, -c.d});
        EXPECT_TRUE(g.Evaluar(30, 70, 20, c.escalar));
        EXPECT_EQ(g.situacion, c.expected);
        EXPECT_EQ(g.ticks, 0);
    }
}

TEST(ProximidadJugador, WithoutAPlayerHeadNothingIsEvaluated) {
    platform::World world;
    platform::Transform& pieza = world.CreateGameObject("Pieza").transform();
    int ticks = 0;
    Situacion situacion = ProximidadJugador::desconocido;
    EXPECT_FALSE(ProximidadJugador::Evaluar(ticks, situacion, pieza, 30, 70, 20));
    EXPECT_EQ(situacion, ProximidadJugador::desconocido);
}

}  // namespace
