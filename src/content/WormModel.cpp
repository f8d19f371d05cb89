#include "content/WormModel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "enemies/ControladorDisparoGusano.h"
#include "enemies/ControladorGusano.h"
#include "enemies/GuiaGusano.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"

namespace game {

using platform::Color;
using platform::GameObject;
using platform::Mathf;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;

namespace {

// Links of the chain, units apart along the body, for balls and for boxes.
constexpr float kSeparacionBolas = -1.0f, kSeparacionCuadros = -1.05f;
// Seconds of the frame the push of a spit acts over, at the frame rate the game is tuned for.
constexpr float kPasoDeReferencia = 1.0f / 72;
// Every part faces the player's side of the module as built.
constexpr float kHaciaElJugador = 180;
// Degrees the mouth spits above where the head looks: a piece lobs over a player who keeps running at it, and
// comes down on one who holds back.
constexpr float kElevacionBoca = 25;

Color Brillo(const MaterialPtr& m) { return m->GetColor("_EmissionColor"); }

// A solid, lethal part of `tamano` (the node is scaled; its decorations hang below it in the unit frame).
GameObject& Parte(const std::string& nombre, GameObject& cuerpo, bool cuadros, float tamano,
                  const MaterialPtr& material) {
    GameObject& parte = SceneBuilder::Shape(nombre, cuerpo, cuadros ? Mesh::Cube() : Mesh::Sphere(), {0, 0, 0},
                                            Vector3(tamano), material);
    parte.tag = "parteObstaculo";
    if (cuadros)
        SceneBuilder::Box(parte, {1, 1, 1});
    else
        parte.AddComponent<platform::SphereCollider>().radius = 0.5f;
    return parte;
}

// Eyes and a mouth on the front (+z) of a head of unit size.
void Cara(GameObject& cabeza, bool cuadros, const MaterialPtr& ojo, const MaterialPtr& boca,
          const MaterialPtr& acento) {
    if (cuadros) {
        for (float x : {-0.22f, 0.22f})
            SceneBuilder::Shape(x < 0 ? "OjoIzquierdo" : "OjoDerecho", cabeza, Mesh::Cube(), {x, 0.2f, 0.5f},
                                {0.22f, 0.09f, 0.04f}, ojo, {0, 0, x < 0 ? -12.0f : 12.0f});
        SceneBuilder::Shape("Garganta", cabeza, Mesh::Cube(), {0, -0.18f, 0.5f}, {0.6f, 0.16f, 0.04f}, boca);
        SceneBuilder::Shape("LabioSuperior", cabeza, Mesh::Cube(), {0, -0.08f, 0.51f}, {0.66f, 0.04f, 0.04f}, acento);
        SceneBuilder::Shape("LabioInferior", cabeza, Mesh::Cube(), {0, -0.28f, 0.51f}, {0.66f, 0.04f, 0.04f}, acento);
        for (float x : {-0.3f, 0.3f})
            SceneBuilder::Shape("Cuerno", cabeza, Mesh::Cone(), {x, 0.62f, 0.1f}, {0.16f, 0.3f, 0.16f}, acento,
                                {-20, 0, x < 0 ? 20.0f : -20.0f});
        return;
    }
    for (float x : {-0.2f, 0.2f})
        SceneBuilder::Shape(x < 0 ? "OjoIzquierdo" : "OjoDerecho", cabeza, Mesh::Sphere(), {x, 0.18f, 0.4f},
                            {0.2f, 0.2f, 0.12f}, ojo);
    SceneBuilder::Shape("Garganta", cabeza, Mesh::Sphere(), {0, -0.13f, 0.44f}, {0.34f, 0.3f, 0.1f}, boca);
    SceneBuilder::Shape("Labios", cabeza, Mesh::Torus(), {0, -0.13f, 0.45f}, {0.55f, 0.6f, 0.5f}, acento, {90, 0, 0});
}

platform::ParticleSystem& Escupitajo(GameObject& boca, Color color) {
    auto& p = boca.AddComponent<platform::ParticleSystem>();
    p.playOnAwake = false;
    p.loop = false;
    p.duration = 0.3f;
    p.emissionRate = 0;
    p.bursts = {{0, 14}};
    p.maxParticles = 14;
    p.startLifetime = 0.3f;
    p.startSpeed = 6;
    p.startSize = 0.14f;
    p.endSizeMultiplier = 0.3f;
    p.shapeAngle = 25;
    p.startColor = color;
    return p;
}

// A piece the worm spits, resting at the root of `disparos`: it meets the player and the track, not bullets, and
// sinks out of the way once it has landed.
GameObject& Disparo(GameObject& disparos, bool cuadros, const MaterialPtr& material) {
    GameObject& pieza = SceneBuilder::Shape("DisparoGusano", disparos, cuadros ? Mesh::Cube() : Mesh::Sphere(),
                                            {0, 0, 0}, Vector3(WormModel::kTamanoDisparo), material);
    pieza.tag = "parteObstaculo";
    pieza.layer = CapasDelJuego::kDisparosEnemigos;
    auto& cuerpo = pieza.AddComponent<platform::Rigidbody>();
    cuerpo.isKinematic = true;
    cuerpo.mass = WormModel::kMasaDisparo;
    // Little drag in flight; a piece that lands soon stops rolling about.
    cuerpo.drag = 0.3f;
    cuerpo.angularDrag = 4;
    platform::Collider* volumen = nullptr;
    if (cuadros) {
        volumen = &SceneBuilder::Box(pieza, {1, 1, 1});
    } else {
        auto& esfera = pieza.AddComponent<platform::SphereCollider>();
        esfera.radius = 0.5f;
        volumen = &esfera;
    }
    auto& control = pieza.AddComponent<ControladorDisparoGusano>();
    control.m_rigidbody = &cuerpo;
    control.m_collider = volumen;
    return pieza;
}

}  // namespace

WormModel::WormModel(const ModuleMaterials& m) {
    // Shaded bodies with a glow of their own, so a worm reads through the fog from down the corridor.
    bolas_ = SceneMaterials::Lit("GusanoBolas", {0.1f, 0.45f, 0.12f, 1}, {0.7f, 1, 0.7f, 1}, {0.05f, 0.4f, 0.1f, 1});
    cuadros_ = SceneMaterials::Lit("GusanoCuadros", {0.06f, 0.3f, 0.45f, 1}, {0.7f, 0.9f, 1, 1}, {0.03f, 0.3f, 0.45f, 1});
    cabeza_ = SceneMaterials::Lit("CabezaGusano", {0.4f, 0.08f, 0.42f, 1}, {1, 0.7f, 1, 1}, {0.35f, 0.05f, 0.4f, 1});
    cazadora_ = SceneMaterials::Lit("CuerpoCazadora", {0.28f, 0.1f, 0.45f, 1}, {0.8f, 0.7f, 1, 1}, {0.2f, 0.06f, 0.4f, 1});
    boca_ = SceneMaterials::Lit("BocaGusano", {0.01f, 0.01f, 0.01f, 1}, {0, 0, 0, 1});
    ojo_ = m.ojoEnemigo;
    acento_ = m.acentoEnemigo;
}

ControladorGusano& WormModel::Build(GameObject& madriguera, const Diseno& d) const {
    const int n = Mathf::Clamp(d.partes, 2, kMaximoPartes);
    // Headed balls have a violet body of their own; boxes are boxes.
    const MaterialPtr& cuerpoMat = d.cuadros ? cuadros_ : d.cabeza ? cazadora_ : bolas_;
    const MaterialPtr& cabezaMat = d.cabeza ? cabeza_ : cuerpoMat;
    const float separacion = d.cuadros ? kSeparacionCuadros : kSeparacionBolas;

    GameObject& gusano = SceneBuilder::Node("Gusano", madriguera);

    // The body runs along its root's z, up out of the floor at the burrow and over towards the player.
    const float grados = Mathf::Clamp(d.inclinacion, 10.0f, 90.0f);
    const float inclinacion = grados * Mathf::Deg2Rad;
    const platform::Quaternion giro = platform::Quaternions::Euler(-grados, kHaciaElJugador, 0);
    const Vector3 eje = giro * Vector3(0, 0, 1);
    const float hastaElSuelo = -kFondo / std::sin(inclinacion);
    const Vector3 raiz = Vector3(0, kFondo, 0) - Vector3(eje.x, 0, eje.z) * hastaElSuelo;
    GameObject& cuerpo = SceneBuilder::Node("Cuerpo", gusano, raiz);
    cuerpo.transform().setLocalRotation(giro);
    GameObject& disparos = SceneBuilder::Node("Disparos", gusano, raiz);
    disparos.transform().setLocalRotation(giro);

    const float zCabeza = (d.alturaReposo - kFondo) / std::sin(inclinacion);
    std::vector<platform::Ref<platform::Transform>> partes;
    for (int i = 0; i < n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n - 1);
        const float tamano = i == 0 ? d.tamanoCabeza : Mathf::Lerp(d.tamanoCabeza * 0.9f, d.tamanoCola, f);
        GameObject& parte = Parte(i == 0 ? "Cabeza" : "Parte" + std::to_string(i), cuerpo, d.cuadros, tamano,
                                  i == 0 ? cabezaMat : cuerpoMat);
        parte.transform().setLocalPosition({0, 0, zCabeza + separacion * static_cast<float>(i)});
        parte.transform().setRotation(platform::Quaternions::Euler(0, kHaciaElJugador, 0));
        partes.emplace_back(&parte.transform());
    }
    GameObject& cabeza = partes.front()->gameObject();
    if (d.cabeza) Cara(cabeza, d.cuadros, ojo_, boca_, acento_);
    // Just clear of the head's volume, so a piece leaves without touching it.
    const float boca = 0.5f + (0.5f * kTamanoDisparo + 0.15f) / d.tamanoCabeza;
    GameObject& puntoDisparo =
        SceneBuilder::Node("PuntoDisparo", cabeza, {0, d.cabeza ? -0.13f : 0.0f, boca}, {-kElevacionBoca, 0, 0});

