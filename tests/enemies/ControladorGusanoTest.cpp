#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/WormModel.h"
#include "enemies/ControladorDisparoGusano.h"
#include "enemies/ControladorGusano.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/JugadorDePrueba.h"
#include "support/MusicaDePrueba.h"

using namespace game;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 72;
constexpr float kDt = 1.0f / 72;

// What touched the player's volume, in order.
class Testigo final : public platform::ComponentOf<Testigo> {
public:
    std::vector<std::string> tocados;
    void OnTriggerEnter(platform::Collider& other) override { tocados.push_back(other.gameObject().name); }
};

// A player running nothing, head 1.7 over the origin, with its volume on the "Player" layer and the game's layers;
// the music held at chosen levels (main and eight bands).
struct Escena {
    explicit Escena(bool conCalidad = false) {
        platform::Random::InitState(7);
        CapasDelJuego::Configurar();
        player = &game::testing::JugadorDePrueba(world);
        testigo = &player->gameObject().AddComponent<Testigo>();
        cabeza = player->cabeza;
        player->materialEfectoMuerte = std::make_shared<platform::Material>("EfectoMuerte");
        player->materialPiezaRota = std::make_shared<platform::Material>("PiezaRota");
        player->CambiarEstado(PlayerVR::jugando);

        const game::testing::MusicaDePrueba sonido(world);
        principal = sonido.principal;
        musica = sonido.valores;
        bandas = sonido.bandas;
        Musica(0, 0);
        if (conCalidad) {
            calidad = &world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
            calidad->setEnabled(false);
            calidad->calidad = ManagerCalidad::alta;
            calidad->multiplicadorDistanciaEnFuncionDeCalidad = 1;
        }
    }

    void Musica(float nivel, float banda) {
        principal->SetOverride(nivel);
        for (auto* b : bandas) b->SetOverride(banda);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 72))); }
    // Puts the player's rig so that its head is at (x, 2, z), level with the hand-built worm's head.
    void JugadorEn(float z, float x = 0) { player->transform().setPosition({x, 0.3f, z}); }

    platform::World world;
    PlayerVR* player = nullptr;
    Testigo* testigo = nullptr;
    Transform* cabeza = nullptr;
    platform::BandLevel* principal = nullptr;
    std::vector<platform::BandLevel*> bandas;
    ValoresDeMusicaParaObjetos* musica = nullptr;
    ManagerCalidad* calidad = nullptr;
};

// A small worm built by hand with its head at (0, 2, 20) looking at the player (-z): `n` balls of scale 1 trailing
// behind the head, `n - 1` pieces resting 3 under the worm, a mouth one unit in front of the head, and with
// `conGuia` a fixed leader 3 in front of the head. The parts start 2 apart, so they have somewhere to settle.
// The worm's clock starts at 0 with the World's, so its first spit comes at 0.3 s (frame 22).
struct Gusano : Escena {
    explicit Gusano(int n = 4, bool conCalidad = false, bool conGuia = false) : Escena(conCalidad) {
        world.BeginBuild();
        GameObject& raiz = world.CreateGameObject("Gusano");
        raiz.transform().setPosition({0, 0, 20});
        // Turned to face the player: the body's local -z runs away from the player.
        GameObject& cuerpo = world.CreateGameObject("Cuerpo", &raiz.transform());
        cuerpo.transform().setLocalEulerAngles({0, 180, 0});
        GameObject& disparos = world.CreateGameObject("Disparos", &raiz.transform());
        disparos.transform().setLocalPosition({0, -3, 0});
        for (int i = 0; i < n; ++i) {
            GameObject& parte = world.CreateGameObject("Parte" + std::to_string(i), &cuerpo.transform());
            parte.transform().setLocalPosition({0, 2, -2.0f * static_cast<float>(i)});
            parte.AddComponent<platform::MeshRenderer>(platform::Mesh::Sphere(), nullptr);
            parte.AddComponent<platform::SphereCollider>().radius = 0.5f;
            partes.push_back(&parte.transform());
        }
        for (int k = 0; k < n - 1; ++k) {
            GameObject& pieza = world.CreateGameObject("DisparoGusano", &disparos.transform());
            pieza.layer = CapasDelJuego::kDisparosEnemigos;
            pieza.AddComponent<platform::MeshRenderer>(platform::Mesh::Sphere(), nullptr);
            pieza.AddComponent<platform::SphereCollider>().radius = 0.5f;
            auto& cuerpoRigido = pieza.AddComponent<platform::Rigidbody>();
            cuerpoRigido.isKinematic = true;
            cuerpoRigido.useGravity = false;
            piezas.push_back(&pieza.transform());
        }
        boca = &world.CreateGameObject("Boca", partes.front()).transform();
        boca->setLocalPosition({0, 0, 1});
        auto& chispas = boca->gameObject().AddComponent<platform::ParticleSystem>();
        chispas.playOnAwake = false;
        chispas.loop = false;
        chispas.duration = 0.1f;
        chispas.startLifetime = 0.1f;

        gusano = &raiz.AddComponent<ControladorGusano>();
        for (Transform* t : partes) gusano->partes.emplace_back(t);
        for (Transform* t : piezas) gusano->disparos.emplace_back(t);
        gusano->disparosPadre = &disparos.transform();
        gusano->puntoDisparo = boca;
        gusano->particulasDisparo = &chispas;
        gusano->fuerzaDisparo = 720;  // 10 units per second for a unit mass at 72 Hz
        gusano->distanciaParaDisparar = 30;
        if (conGuia) {
            guia = &world.CreateGameObject("Guia").transform();
            guia->setPosition({0, 2, 17});
            gusano->objetoQueSigo = guia;
        }
        world.EndBuild();
    }

