#include "content/EyeModel.h"

#include <cmath>
#include <memory>

#include "content/EnemyEffects.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "enemies/ControladorOjoAsesino.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

namespace game {

using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;

namespace {

constexpr platform::Color kIris{1, 0.35f, 0.05f, 1};
constexpr platform::Color kBrasa{1, 0.2f, 0.05f, 1};

// Shared by every eye of every scene; nothing changes them during play.
const MaterialPtr& Globo() {
    // A pale, faintly glowing white, so the ball reads against the dark corridor and through the fog.
    static const MaterialPtr m = SceneMaterials::Lit("GloboOcular", {0.8f, 0.72f, 0.78f, 1}, {1, 0.8f, 0.9f, 1},
                                                     {0.3f, 0.12f, 0.18f, 1});
    return m;
}
const MaterialPtr& Iris() {
    static const MaterialPtr m = EnemyEffects::Glow("IrisOjo", kIris);
    return m;
}
const MaterialPtr& Pupila() {
    static const MaterialPtr m = SceneMaterials::Lit("PupilaOjo", {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1});
    return m;
}

}  // namespace

// A calm track keeps the embers out at the edge of the gaze; the loud moments draw them onto the iris.
platform::AnimationCurve EyeModel::Curva() {
    return platform::AnimationCurve::Smooth({{0, 0}, {0.4f, 0.2f}, {0.7f, 0.7f}, {1, 1}});
}

ControladorOjoAsesino& EyeModel::Build(GameObject& padre, const std::string& nombre, float x, float alturaMinima,
                                       float z, float diametro, const ModuleMaterials& m, const SceneMaterials& e) {
    using C = ControladorOjoAsesino;
    GameObject& ancla = SceneBuilder::Node("Ancla" + nombre, padre, {x, alturaMinima - C::kAlturaMinima, z});
    // Scaled as a whole, so the iris, the embers and the solid sphere keep to the eye's own unit size.
    GameObject& ojo = SceneBuilder::Node(nombre, ancla, {0, (C::kAlturaMinima + C::kAlturaMaxima) / 2, 0});
    ojo.transform().setLocalScale(Vector3(diametro));
    ojo.tag = "parteObstaculo";
    auto& c = ojo.AddComponent<ControladorOjoAsesino>();
    c.velocidadGiroMinima = kGiroMinimo;
    c.velocidadGiroMaxima = kGiroMaximo;
    c.anim = Curva();
    auto& volumen = ojo.AddComponent<platform::SphereCollider>();
    volumen.radius = 0.5f;

    SceneBuilder::Shape("Globo", ojo, Mesh::Sphere(), {0, 0, 0}, Vector3(1), Globo());
    SceneBuilder::Shape("Ecuador", ojo, Mesh::Torus(), {0, 0, 0}, {1.08f, 0.3f, 1.08f}, m.acentoEnemigo);
    for (int i = 0; i < 3; ++i) {
        const float grados = 120.0f * static_cast<float>(i) + 60;
        const float a = platform::Mathf::Deg2Rad * grados;
        SceneBuilder::Shape("Vena", ojo, Mesh::Cube(), {0.36f * std::sin(a), 0.34f, 0.36f * std::cos(a)},
                            {0.04f, 0.02f, 0.3f}, m.ojoEnemigo, {-40, grados, 0});
    }

    // The gaze runs along the iris node's +y, which the tilt of 50 to 90 degrees brings from above the horizon
    // down to level.
    GameObject& iris = SceneBuilder::Node("Ojo", ojo, {0, 0, 0}, {70, 0, 0});
    c.tOjo = &iris.transform();
    SceneBuilder::Shape("Iris", iris, Mesh::Sphere(), {0, 0.42f, 0}, {0.46f, 0.2f, 0.46f}, Iris());
    SceneBuilder::Shape("Cerco", iris, Mesh::Torus(), {0, 0.45f, 0}, {0.56f, 0.4f, 0.56f}, m.ojoEnemigo);
    SceneBuilder::Shape("Pupila", iris, Mesh::Sphere(), {0, 0.5f, 0}, {0.18f, 0.06f, 0.18f}, Pupila());
    SceneBuilder::Shape("Brillo", iris, Mesh::Sphere(), {0.06f, 0.53f, 0.05f}, {0.05f, 0.02f, 0.05f},
                        e.bordesCalidos);

    GameObject& particulas = SceneBuilder::Node("Particulas", ojo, {0, 0, C::kParticulasLejos});
    c.tParticulas = &particulas.transform();
    auto& brasas = particulas.AddComponent<platform::ParticleSystem>();
    brasas.loop = true;
    brasas.duration = 1;
    brasas.emissionRate = 24;
    brasas.maxParticles = 32;
    brasas.startLifetime = 1.2f;
    brasas.startSpeed = 0.5f;
    brasas.startSize = 0.06f * diametro;
    brasas.endSizeMultiplier = 0.2f;
    brasas.shapeAngle = 180;
    brasas.shapeRadius = 0.15f * diametro;
    brasas.startColor = kBrasa;

    auto& resplandor = SceneBuilder::Node("Resplandor", ojo, {0, 0, 0.55f}).AddComponent<platform::Light>();
    resplandor.type = platform::Light::Type::Point;
    resplandor.color = kIris;
    resplandor.intensity = 1.5f;
    resplandor.range = 2.5f * diametro;
    return c;
}

}  // namespace game
