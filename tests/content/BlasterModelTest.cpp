/*
 * Checks the blaster as it is built in content: where its parts point, which layers its shots
 * reach, how the bullet prefab is set up, and what one shot sets off. Each test builds its own
 * BlasterFixture, and those that look at poses or fire call Listo first, then drive the trigger
 * and step frames by hand.
 */
#include <gtest/gtest.h>

#include "content/BlasterModel.h"
#include "content/CapasDelJuego.h"
#include "menu/encenderSegunCalidad.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Quaternions.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "weapons/BlasterFixture.h"

using namespace game;
using game::testing::BlasterFixture;
using platform::Transform;
using platform::Vector3;

namespace {

// Expects unit vectors, for which the dot product is the cosine of the angle; the limit allows
// about a quarter of a degree.
void ExpectSameDirection(const Vector3& a, const Vector3& b) {
    EXPECT_GT(glm::dot(a, b), 0.99999f) << a.x << " " << a.y << " " << a.z;
}

TEST(BlasterModel, AfterItsFirstFrameTheModelAndTheShotPointAlongTheBlaster) {
    BlasterFixture f;
    // Any hand pose: the checks below are relative to the blaster.
    f.arma->transform().parent()->setRotation(platform::Quaternions::Euler(20, -35, 5));
    f.Listo();
    Transform& blaster = f.arma->transform();
    // The pivot is fetched by position, so it has to stay the first child.
    Transform& pivote = *blaster.GetChild(0);
    EXPECT_EQ(pivote.gameObject().name, "Recoill");
    // 330 is a tilt of -30 degrees. The model and grip under the pivot must undo it, as the loop
    // below finds them in line with the blaster.
    EXPECT_NEAR(pivote.localEulerAngles().x, 330, 1e-3);
    for (const char* pieza : {"Recoill/Modelo", "Recoill/Mango"}) {
        SCOPED_TRACE(pieza);
        Transform* t = blaster.Find(pieza);
        ASSERT_NE(t, nullptr);
        ExpectSameDirection(t->forward(), blaster.forward());
        ExpectSameDirection(t->up(), blaster.up());
    }
    Transform& boca = f.Boca();
    ExpectSameDirection(boca.forward(), blaster.forward());
    EXPECT_FALSE(boca.IsChildOf(pivote));  // the recoil kick must not swing the shots
    // Measured in the blaster's own space, so the hand pose set above has no effect: the muzzle
    // lies ahead of the origin.
    EXPECT_GT(blaster.InverseTransformPoint(boca.position()).z, 0.15f);
    ASSERT_TRUE(f.arma->fire);
    EXPECT_EQ(&f.arma->fire->transform(), boca.parent());
    EXPECT_NE(f.arma->fire->GetComponent<encenderSegunCalidad>(), nullptr);
    ASSERT_TRUE(f.arma->gatilloModel);
    EXPECT_EQ(f.arma->gatilloModel->localPosition(), Vector3(0));
}

TEST(BlasterModel, ShotsReachDebrisButNeitherThePlayerNorBulletsNorEnemyShots) {
    BlasterFixture f;
    // A set bit means that shots reach the layer, whatever the field's name suggests.
    const int mascara = f.arma->layersIgnorados;
    auto alcanza = [&](int capa) { return (mascara & (1 << capa)) != 0; };
    for (const char* capa : {"Ignore Raycast", "Player", "Salvador"})
        EXPECT_FALSE(alcanza(platform::Layers::NameToLayer(capa))) << capa;
    EXPECT_FALSE(alcanza(CapasDelJuego::kBalas));
    EXPECT_FALSE(alcanza(CapasDelJuego::kDisparosEnemigos));
    EXPECT_TRUE(alcanza(0));
    EXPECT_TRUE(alcanza(CapasDelJuego::kPiezas));
}

TEST(BlasterModel, TheBulletIsATriggerTaggedBalaOnItsOwnBodyThatNeverMeetsThePlayer) {
    BlasterFixture f;
    const platform::GameObject& bala = *f.plantillas->balaPrefab;
    EXPECT_EQ(bala.tag, "bala");
    EXPECT_EQ(bala.layer, CapasDelJuego::kBalas);
    auto* volumen = bala.GetComponent<platform::Collider>();
    ASSERT_NE(volumen, nullptr);
    EXPECT_TRUE(volumen->isTrigger);
    auto* cuerpo = bala.GetComponent<platform::Rigidbody>();
    ASSERT_NE(cuerpo, nullptr);
    EXPECT_TRUE(cuerpo->isKinematic);
    const int jugador = platform::Layers::NameToLayer("Player");
    EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(CapasDelJuego::kBalas, jugador));
    // Layer 0 stays enabled, so that bullets still meet ordinary objects.
    EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(CapasDelJuego::kBalas, 0));
    auto* controlador = bala.GetComponent<ControladorBalaJugador>();
    ASSERT_NE(controlador, nullptr);
    EXPECT_TRUE(controlador->balaMesh && controlador->trail);
    EXPECT_TRUE(f.plantillas->impactoDronPrefab);
    // The pool already holds its wall impacts before any shot is fired.
    EXPECT_EQ(platform::PrefabPool::Current().Size(*f.plantillas->impactoParedPrefab), BlasterModel::kImpactosPrevios);
}

TEST(BlasterModel, AShotReplaysTheMuzzleFlashWithItsSoundAndKicksThePivotBack) {
    BlasterFixture f;
    f.Listo();
    auto& variantes = *f.arma->fire->GetComponent<encenderSegunCalidad>();
    variantes.PonerMuzzleSegunCalidad();  // without a quality manager: the top level's flash
    platform::GameObject& destello = *variantes.ultra;
    f.Gatillo(1);
    f.Frames(1);
    ASSERT_TRUE(destello.activeInHierarchy());
    EXPECT_TRUE(destello.GetComponent<platform::ParticleSystem>()->isPlaying());
    auto* sonido = destello.GetComponent<platform::AudioSource>();
    ASSERT_TRUE(sonido->clip);
    EXPECT_TRUE(sonido->isPlaying());
    EXPECT_TRUE(f.arma->m_Animator->GetCurrentAnimatorStateInfo().IsName("Disparo"));
    // The flash shows on the frame of the shot, but the kick is looked for one frame later, when
    // the animation has moved the pivot.
    f.Frames(1);
    const Transform& pivote = *f.arma->transform().GetChild(0);
    EXPECT_LT(pivote.localPosition().z, -0.01f);
    // The trigger is released so that no further shot restarts the kick while the pivot returns to
    // its resting pose.
    f.Gatillo(0);
    f.Segundos(0.3);
    EXPECT_NEAR(pivote.localPosition().z, 0, 1e-6);
    EXPECT_NEAR(pivote.localEulerAngles().x, 330, 1e-3);
    // The overheat sound is the blaster's own.
    ASSERT_TRUE(f.arma->sndRecalentar);
    // Addresses are compared, so an equal sound on another object would not pass.
    EXPECT_EQ(&f.arma->sndRecalentar->gameObject(), &f.arma->gameObject());
    EXPECT_TRUE(f.arma->sndRecalentar->clip);
}

}  // namespace