    int Visibles() const {
        int v = 0;
        for (std::size_t i = 0; i < partes.size(); ++i) v += gusano->ParteVisible(i);
        return v;
    }
    platform::Rigidbody& Cuerpo(int k) const { return *piezas[k]->gameObject().GetComponent<platform::Rigidbody>(); }

    ControladorGusano* gusano = nullptr;
    std::vector<Transform*> partes, piezas;
    Transform* boca = nullptr;
    Transform* guia = nullptr;
};

TEST(ControladorGusano, WithoutAQualityManagerItWorksAtAnyDistanceWithOneItRestsWhenFar) {
    struct Case {
        bool conCalidad;
        float jugadorZ;
        bool trabaja;
    };
    // The worm stands at z 20 and works from 38 ahead of the head to 10 behind it.
    const Case cases[] = {{false, -5000, true}, {false, 5000, true},    {true, -5000, false},
                          {true, 5000, false},  {true, 0, true},        {true, 20 - 38, true},
                          {true, 20 - 38.5f, false}, {true, 30, true}, {true, 30.5f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.conCalidad << " " << k.jugadorZ);
        Gusano g(4, k.conCalidad);
        g.JugadorEn(k.jugadorZ);
        const Vector3 antes = g.partes[1]->localPosition();
        g.Frames(10);
        EXPECT_EQ(g.partes[1]->localPosition() != antes, k.trabaja);
    }
}

TEST(ControladorGusano, ItSpitsAtMostOncePerCooldownOnlyWhilePlayingAndBeforeThePlayerPassesTheHead) {
    struct Case {
        PlayerVR::estadosDelJuego estado;
        float jugadorZ;  // the head is at z 20
        int piezas;      // spat in a second
    };
    // 72 frames: spits on frames 22, 44 and 66, as each wait of 0.3 s rounds up to 22 frames.
    const Case cases[] = {{PlayerVR::jugando, 0, 3},   {PlayerVR::enMenu, 0, 0}, {PlayerVR::pausa, 0, 0},
                          {PlayerVR::muerto, 0, 0},    {PlayerVR::finDeNivel, 0, 0},
                          {PlayerVR::jugando, 19.5f, 3}, {PlayerVR::jugando, 20.5f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.estado << " " << k.jugadorZ);
        Gusano g(6);
        // In front of the mouth, or just behind the head.
        g.JugadorEn(k.jugadorZ);
        g.player->CambiarEstado(k.estado);
        std::vector<float> momentos;
        int antes = 0;
        for (int f = 0; f < 72; ++f) {
            g.Frames(1);
            if (g.gusano->disparoAcutal != antes) momentos.push_back(platform::Time::time());
            antes = g.gusano->disparoAcutal;
        }
        EXPECT_EQ(g.gusano->disparoAcutal, k.piezas);
        for (std::size_t i = 1; i < momentos.size(); ++i) EXPECT_GE(momentos[i] - momentos[i - 1], 0.3f - 1e-4f);
    }
}