    std::vector<platform::Ref<platform::Transform>> piezas;
    for (int k = 0; k < n - 1; ++k) piezas.emplace_back(&Disparo(disparos, d.cuadros, cuerpoMat).transform());

    // Home of the guide: over the burrow where the head stands as built.
    GameObject& guia =
        SceneBuilder::Node("Guia", gusano, gusano.transform().InverseTransformPoint(partes.front()->position()));
    auto& guiaGusano = guia.AddComponent<GuiaGusano>();
    guiaGusano.alcance = d.alcance;
    guiaGusano.radio = d.radio;
    guiaGusano.alturaMinima = d.alturaMinima;
    guiaGusano.alturaMaxima = d.alturaMaxima;

    // Added after the guide, so the guide has moved by the time the head looks at it in a frame.
    auto& controlador = gusano.AddComponent<ControladorGusano>();
    controlador.partes = std::move(partes);
    controlador.disparos = std::move(piezas);
    controlador.disparosPadre = &disparos.transform();
    controlador.puntoDisparo = &puntoDisparo.transform();
    controlador.particulasDisparo = &Escupitajo(puntoDisparo, Brillo(cuerpoMat));
    controlador.fuerzaDisparo = kVelocidadDisparo * kMasaDisparo / kPasoDeReferencia;
    controlador.distanciaParaDisparar = kDistanciaParaDisparar;
    controlador.distanciaAlaQueTengoQueActivarme = kDistanciaActivacion;
    controlador.distanciaEntreObjetos = separacion;
    // A tight chain: each link closes most of its gap within a tenth of a second.
    controlador.velocidadMovimiento = 14;
    controlador.escalaUniforme = !d.cuadros;
    controlador.objetoQueSigo = &guia.transform();
    guiaGusano.gusano = &controlador;
    guiaGusano.GrabarPoses();
    controlador.GrabarEscalasIniciales();
    return controlador;
}

}  // namespace game
