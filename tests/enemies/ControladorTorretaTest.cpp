/*
 * Drives a single turret through its whole cycle in a small hand-built world: hidden behind its
 * shield, rising, sweeping and firing, exploding, and being restored. Campo builds that world,
 * places the turret and advances it frame by frame at 72 frames per second, counting new shots as
 * it goes. The tests change the inputs the turret reads, such as segments completed, music level,
 * quality and the player's position, and then compare its state with frame counts worked out from
 * its timings. Steps go through Campo::Step, because shots are counted there and nowhere else.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/TurretModel.h"
#include "enemies/ControladorTorreta.h"
#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/BandLevel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "score/Puntos.h"

using namespace game;
using platform::GameObject;
using platform::Mathf;
using platform::Vector3;

namespace {

// The double goes to the world's step; the float twin below serves the expected values, which are
// computed in float.
constexpr double kFrame = 1.0 / 72;
constexpr float kDt = 1.0f / 72;

// Each call makes a separate clip of zero samples. Sonando compares clip pointers, so two kinds of
// sound stay distinct even though their samples are the same.
std::shared_ptr<const platform::AudioClip> Clip(const char* nombre) {
    return std::make_shared<platform::AudioClip>(nombre, 1, 8000, std::vector<float>(8000, 0.0f));
}

// One turret of the shipped model on a floor at z 20, a player in test mode with its head at the origin, the
// score, the sounds (with clips to tell the kinds apart) and a score pop-up template; everything at a fixed frame.
struct Campo {
    // The seed is set before anything is built, so the random wait before a rise repeats from run
    // to run. Templates (the pop-up and the one-shot sound) hang under the templates root, apart
    // from the objects in play. The turret is looked up with inactive objects included, because it
    // is not switched on until Colocar.
    explicit Campo(std::uint64_t seed = 5) {
        platform::Random::InitState(seed);
        world.BeginBuild();
        CapasDelJuego::Configurar();
        GameObject& p = world.CreateGameObject("Player");
        player = &p.AddComponent<PlayerVR>();
        player->modoLab = true;  // shots keep flying instead of vanishing in the menu
        cabeza = &world.CreateGameObject("Cabeza", &p.transform()).transform();
        cabeza->setLocalPosition({0, 1.6f, 0});
        player->cabeza = cabeza;
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        popup = &world.CreateGameObject("EfectoPuntos", &world.TemplatesRoot());
        puntos->efectoPuntosPrefab = popup;
        sonidos = &world.CreateGameObject("Sonidos").AddComponent<ManagerSonidos>();
        GameObject& sonido = world.CreateGameObject("SonidoPuntual", &world.TemplatesRoot());
        sonido.AddComponent<platform::AudioSource>();
        sonidos->audioPrefab = &sonido;
        sonidos->explosionClip = Clip("explosion");
        sonidos->disparoDronClip = Clip("disparoDron");
        GameObject& pool = world.CreateGameObject("Torretas");
        pool.transform().setPosition({0, 0, 20});
        placed = &TurretModel::Build(pool, "Torreta1", ModuleMaterials::Create());
        world.EndBuild();
        torreta = placed->GetComponentInChildren<ControladorTorreta>(true);
        disparo = &TurretModel::Disparo();
    }

    // Switches the turret on where placement puts it: half a unit over the floor.
    void Colocar(float x = 0, float z = 0) {
        // The parent already stands at z 20, so x and z here are offsets from that point. The
        // position is set before the switch-on, since the turret reacts to being enabled inside
        // SetActive.
        placed->transform().setLocalPosition({x, 0.5f, z});
        placed->SetActive(true);
    }
    // Frames are taken one by one because a shot is recognised by its absence from the list of the
    // frame before; a single long step would miss shots fired and returned in between.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            // A copy in use that was not in use a frame ago was just fired.
            std::vector<const GameObject*> ahora;
            platform::PrefabPool::Current().ForEachInUse(*disparo, [&](GameObject& go) { ahora.push_back(&go); });
            for (const GameObject* go : ahora)
                if (std::find(enVuelo.begin(), enVuelo.end(), go) == enVuelo.end()) ++disparados;
            // Remembers this frame's copies, so that a shot still flying is not counted again on
            // the next pass.
            enVuelo = std::move(ahora);
        }
    }
    // Rounds to whole frames: 0.45 s is 32.4 and becomes 32 frames, 0.53 s is 38.16 and becomes
    // 38.
    void Seconds(double s) { Step(static_cast<int>(std::lround(s * 72))); }
    // Frames until `cond` holds, at most `limit`; -1 when it never does.
    template <class F> int Until(F cond, int limit = 72 * 10) {
        // The condition is tested before the first step, so 0 means it held already and any other
        // result is the number of frames stepped. After the last step it gets one more test, which
        // is why `limit` itself can be returned.
        for (int i = 0; i < limit; ++i) {
            if (cond()) return i;
            Step();
        }
        return cond() ? limit : -1;
    }
    // The music's loudness held at `nivel`.
    void Musica(float nivel) {
        GameObject& m = world.CreateGameObject("ValoresDeMusica");
        m.AddComponent<platform::BandLevel>().SetOverride(nivel);
        m.AddComponent<ValoresDeMusicaParaObjetos>();
    }
    bool Activado() const { return torreta->m_Animator->GetBool(ControladorTorreta::kActivado); }
    // Shots fired so far.
    int Disparos() const { return disparados; }
    // One-shot sounds playing `clip` within a unit of `donde`.
    int Sonando(const std::shared_ptr<const platform::AudioClip>& clip, const Vector3& donde) const {
        int n = 0;
        // Counts by clip and by place, so a sound of the same kind more than a unit away does not
        // enter the count.
        for (auto* s : world.FindObjectsOfType<platform::AudioSource>())
            if (s->clip == clip && s->isPlaying() && glm::length(s->transform().position() - donde) < 1) ++n;
        return n;
    }
    platform::Material& Escudo() const { return *torreta->efectoEscudo.materialEscudo; }
    float YawEje() const { return torreta->ejeRotacion->localEulerAngles().y; }
    // Waits for both conditions, since the turret stops being hidden before the rise animation
    // lets it move. The assertion leaves only this helper when it fails; the calling test goes on
    // with a turret that is not ready.
    void Risen() {
        Colocar();
        ASSERT_GE(Until([&] { return !torreta->escondido() && torreta->puedoMoverme; }), 0);
    }

    platform::World world;
    PlayerVR* player = nullptr;
    platform::Transform* cabeza = nullptr;
    Puntos* puntos = nullptr;
    ManagerSonidos* sonidos = nullptr;
    GameObject* popup = nullptr;
    GameObject* placed = nullptr;
    ControladorTorreta* torreta = nullptr;
    // The template the pool copies shots from; it serves as the key for finding copies in use.
    GameObject* disparo = nullptr;
    // Copies in use at the end of the last step, compared by address.
    std::vector<const GameObject*> enVuelo;
    int disparados = 0;
};

TEST(ControladorTorreta, ShotsPerSweepGrowWithTheSegmentsCompletedWhenEnabled) {
    struct Case {
        float tramos;
        int disparos;
    };
    // Pairs on either side of each limit: 10 completed segments still give 2 shots and 10.5 give
    // 3. Past 40 the count stays at 6, as the case of 200 shows.
    const Case cases[] = {{0, 2},  {10, 2},   {10.5f, 3}, {20, 3},   {20.5f, 4},
                          {30, 4}, {30.5f, 5}, {40, 5},   {40.5f, 6}, {200, 6}};
    Campo c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tramos);
        c.puntos->tramosCompletados = k.tramos;
        c.Colocar();
        // Read without a step in between, so the number must be settled during the switch-on
        // itself.
        EXPECT_EQ(c.torreta->disparosPorRafaga, k.disparos);
        // The turret has to go off before the next case, or the next Colocar would not enable it
        // anew and the old count would remain.
        c.placed->SetActive(false);
    }
    // The burst is fixed when the turret is placed, not while it plays.
    c.puntos->tramosCompletados = 0;
    c.Colocar();
    c.puntos->tramosCompletados = 45;
    c.Seconds(1);
    // With 45 segments a fresh placement would give 6; the turret already placed keeps its 2.
    EXPECT_EQ(c.torreta->disparosPorRafaga, 2);
}

TEST(ControladorTorreta, ARiseDropsTheShieldHalfASecondInAndAHitBeforeThatOnlyCracksIt) {
    struct Case {
        float segundos;  // after the rise began
        bool destruida;
    };
    for (const Case k : {Case{0.45f, false}, Case{0.53f, true}}) {
        SCOPED_TRACE(k.segundos);
        Campo c;
        c.Colocar();
        const int espera = c.Until([&] { return c.Activado(); });
        // The rise is scheduled 0.3 to 1.4 s after placement.
        EXPECT_GE(espera, 0.3 * 72 - 1);
        EXPECT_LE(espera, 1.4 * 72 + 1);
        // The two cases lie on either side of half a second, which is 36 frames: 32 frames leave
        // the shield up and 38 find it gone.
        c.Seconds(k.segundos);
        c.torreta->Explotar({0, 0, 1});
        EXPECT_EQ(c.torreta->muerto, k.destruida);
        // A hit that destroys the turret leaves the shield's life at 1, because it no longer
        // passes through the shield; a hit it stops costs a tenth.
        EXPECT_NEAR(c.torreta->efectoEscudo.vidaEscudo, k.destruida ? 1.0f : 0.9f, 1e-6f);
        EXPECT_EQ(c.torreta->efectoEscudo.sonidoImpactoEscudo->isPlaying(), !k.destruida);
    }
}

TEST(ControladorTorreta, TenHiddenHitsFlashAndCrackTheShieldTheEleventhBurstsItAndTheNextDestroys) {
    Campo c;
    c.Colocar();
    c.Step();
    // The ten hits below take 30 frames, longer than the shortest wait before a rise (about 22
    // frames), so a pending rise could lower the shield midway.
    c.torreta->CancelInvoke();  // it stays hidden
    const auto& curva = c.torreta->efectoEscudo.curvaAnimacionEscudo;
    for (int golpe = 1; golpe <= 10; ++golpe) {
        SCOPED_TRACE(golpe);
        c.torreta->Explotar({0, 0, 1});
        EXPECT_FALSE(c.torreta->muerto);
        EXPECT_NEAR(c.torreta->efectoEscudo.vidaEscudo, 1 - 0.1f * golpe, 1e-5f);
        // Cracks as strong as the life lost, already fading by the flash's first step.
        EXPECT_NEAR(c.Escudo().GetColor("_Color").a, 0.1f * golpe - 1.5f * kDt, 1e-4f);
        // The glow is still at the start of its curve, although the fade of the cracks is already
        // one step ahead.
        EXPECT_NEAR(c.Escudo().GetColor("_EmissionColor").r, Mathf::LinearToGammaSpace(curva.Evaluate(0)), 1e-5f);
        c.Step(3);
        // The flash advances 1.5 per second, so three frames bring it to 3 * 1.5 / 72 = 0.0625 on
        // the curve.
        EXPECT_NEAR(c.Escudo().GetColor("_EmissionColor").r, Mathf::LinearToGammaSpace(curva.Evaluate(4.5f * kDt)),
                    1e-4f);
    }
    // The tenth hit leaves the life just below zero, and its flash runs its course: about 0.67 s.
    EXPECT_LT(c.torreta->efectoEscudo.vidaEscudo, 0);
    // The 3 frames stepped after the tenth hit count as part of its flash. At 1.5 per second the
    // curve ends after 1 / 1.5 s, about 48 frames.
    EXPECT_NEAR(3 + c.Until([&] { return !c.torreta->efectoEscudo.corutineEfectoDisparoEnEscudo; }), 0.67 * 72, 1.5);
    // Compared exactly: the flash must finish on its end values and not on whatever the last
    // partial step gave.
    EXPECT_EQ(c.Escudo().GetColor("_Color").a, 0);
    EXPECT_EQ(c.Escudo().GetColor("_EmissionColor").r, Mathf::LinearToGammaSpace(curva.Evaluate(1)));

    // The tenth hit took the life below zero without breaking the shield, so the break depends on
    // the life a hit finds on arrival. This hit is spent on the shield and leaves the turret alive
    // and exposed.
    c.torreta->Explotar({0, 0, 1});
    EXPECT_FALSE(c.torreta->muerto);
    EXPECT_FALSE(c.torreta->escondido());
    EXPECT_TRUE(c.torreta->particulasEscudoRoto->isPlaying());
    EXPECT_FALSE(c.torreta->efectoEscudo.corutineEfectoDisparoEnEscudo);
    EXPECT_TRUE(c.torreta->efectoEscudo.sonidoImpactoEscudo->isPlaying());

    c.Step();
    c.torreta->Explotar({0, 0, 1});
    EXPECT_TRUE(c.torreta->muerto);
}

TEST(ControladorTorreta, ASweepFiresItsBurstPausingAFifthOfASecondPerShotAndTheNextRunsTheOtherWay) {
    Campo c;
    c.Risen();
    struct Muestra {
        float t, yaw;
        int disparos;
    };
    // The list opens with a sample from before any step, so the first sweep has a frame at 0 ahead
    // of it. DeltaAngle brings the yaw into the range around zero, turning 290 into -70, so that
    // differences between samples make sense.
    std::vector<Muestra> m{{c.torreta->t(), Mathf::DeltaAngle(0, c.YawEje()), c.Disparos()}};
    for (int frame = 0; frame < 72 * 14; ++frame) {
        c.Step();
        m.push_back({c.torreta->t(), Mathf::DeltaAngle(0, c.YawEje()), c.Disparos()});
    }
    // A sweep: a run of frames with the progress above 0; it ends when it reaches 1.
    std::vector<std::pair<std::size_t, std::size_t>> barridos;
    // A sweep starts where the progress leaves 0. The inner loop runs to its last frame above 0,
    // and a sweep cut off by the end of the recording is dropped.
    for (std::size_t i = 0; i < m.size(); ++i)
        if (i > 0 && m[i].t > 0 && m[i - 1].t == 0) {
            std::size_t j = i;
            while (j + 1 < m.size() && m[j + 1].t > 0) ++j;
            if (j + 1 < m.size() && m[j].t >= 1) barridos.emplace_back(i, j);
        }
    ASSERT_GE(barridos.size(), 2u);
    for (std::size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        const auto [desde, hasta] = barridos[b];
        // Counted from the frame before the sweep, so a shot on its very first frame is included.
        EXPECT_EQ(m[hasta].disparos - m[desde - 1].disparos, 2);
        for (std::size_t i = desde; i <= hasta; ++i) {
            if (m[i].disparos == m[i - 1].disparos) continue;
            // The progress stands still from the shot until the pause of 0.2 s has run out.
            std::size_t parados = 0;
            while (i + parados + 1 <= hasta && m[i + parados + 1].t == m[i].t) ++parados;
            // 0.2 s is 14.4 frames, so the pause covers 14 to 16 of them depending on how it falls
            // on the frame grid.
            EXPECT_GE(parados, 14u);
            EXPECT_LE(parados, 16u);
        }
        // Without music the gun runs from 45 - 25 to -45 - 25 degrees, then back.
        const float signo = b == 0 ? -1.0f : 1.0f;
        // Equality is allowed because the yaw stands still during the pauses. The comparison
        // begins at the second frame, since the one before the sweep does not belong to it.
        for (std::size_t i = desde + 1; i <= hasta; ++i) EXPECT_GE(signo * (m[i].yaw - m[i - 1].yaw), 0);
        EXPECT_NEAR(m[desde].yaw, b == 0 ? 20 : -70, 1);
        EXPECT_NEAR(m[hasta].yaw, b == 0 ? -70 : 20, 1);
        // 1 / velocidadGiro seconds of sweeping plus the pauses, each rounded up to whole frames.
        const float segundos = static_cast<float>(hasta - desde + 1) / 72;
        EXPECT_GE(segundos, 1 / c.torreta->velocidadGiro + 2 * 0.2f);
        // Five frames of slack cover the rounding of the sweep and of its two pauses.
        EXPECT_LE(segundos, 1 / c.torreta->velocidadGiro + 2 * 0.2f + 5.0f / 72);
    }
}

TEST(ControladorTorreta, AtTheMusicLevelsOfATrackEverySweepCrossesThePlayer) {
    for (const float nivel : {0.1f, 0.43f, 0.75f}) {
        SCOPED_TRACE(nivel);
        Campo c;
        c.Musica(nivel);
        c.player->transform().setPosition({2, 0, 8});
        c.Risen();
        ASSERT_FLOAT_EQ(ValoresDeMusicaParaObjetos::instance->nivelDeMusica, nivel);
        // Bearing of the player's head from the muzzle, relative to the barrel, over one sweep.
        float menor = 180, mayor = -180;
        c.Until([&] { return c.torreta->t() > 0; });
        while (c.torreta->t() > 0) {
            const platform::Transform& boca = *c.torreta->puntoDisparo;
            const Vector3 f = boca.forward(), d = c.cabeza->position() - boca.position();
            // The difference is taken with DeltaAngle so that it does not jump by 360 when the two
            // bearings lie on either side of the half turn.
            const float angulo = Mathf::DeltaAngle(std::atan2(f.x, f.z) * Mathf::Rad2Deg,
                                                   std::atan2(d.x, d.z) * Mathf::Rad2Deg);
            menor = std::min(menor, angulo);
            mayor = std::max(mayor, angulo);
            c.Step();
        }
        // The head must lie at least 5 degrees off the barrel on one side and then on the other,
        // so the barrel passes over it in between.
        EXPECT_LT(menor, -5);
        EXPECT_GT(mayor, 5);
    }
}

TEST(ControladorTorreta, WithoutTheRiseAnimationsSignalItWaitsRisenWithoutSweepingOrFiring) {
    Campo c;
    // Switched off before placement, so the rise clip does not play and its event does not arrive.
    // The flag can still be set and read.
    c.torreta->m_Animator->setEnabled(false);
    c.Colocar();
    // Four seconds are well past the latest start of a rise, 1.4 s, and the half second the shield
    // then takes to drop.
    c.Seconds(4);
    EXPECT_TRUE(c.Activado());
    EXPECT_FALSE(c.torreta->escondido());
    EXPECT_FALSE(c.torreta->puedoMoverme);
    EXPECT_EQ(c.torreta->t(), 0);
    EXPECT_EQ(c.Disparos(), 0);
    // The rise clip's event is the signal.
    EXPECT_TRUE(c.torreta->ReceiveMessage("PuedoMoverme"));
    EXPECT_FALSE(c.torreta->ReceiveMessage("Disparar"));
    c.Seconds(1);
    EXPECT_GT(c.torreta->t(), 0);
    EXPECT_GT(c.Disparos(), 0);
}

TEST(ControladorTorreta, APlayerMoreThanTwentyTimesTheQualityFactorPastFreezesIt) {
    struct Case {
        float m;        // 0: no quality manager
        float pasado;   // head z beyond the turret
        bool congelada;
    };
    // Without a manager the limit is 20 units; a factor of 0.5 halves it to 10. Each pair lies a
    // tenth of a unit on either side.
    for (const Case k : {Case{0, 19.9f, false}, Case{0, 20.1f, true}, Case{0.5f, 9.9f, false},
                         Case{0.5f, 10.1f, true}}) {
        SCOPED_TRACE(testing::Message() << "m " << k.m << ", past " << k.pasado);
        Campo c;
        if (k.m > 0) {
            auto& calidad = c.world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
            c.Step();
            // Set after the manager has run a frame, so the test's value is the one in force from
            // here on.
            calidad.multiplicadorDistanciaEnFuncionDeCalidad = k.m;
        }
        c.Risen();
        // The turret is caught in mid-sweep, where a running one changes visibly within the next
        // three seconds.
        c.Until([&] { return c.torreta->t() > 0.05f; });
        c.player->transform().setPosition({0, 0, 20 + k.pasado});
        // One frame for the turret to notice the distance; the values to compare are taken after
        // it.
        c.Step();
        const float t = c.torreta->t(), yaw = c.YawEje();
        const int disparos = c.Disparos();
        c.Seconds(3);
        // Frozen means that progress, yaw and shot count are all unchanged; a running turret
        // changes at least one of them.
        EXPECT_EQ(c.torreta->t() == t && c.YawEje() == yaw && c.Disparos() == disparos, k.congelada);
        EXPECT_EQ(c.torreta->situacionDelJugador() == ControladorTorreta::lejos, k.congelada);
    }
}

TEST(ControladorTorreta, TheBaseTurnsToThePlayerUntilThePlayerPassesButTheGunKeepsAiming) {
    Campo c;
    platform::Transform& base = c.placed->transform();
    platform::Transform& apuntado = *c.torreta->ejeRotacion->parent();
    c.player->transform().setPosition({-6, 0, 5});
    c.Colocar();
    c.Step();
    // Facing the player's root keeps only the yaw.
    const Vector3 hacia = c.player->transform().position() - base.position();
    // The player's root lies below the base, which stands half a unit over the floor, so facing it
    // directly would also tilt the turret. The next check makes sure the pitch stays at zero.
    EXPECT_NEAR(Mathf::DeltaAngle(base.eulerAngles().y, std::atan2(hacia.x, hacia.z) * Mathf::Rad2Deg), 0, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, base.eulerAngles().x), 0, 1e-3f);
    c.player->transform().setPosition({4, 0, 12});
    c.Step();
    const float yawBase = base.eulerAngles().y;
    // From the base at z 20 to the player at (4, 12) the offset is (4, -8), a yaw of about 153
    // degrees.
    EXPECT_NEAR(Mathf::DeltaAngle(yawBase, std::atan2(4.0f, -8.0f) * Mathf::Rad2Deg), 0, 0.01f);

    // Past the turret (still near): the base holds, the aim follows the player's bearing plus 55 degrees.
    c.player->transform().setPosition({6, 0, 21});
    c.Seconds(1);
    // Compared exactly, because the base must not turn at all once the player is past, while the
    // gun's parent goes on turning.
    EXPECT_EQ(base.eulerAngles().y, yawBase);
    // The bearing is read in the frame of the base, which has stopped, so it can be compared with
    // the local yaw of the gun's parent.
    const float rumbo = c.torreta->rotadorFalso->localEulerAngles().y;
    EXPECT_NEAR(Mathf::DeltaAngle(apuntado.localEulerAngles().y, rumbo + 55), 0, 0.5f);
    c.player->transform().setPosition({-6, 0, 22});
    c.Seconds(1);
    EXPECT_EQ(base.eulerAngles().y, yawBase);
    // Guards the next check: the bearing must really have changed, or an aim that stood still
    // would pass as well.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(c.torreta->rotadorFalso->localEulerAngles().y, rumbo)), 30);
    EXPECT_NEAR(Mathf::DeltaAngle(apuntado.localEulerAngles().y, c.torreta->rotadorFalso->localEulerAngles().y + 55),
                0, 0.5f);
}

TEST(ControladorTorreta, AnExplosionFlingsThePiecesScoresSoundsAndRestoresAfterTwoSecondsAndAShrinkOfOne) {
    for (const bool minima : {false, true}) {
        SCOPED_TRACE(minima ? "lowest quality" : "normal quality");
        Campo c;
        auto& calidad = c.world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
        auto& debugs = c.world.CreateGameObject("Debugs").AddComponent<Debugs>();
        c.Step();
        // Set after the frame above, and before the explosion, which chooses by quality whether
        // pieces and pop-up appear.
        calidad.calidad = minima ? ManagerCalidad::muyBaja : ManagerCalidad::normal;
        debugs.logs = true;
        platform::Log::Clear();
        c.Risen();
        // Taken before the explosion, as the place where its sound is expected.
        const Vector3 donde = c.torreta->transform().position();
        c.torreta->Explotar({0, 0, 1});
        EXPECT_TRUE(c.torreta->muerto);
        EXPECT_TRUE(platform::Log::Contains("Muerte de torreta"));
        EXPECT_FALSE(c.torreta->GetComponent<platform::Collider>()->enabled());
        EXPECT_TRUE(c.torreta->explosion->activeSelf());
        EXPECT_TRUE(c.torreta->GetComponent<platform::AudioSource>()->isPlaying());
        EXPECT_FALSE(c.Activado());
        for (const auto& parte : c.torreta->partesSinRomper) EXPECT_FALSE(parte->activeSelf());
        EXPECT_EQ(c.puntos->dronesDestruidos, 1);
        EXPECT_EQ(c.Sonando(c.sonidos->explosionClip, donde), 1);
        EXPECT_EQ(platform::PrefabPool::Current().InUse(*c.popup), minima ? 0 : 1);
        // The push on the pieces shows in their velocity after a frame of physics.
        c.Step();
        for (const auto& pieza : c.torreta->partesRotas) {
            EXPECT_EQ(pieza->gameObject().activeSelf(), !minima);
            if (!minima) {
                EXPECT_GT(pieza->velocity().z, 5);
            }
        }
        // A second hit on the wreck does nothing more.
        c.torreta->Explotar({0, 0, 1});
        EXPECT_EQ(c.puntos->dronesDestruidos, 1);

        // With the frame already stepped this makes 142 frames, about 1.97 s, just short of the
        // two-second wait. The next 4 frames carry it past, to 146.
        c.Seconds(1.96);
        EXPECT_TRUE(c.placed->activeSelf());
        for (const auto& pieza : c.torreta->partesRotas) EXPECT_FALSE(pieza->isKinematic);
        c.Seconds(0.06);
        if (minima) {
            // No shrink without pieces: restored at once.
            EXPECT_FALSE(c.placed->activeSelf());
            continue;
        }
        // The pieces stop where they lie and shrink away over a second.
        for (const auto& pieza : c.torreta->partesRotas) EXPECT_TRUE(pieza->isKinematic);
        // Now 181 frames, about 2.51 s after the hit: half of the one-second shrink is done, hence
        // a scale near 0.5.
        c.Seconds(0.48);
        for (const auto& pieza : c.torreta->partesRotas) EXPECT_NEAR(pieza->transform().localScale().x, 0.5f, 0.03f);
        c.Seconds(0.4);
        EXPECT_TRUE(c.placed->activeSelf());
        // Brings the total from 210 frames (2.92 s), where the shrink is still going on, to 221
        // (3.07 s), where it is over.
        c.Seconds(0.15);
        // Restored and taken out of play, test mode included.
        EXPECT_FALSE(c.placed->activeSelf());
        EXPECT_FALSE(c.torreta->muerto);
        EXPECT_TRUE(c.torreta->GetComponent<platform::Collider>()->enabled());
        EXPECT_FALSE(c.torreta->explosion->activeSelf());
        for (const auto& parte : c.torreta->partesSinRomper) EXPECT_TRUE(parte->activeSelf());
        for (const auto& pieza : c.torreta->partesRotas) {
            EXPECT_FALSE(pieza->gameObject().activeSelf());
            EXPECT_FALSE(pieza->isKinematic);
            // The pieces must be back in place, at full size and free to move, or the next
            // explosion would start from where this one left them.
            EXPECT_EQ(pieza->transform().localPosition(), Vector3(0));
            EXPECT_EQ(pieza->transform().localScale(), Vector3(1));
        }
    }
}

TEST(ControladorTorreta, ThePlayersRestoreEventStopsTheExplosionAndRestoresAtOnce) {
    Campo c;
    c.Colocar();
    c.Step();
    // Hits on the hidden turret, so the shield takes them: 1 - 3 * 0.1 leaves 0.7. This gives the
    // restore a damaged shield to mend.
    for (int i = 0; i < 3; ++i) c.torreta->Explotar({0, 0, 1});
    ASSERT_NEAR(c.torreta->efectoEscudo.vidaEscudo, 0.7f, 1e-5f);
    ASSERT_GE(c.Until([&] { return !c.torreta->escondido(); }), 0);
    c.torreta->Explotar({0, 0, 1});
    ASSERT_TRUE(c.torreta->muerto);
    // Half a second into the shrink, so the restore has to stop a running explosion and undo a
    // partial scale.
    c.Seconds(2.5);  // shrinking
    ASSERT_TRUE(c.torreta->explotando());
    // The checks follow without a step, so the restore must be finished when Invoke returns.
    c.player->eventoRestaurar.Invoke();
    EXPECT_FALSE(c.torreta->explotando());
    EXPECT_FALSE(c.placed->activeSelf());
    EXPECT_FALSE(c.torreta->muerto);
    for (const auto& pieza : c.torreta->partesRotas) {
        EXPECT_FALSE(pieza->gameObject().activeSelf());
        EXPECT_EQ(pieza->transform().localScale(), Vector3(1));
    }
    // The shield is whole again and dark.
    EXPECT_EQ(c.torreta->efectoEscudo.vidaEscudo, 1);
    EXPECT_EQ(c.Escudo().GetColor("_Color").a, 0);
    EXPECT_EQ(c.Escudo().GetColor("_EmissionColor").r, Mathf::LinearToGammaSpace(-3));
    // The stopped explosion must not come back to life and change the turret later.
    c.Seconds(1);
    EXPECT_FALSE(c.placed->activeSelf());

    // Placed again, it is hidden and alive, and takes hits on its shield.
    c.Colocar();
    c.Step();
    EXPECT_TRUE(c.torreta->escondido());
    EXPECT_TRUE(c.torreta->GetComponent<platform::Collider>()->enabled());
    c.torreta->Explotar({0, 0, 1});
    EXPECT_FALSE(c.torreta->muerto);
    EXPECT_NEAR(c.torreta->efectoEscudo.vidaEscudo, 0.9f, 1e-6f);
}

TEST(ControladorTorreta, ATurretSwitchedOffDuringItsExplosionIsRestoredWhenNextSwitchedOn) {
    Campo c;
    c.Risen();
    c.torreta->Explotar({0, 0, 1});
    // Halfway through the two-second wait; switching the turret off here leaves it dead, with the
    // explosion unfinished.
    c.Seconds(1);
    c.placed->SetActive(false);  // its segment is filled anew
    // Enabling a dead turret restores it and switches it off again within the same call, so this
    // placement does not bring it into play.
    c.Colocar();
    // That placement restores it and takes it out of play again.
    EXPECT_FALSE(c.placed->activeSelf());
    EXPECT_FALSE(c.torreta->muerto);
    for (const auto& parte : c.torreta->partesSinRomper) EXPECT_TRUE(parte->activeSelf());
    EXPECT_FALSE(c.torreta->explosion->activeSelf());
    EXPECT_TRUE(c.torreta->GetComponent<platform::Collider>()->enabled());
    // The second placement finds it alive and starts the normal cycle, including a newly scheduled
    // rise.
    c.Colocar();
    EXPECT_TRUE(c.placed->activeSelf());
    EXPECT_TRUE(c.torreta->escondido());
    EXPECT_GE(c.Until([&] { return c.Activado(); }), 0);
}

TEST(ControladorTorreta, ShotsLeaveTheMuzzleAlongTheBarrelAndThePieceKnockedLooseComesBack) {
    Campo c;
    c.Risen();
    ASSERT_GE(c.Until([&] { return c.Disparos() > 0; }), 0);
    // Gives the shot some distance from the muzzle, without which its direction could not be
    // measured. The gun is in its pause after the shot, about 14 frames, so the muzzle still
    // points where it fired.
    c.Step(2);
    const platform::Transform& boca = *c.torreta->puntoDisparo;
    platform::GameObject* shot = nullptr;
    platform::PrefabPool::Current().ForEachInUse(*c.disparo, [&](GameObject& go) { shot = &go; });
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->name, "DisparoTorreta");
    // It left the muzzle along the muzzle's forward, which is horizontal.
    const Vector3 recorrido = shot->transform().position() - boca.position();
    EXPECT_NEAR(glm::dot(glm::normalize(recorrido), shot->transform().forward()), 1, 1e-3f);
    EXPECT_NEAR(shot->transform().forward().y, 0, 1e-4f);
    EXPECT_EQ(c.Sonando(c.sonidos->disparoDronClip, c.torreta->transform().position()), 1);

    // A shot at a flung piece knocks it to the scene root; the restore takes it back.
    c.torreta->Explotar({0, 0, 1});
    c.Step();
    platform::Transform& pieza = c.torreta->partesRotas.front()->transform();
    platform::Transform* padre = pieza.parent();
    // Imitates the effect of a shot on the piece by detaching it directly; its parent was noted
    // beforehand.
    pieza.SetParent(nullptr);
    // The wait of two seconds and the shrink of one, with a little to spare.
    c.Seconds(3.1);
    EXPECT_EQ(pieza.parent(), padre);
    EXPECT_EQ(pieza.localPosition(), Vector3(0));
}

}  // namespace