TEST(ControladorGusano, OutOfRangeOrOutsideTheMouthsConeItDoesNotSpit) {
    struct Case {
        Vector3 cabezaJugador;
        bool escupe;
    };
    // The worm's head at (0, 2, 20) looks along -z; its range is 30.
    const Case cases[] = {{{0, 2, -9.5f}, true},
                          {{0, 2, -10.5f}, false},
                          {{20 * std::tan(29 * platform::Mathf::Deg2Rad), 2, 0}, true},
                          {{20 * std::tan(31 * platform::Mathf::Deg2Rad), 2, 0}, false},
                          {{0, 2 + 10 * std::tan(31 * platform::Mathf::Deg2Rad), 10}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.cabezaJugador.x << " " << k.cabezaJugador.y << " " << k.cabezaJugador.z);
        Gusano g;
        g.player->transform().setPosition(k.cabezaJugador - Vector3(0, 1.7f, 0));
        g.Frames(24);
        EXPECT_EQ(g.gusano->disparoAcutal > 0, k.escupe);
    }
}

TEST(ControladorGusano, ItSpitsItsPiecesTailFirstThenOnlyPlaysTheEffect) {
    Gusano g(4);
    g.JugadorEn(0, 3);  // beside the line of fire
    const auto& chispas = *g.gusano->particulasDisparo;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(g.gusano->disparoAcutal, k);
        g.Frames(22);
        EXPECT_EQ(g.gusano->disparoAcutal, k + 1);
        EXPECT_TRUE(chispas.isPlaying());
        // Piece k leaves from the mouth to the scene root, and the part k places from the tail goes.
        EXPECT_EQ(g.piezas[k]->parent(), nullptr);
        EXPECT_FALSE(g.gusano->ParteVisible(3 - k));
        EXPECT_FALSE(g.partes[3 - k]->gameObject().GetComponent<platform::Collider>()->enabled());
        EXPECT_EQ(g.Visibles(), 3 - k);
    }
    EXPECT_TRUE(g.gusano->ParteVisible(0));
    const float ultimo = g.gusano->ultimoDisparo();
    g.Seconds(2);
    // Out of pieces: the cadence and the effect go on, nothing else leaves.
    EXPECT_EQ(g.gusano->disparoAcutal, 3);
    EXPECT_GT(g.gusano->ultimoDisparo(), ultimo + 1.5f);
    EXPECT_TRUE(g.gusano->ParteVisible(0));
    EXPECT_EQ(g.Visibles(), 1);
}

TEST(ControladorGusano, TheSpitsPushIsAForceOverTheNextPhysicsStepOnly) {
    Gusano g(3);
    g.JugadorEn(0, 3);
    g.Frames(21);
    // The ring moves the worm's segment ahead on the frame it spits: the resting piece's jump along (a kinematic
    // body's velocity of the move) must not carry into its flight.
    ASSERT_EQ(g.gusano->disparoAcutal, 0);
    g.gusano->transform().setPosition({0, 0, 220});
    g.JugadorEn(200, 3);
    g.Frames(1);
    ASSERT_EQ(g.gusano->disparoAcutal, 1);
    EXPECT_NEAR(glm::length(g.piezas[0]->position() - g.boca->position()), 0, 1e-4f);
    const Vector3 salida = g.piezas[0]->position();
    g.Frames(1);
    // 720 N on 1 kg over one frame of 1/72 s: 10 units per second along the mouth's forward (-z).
    const Vector3 v1 = g.Cuerpo(0).velocity();
    EXPECT_NEAR(v1.x, 0, 1e-3f);
    EXPECT_NEAR(v1.y, 0, 1e-3f);
    EXPECT_NEAR(v1.z, -10, 1e-2f);
    g.Frames(1);
    EXPECT_NEAR(glm::length(g.Cuerpo(0).velocity() - v1), 0, 1e-3f);
    EXPECT_LT(g.piezas[0]->position().z, salida.z - 10 * 1.5f * kDt);
}

TEST(ControladorGusano, RestoreOrReEnableBringsEveryPieceBackAndShowsEveryPart) {
    for (const bool porEvento : {true, false}) {
        SCOPED_TRACE(porEvento);
        Gusano g(4);
        g.JugadorEn(0, 3);
        g.Seconds(1);
        ASSERT_EQ(g.gusano->disparoAcutal, 3);
        ASSERT_EQ(g.Visibles(), 1);
        if (porEvento) {
            g.player->eventoRestaurar.Invoke();
        } else {
            g.gusano->gameObject().SetActive(false);
            g.gusano->gameObject().SetActive(true);
        }
        EXPECT_EQ(g.gusano->disparoAcutal, 0);
        EXPECT_EQ(g.Visibles(), 4);
        for (std::size_t i = 0; i < g.partes.size(); ++i)
            EXPECT_TRUE(g.partes[i]->gameObject().GetComponent<platform::Collider>()->enabled());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(g.piezas[k]->parent(), g.gusano->disparosPadre.get());
            EXPECT_EQ(g.piezas[k]->localPosition(), Vector3(0));
            EXPECT_TRUE(g.Cuerpo(k).isKinematic);
        }
        // And it spits again from the start: the tail goes first.
        g.player->CambiarEstado(PlayerVR::jugando);
        g.Seconds(0.31);
        EXPECT_GE(g.gusano->disparoAcutal, 1);
        EXPECT_FALSE(g.gusano->ParteVisible(3));
    }
}

