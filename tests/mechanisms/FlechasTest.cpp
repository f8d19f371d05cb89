/*
 * Checks what an arrow pad writes into the player's fields while a volume overlaps it, and how a
 * group of pads draws one common direction and hums. Pista builds the single-pad scene; its tests
 * teleport the volume, step the world and read PlayerVR back. The group test builds its own world,
 * writes the player's arrow fields by hand and looks at the sound. In both, PlayerVR is disabled,
 * so its own per-frame code does not alter the fields under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "content/CapasDelJuego.h"
#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "mechanisms/PisandoFlechas.h"
#include "mechanisms/sortearDireccionDeFlechas.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 72;

// An arrow pad at the origin and a player volume (on "Player", or on another layer) that walks onto it and off.
struct Pista {
    // Build order matters: the layers are configured before NameToLayer looks one up by name, and
    // the direction and the platform flag are in place before EndBuild and the first frame.
    explicit Pista(PisandoFlechas::DireccionFlechas direccion, bool standalone, const char* capa = "Player") {
        CapasDelJuego::Configurar();
        world.BeginBuild();
        // Its first frame would clear the standalone flag: it stays off, set as the build would.
        auto& debugs = world.CreateGameObject("Debugs").AddComponent<Debugs>();
        debugs.setEnabled(false);
        debugs.isQuest = standalone;
        GameObject& p = world.CreateGameObject("Player");
        player = &p.AddComponent<PlayerVR>();
        player->setEnabled(false);
        GameObject& volumen = world.CreateGameObject("Volumen");
        volumen.layer = platform::Layers::NameToLayer(capa);
        volumen.AddComponent<platform::Rigidbody>().isKinematic = true;
        auto& capsula = volumen.AddComponent<platform::CapsuleCollider>();
        capsula.isTrigger = true;
        capsula.radius = 0.3f;
        capsula.height = 1.5f;
        // With a height of 1.5 the capsule spans y 0.4 to 1.9, inside the pad's box, which spans 0
        // to 2.4. The box reaches 0.9 from the origin and the capsule 0.3 from its axis, so at z
        // -5 or 5 a gap of 3.8 separates them, and at z 0 they overlap.
        capsula.center = {0, 1.15f, 0};
        cuerpo = &volumen.transform();
        cuerpo->setPosition({0, 0, -5});
        GameObject& f = world.CreateGameObject("Flecha");
        f.tag = "FlechaDesplazadora";
        f.layer = CapasDelJuego::kVolumenesDePaso;
        auto& caja = f.AddComponent<platform::BoxCollider>();
        caja.isTrigger = true;
        caja.size = {1.8f, 2.4f, 1.8f};
        caja.center = {0, 1.2f, 0};
        flecha = &f.AddComponent<PisandoFlechas>();
        flecha->direccionFlechas = direccion;
        world.EndBuild();
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }

    platform::World world;
    PlayerVR* player = nullptr;
    platform::Transform* cuerpo = nullptr;
    PisandoFlechas* flecha = nullptr;
};

TEST(PisandoFlechas, StandingOnAnArrowHoldsItsValueAndSteppingOffClearsItAtOnce) {
    using F = PisandoFlechas;
    // Right and forward push positive, left and back negative, and standalone gets the stronger
    // value in each direction. The lateral flag tells which pair of player fields the pad must
    // drive; the other pair's value has to stay 0.
    const struct {
        F::DireccionFlechas direccion;
        bool standalone;
        float valor;
        bool lateral;
    } casos[] = {
        {F::derecha, true, 0.7f, true},     {F::derecha, false, 0.3f, true},
        {F::izquierda, true, -0.7f, true},  {F::izquierda, false, -0.3f, true},
        {F::adelante, true, 0.5f, false},   {F::adelante, false, 0.07f, false},
        {F::atras, true, -0.8f, false},     {F::atras, false, -0.25f, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.direccion << (c.standalone ? " standalone" : " pc"));
        Pista p(c.direccion, c.standalone);
        PlayerVR& v = *p.player;
        v.ticksSinPisarFlechasLaterales = v.ticksSinPisarFlechasVelocidad = 7;
        p.cuerpo->setPosition({0, 0, 0});
        p.Frames(3);
        // Held on every step of contact, whatever the forward motion's counters did in between.
        v.ticksSinPisarFlechasLaterales = v.ticksSinPisarFlechasVelocidad = 30;
        // The counter was just set to 30, so reading 0 after a single frame means the pad writes
        // during contact and not merely on entry.
        p.Frames(1);
        EXPECT_FLOAT_EQ(c.lateral ? v.pisandoFlechasLaterales : v.pisandoFlechasVelocidad, c.valor);
        EXPECT_EQ(c.lateral ? v.ticksSinPisarFlechasLaterales : v.ticksSinPisarFlechasVelocidad, 0);
        EXPECT_FLOAT_EQ(c.lateral ? v.pisandoFlechasVelocidad : v.pisandoFlechasLaterales, 0) << "the other stays";
        // One frame off the pad is enough for the value to drop to 0 and the counter to jump to
        // 9999.
        p.cuerpo->setPosition({0, 0, 5});
        p.Frames(1);
        EXPECT_FLOAT_EQ(c.lateral ? v.pisandoFlechasLaterales : v.pisandoFlechasVelocidad, 0);
        EXPECT_EQ(c.lateral ? v.ticksSinPisarFlechasLaterales : v.ticksSinPisarFlechasVelocidad, 9999);
    }
}

TEST(PisandoFlechas, SomethingOnAnotherLayerChangesNothing) {
    Pista p(PisandoFlechas::derecha, false, "Default");
    p.cuerpo->setPosition({0, 0, 0});
    p.Frames(3);
    // A right pad on PC would have given 0.3 here, and leaving one would have put 9999 in the
    // counter.
    EXPECT_EQ(p.player->pisandoFlechasLaterales, 0);
    EXPECT_EQ(p.player->ticksSinPisarFlechasLaterales, 0) << "untouched";
}

// The yaw an arrow's -z (its tip) ends up pointing along, in [0, 360).
float Rumbo(const platform::Transform& t) {
    // An unrotated arrow's tip points at -z, a yaw of 180. A tip along +x gives atan2(1, 0) = 90,
    // and one along -x gives -90, which the last line turns into 270.
    const Vector3 punta = t.rotation() * Vector3(0, 0, -1);
    float grados = std::atan2(punta.x, punta.z) * 180.0f / 3.14159265f;
    return grados < 0 ? grados + 360 : grados;
}

TEST(sortearDireccionDeFlechas, AGroupPointsAllItsArrowsTheDrawnWayAndItsHumFollowsTheRide) {
    platform::World world;
    // A fixed seed makes the draws repeat from run to run, and 24 groups give both directions room
    // to come up.
    platform::Random::InitState(5);
    world.BeginBuild();
    PlayerVR& player = world.CreateGameObject("Player").AddComponent<PlayerVR>();
    player.setEnabled(false);
    std::vector<sortearDireccionDeFlechas*> grupos;
    for (int g = 0; g < 24; ++g) {
        GameObject& grupo = world.CreateGameObject("Flechas");
        auto& sorteo = grupo.AddComponent<sortearDireccionDeFlechas>();
        auto& hum = grupo.AddComponent<platform::AudioSource>();
        hum.clip = platform::AudioClip::Silent("hum", 1);
        hum.loop = true;
        for (int i = 0; i < 3; ++i) {
            GameObject& f = world.CreateGameObject("Flecha", &grupo.transform());
            f.AddComponent<PisandoFlechas>();
            sorteo.objetosFlecha.emplace_back(&f);
        }
        grupos.push_back(&sorteo);
    }
    world.EndBuild();
    world.Step(kFrame);
    // Holds distinct whole-degree bearings, so comparing it with {90, 270} checks both that the
    // two ways occur and that no third does.
    std::set<int> rumbos;
    for (const sortearDireccionDeFlechas* sorteo : grupos) {
        const float primero = Rumbo(sorteo->objetosFlecha[0]->transform());
        for (const auto& f : sorteo->objetosFlecha) {
            EXPECT_NEAR(Rumbo(f->transform()), primero, 0.01f);
            EXPECT_EQ(f->GetComponent<PisandoFlechas>()->direccionFlechas, sorteo->direccionFlechaDelSorteo);
        }
        // Right points the tip at +x (90), left at -x (270).
        EXPECT_NEAR(primero, sorteo->direccionFlechaDelSorteo == PisandoFlechas::derecha ? 90.0f : 270.0f, 0.01f);
        rumbos.insert(static_cast<int>(std::lround(primero)));
    }
    EXPECT_EQ(rumbos, (std::set<int>{90, 270})) << "both ways come up";

    // A PC forward arrow (0.07) is too gentle to hum; a sideways push is not. Every group hears any arrow.
    const platform::AudioSource& hum = *grupos[0]->snd;
    player.pisandoFlechasVelocidad = 0.07f;
    world.Step(kFrame);
    EXPECT_FALSE(grupos[0]->estadoActual);
    EXPECT_FALSE(hum.isPlaying());
    // The forward value stays at 0.07, so it is the sideways push that starts the hum, and its
    // minus sign does not count against it.
    player.pisandoFlechasLaterales = -0.3f;
    world.Step(kFrame);
    for (const sortearDireccionDeFlechas* sorteo : grupos) EXPECT_TRUE(sorteo->estadoActual);
    EXPECT_TRUE(hum.isPlaying());
    // Clearing the push silences the loop on the next frame, though the 0.07 is still set.
    player.pisandoFlechasLaterales = 0;
    world.Step(kFrame);
    EXPECT_FALSE(hum.isPlaying());
}

}  // namespace
