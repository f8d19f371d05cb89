#include "content/LaserModel.h"

#include <memory>

#include "content/EnemyEffects.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "enemies/ControladorLaser.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace game {

using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;

namespace {

constexpr platform::Color kNucleo{1, 0.75f, 0.85f, 1};
constexpr platform::Color kHaz{1, 0.08f, 0.3f, 1};

// Shared by every laser of every scene; nothing changes them during play.
const MaterialPtr& Nucleo() {
    static const MaterialPtr m = EnemyEffects::Glow("NucleoLaser", kNucleo);
    return m;
}
const MaterialPtr& Resplandor() {
    static const MaterialPtr m = [] {
        auto r = std::make_shared<platform::Material>("ResplandorLaser", "Unlit");
        r->renderMode = platform::Material::RenderMode::Additive;
        r->SetColor("_Color", {kHaz.r, kHaz.g, kHaz.b, 0.55f});
        return r;
    }();
    return m;
}
const MaterialPtr& Lente() {
    static const MaterialPtr m = EnemyEffects::Glow("LenteLaser", kHaz);
    return m;
}

}  // namespace

// Flat until a band passes the middle of its range, aiming at the far side from 0.8 on: a beat's peak only
// nudges the beam, a loud passage takes it across.
platform::AnimationCurve LaserModel::Curva() {
    return platform::AnimationCurve::Smooth({{0, 0}, {0.55f, 0}, {0.8f, 0.05f}, {1, 0.06f}});
}

ControladorLaser& LaserModel::Build(GameObject& padre, const std::string& nombre, float centroX, float z,
                                    float medioBarrido, float alto, const ModuleMaterials& m,
                                    const SceneMaterials& e) {
    const float sx = medioBarrido / ControladorLaser::xDerecha;
    GameObject& laser = SceneBuilder::Node(nombre, padre, {centroX, 0, z});
    laser.transform().setLocalScale({sx, 1, 1});
    auto& c = laser.AddComponent<ControladorLaser>();
    c.curvaAnimacion = Curva();
    c.velocidadAnimacion = 1;

    // The beam first, as it is what sweeps: three strands in a glow as deep as what kills. Built at the left end;
    // its first frame picks the side it rests on.
    GameObject& haz = SceneBuilder::Node("Haz", laser, {ControladorLaser::xIzquierda, 0, 0});
    haz.tag = "parteObstaculo";
    SceneBuilder::Box(haz, {kAnchoColision / sx, alto, kFondoColision}, false, {0, alto / 2, 0});
    SceneBuilder::Shape("Resplandor", haz, Mesh::Cube(), {0, alto / 2, 0},
                        {kAnchoResplandor / sx, alto, kFondoColision}, Resplandor());
    for (float dz : {-0.45f, 0.0f, 0.45f})
        SceneBuilder::Shape("Hebra", haz, Mesh::Cube(), {0, alto / 2, dz}, {kAnchoNucleo / sx, alto, kAnchoNucleo},
                            Nucleo());
    const float cabeza = 0.3f;
    for (float y : {cabeza / 2, alto - cabeza / 2}) {
        SceneBuilder::Shape("Emisor", haz, Mesh::Cube(), {0, y, 0}, {0.7f / sx, cabeza, kFondoColision + 0.2f},
                            e.metal);
        const float cara = y < alto / 2 ? cabeza + 0.01f : alto - cabeza - 0.01f;
        SceneBuilder::Shape("Lente", haz, Mesh::Cube(), {0, cara, 0}, {0.35f / sx, 0.02f, kFondoColision}, Lente());
    }

    // The rails the heads ride, on the floor and overhead, as long as the sweep.
    const float largo = 2 * ControladorLaser::xDerecha + 0.9f / sx;
    for (float y : {0.02f, alto - 0.02f}) {
        SceneBuilder::Shape("Riel", laser, Mesh::Cube(), {0, y, 0}, {largo, 0.04f, kFondoColision + 0.6f}, e.metal);
        SceneBuilder::Shape("Guia", laser, Mesh::Cube(), {0, y, -(kFondoColision / 2 + 0.32f)},
                            {2 * ControladorLaser::xDerecha, 0.05f, 0.05f}, m.acentoEnemigo);
    }
    return c;
}

}  // namespace game