TEST(ControladorGusano, WithoutALeaderTheHeadStaysWhileTheOthersSettleBehindIt) {
    Gusano g(4);
    g.player->CambiarEstado(PlayerVR::enMenu);
    const Vector3 cabeza = g.partes[0]->position();
    const platform::Quaternion giro = g.partes[0]->rotation();
    g.partes[2]->setLocalRotation(platform::Quaternions::Euler(0, 90, 0));
    g.Seconds(3);
    EXPECT_EQ(g.partes[0]->position(), cabeza);
    EXPECT_EQ(g.partes[0]->rotation(), giro);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vector3 esperado = g.partes[0]->localPosition() + Vector3(0, 0, -1.25f * static_cast<float>(i));
        EXPECT_NEAR(glm::length(g.partes[i]->localPosition() - esperado), 0, 1e-3f);
        EXPECT_LT(platform::Quaternions::Angle(g.partes[i]->localRotation(), g.partes[0]->localRotation()), 0.1f);
    }
}

TEST(ControladorGusano, TheHeadFacesItsLeaderAndRidesTwentyTimesTheMusicLessOneOverIt) {
    for (const float nivel : {0.0f, 0.25f, 0.5f}) {
        SCOPED_TRACE(nivel);
        Gusano g(3, false, true);
        g.player->CambiarEstado(PlayerVR::enMenu);
        g.Musica(nivel, 0);
        // It turns to the leader, then takes its step.
        const Vector3 haciaGuia = glm::normalize(g.guia->position() - g.partes[0]->position());
        g.Frames(1);
        EXPECT_NEAR(glm::dot(g.partes[0]->forward(), haciaGuia), 1, 1e-5f);
        // At a frame's share of the way each frame, 12 s is more than enough to get there.
        g.Seconds(12);
        const Vector3 destino = g.guia->position() + Vector3(0, 20 * nivel - 1, 0);
        EXPECT_NEAR(glm::length(g.partes[0]->position() - destino), 0, 1e-3f);
    }
}

TEST(ControladorGusano, EachPartSwellsOnlyByAFramesShareOfItsBand) {
    for (const bool uniforme : {true, false}) {
        SCOPED_TRACE(uniforme);
        Gusano g(3);
        g.player->CambiarEstado(PlayerVR::enMenu);
        g.gusano->escalaUniforme = uniforme;
        g.Musica(0, 1);
        g.bandas[2]->SetOverride(0);
        g.Seconds(3);
        // lerp(1, 4 x 1, 1/72): about 1.04 at band level 1.
        const float s = 1 + 3 * kDt;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(g.partes[i]->localScale().x, s, 1e-4f);
            EXPECT_NEAR(g.partes[i]->localScale().y, s, 1e-4f);
            EXPECT_NEAR(g.partes[i]->localScale().z, uniforme ? s : 1, 1e-4f);
        }
        // A silent band shrinks its part by a frame's share of its size.
        EXPECT_NEAR(g.partes[2]->localScale().x, 1 - kDt, 1e-4f);
    }
}

TEST(ControladorGusano, LosingAPartSwapsInItsPieceWhichFlashesShrinksAwayAndIsPutAwayUnturned) {
    {
        // A worm that is not in the scene loses nothing.
        Gusano apagado(4);
        apagado.gusano->gameObject().SetActive(false);
        apagado.gusano->PerderParte(1, {1, 0, 0});
        EXPECT_TRUE(apagado.partes[1]->gameObject().activeSelf());
        EXPECT_FALSE(apagado.gusano->estaMuerto());
    }
    Gusano g(4, false, true);
    g.player->CambiarEstado(PlayerVR::enMenu);
    g.Frames(5);
    Transform& parte = *g.partes[1];
    Transform& pieza = *g.piezas[1];
    auto& malla = *pieza.gameObject().GetComponent<platform::MeshRenderer>();
    g.gusano->PerderParte(1, {1, 0, 0});
    const float escala = pieza.localScale().x;
    EXPECT_FALSE(parte.gameObject().activeSelf());
    EXPECT_TRUE(g.gusano->estaMuerto());
    EXPECT_EQ(pieza.localPosition(), parte.localPosition());
    EXPECT_EQ(pieza.localScale(), parte.localScale());
    EXPECT_EQ(malla.sharedMaterial(), g.player->materialEfectoMuerte);
    // Dead, the head follows no more.
    const Vector3 cabeza = g.partes[0]->position();
    g.Seconds(0.12);
    EXPECT_EQ(g.partes[0]->position(), cabeza);
    EXPECT_EQ(malla.sharedMaterial(), g.player->materialPiezaRota);
    EXPECT_FALSE(g.Cuerpo(1).isKinematic);
    EXPECT_GT(g.Cuerpo(1).velocity().x, 5);
    g.Seconds(1);
    EXPECT_NEAR(pieza.localScale().x, escala * 0.5f, 0.05f);
    g.Seconds(1.1);
    EXPECT_FALSE(pieza.gameObject().activeSelf());
    EXPECT_NEAR(pieza.localScale().x, escala, 1e-5f);
    EXPECT_EQ(pieza.localPosition(), Vector3(0));
    EXPECT_EQ(pieza.localRotation(), platform::Quaternions::Identity());
}

// The shipped worm standing in a burrow at z 20 on a floor.
ControladorGusano& GusanoDeVerdad(Escena& e) {
    e.world.BeginBuild();
    GameObject& suelo = e.world.CreateGameObject("Suelo");
    suelo.transform().setPosition({0, -0.5f, 0});
    suelo.AddComponent<platform::BoxCollider>().size = {40, 1, 200};
    GameObject& madriguera = e.world.CreateGameObject("Madriguera");
    madriguera.transform().setPosition({0, 0, 20});
    ControladorGusano& gusano = WormModel(ModuleMaterials::Create()).Build(madriguera, WormModel::Diseno{});
    e.world.EndBuild();
    return gusano;
}

TEST(ControladorGusano, APieceSpatAtThePlayerKillsThroughTheContactRule) {
    Escena e;
    e.player->inmortal = false;
    e.Musica(0.4f, 0.4f);
    ControladorGusano& gusano = GusanoDeVerdad(e);
    // Standing still where its lobbed pieces come down: 18 short of the worm, in line with its head.
    e.player->transform().setPosition({0, 0, 2});
    int frames = 0;
    while (e.player->estadoActual == PlayerVR::jugando && frames < 72 * 3) {
        e.Frames(1);
        ++frames;
    }
    EXPECT_EQ(e.player->estadoActual, PlayerVR::muerto);
    ASSERT_FALSE(e.testigo->tocados.empty());
    EXPECT_EQ(e.testigo->tocados.front(), "DisparoGusano");
    EXPECT_GE(gusano.disparoAcutal, 1);
}

}  // namespace

namespace {

TEST(ControladorGusano, ASpentPieceSinksOutOfTheWayAndHarmsAgainOnceBackOnItsWorm) {
    Escena e;
    e.Musica(0.4f, 0.4f);
    ControladorGusano& gusano = GusanoDeVerdad(e);
    // Too far off to the side to be hit: the first piece lands on the floor.
    e.player->transform().setPosition({8, 0, 0});
    const auto Pieza = [&] { return gusano.disparos.front()->gameObject().GetComponent<ControladorDisparoGusano>(); };
    int frames = 0;
    while (gusano.disparoAcutal == 0 && frames++ < 72) e.Frames(1);
    ASSERT_EQ(gusano.disparoAcutal, 1);
    e.Frames(1);
    EXPECT_EQ(Pieza()->estado(), ControladorDisparoGusano::volando);
    EXPECT_TRUE(Pieza()->m_collider->enabled());
    e.player->CambiarEstado(PlayerVR::enMenu);  // no more spits
    e.Seconds(6);
    EXPECT_EQ(Pieza()->estado(), ControladorDisparoGusano::hundido);
    EXPECT_FALSE(Pieza()->m_collider->enabled());
    EXPECT_NEAR(gusano.disparos.front()->position().y, ControladorDisparoGusano::kProfundidad, 1e-4f);
    e.player->eventoRestaurar.Invoke();
    e.Frames(1);
    EXPECT_EQ(Pieza()->estado(), ControladorDisparoGusano::enElGusano);
    EXPECT_TRUE(Pieza()->m_collider->enabled());
    EXPECT_EQ(gusano.disparos.front()->parent(), gusano.disparosPadre.get());
}

}  // namespace
