#include "content/TrackDecorations.h"

#include <memory>
#include <string>

#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/TrackContent.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ApagarEnStart.h"
#include "mechanisms/ApagarEncender.h"
#include "mechanisms/ApagarTimeSegunDistancia.h"
#include "mechanisms/AutoRotate.h"
#include "mechanisms/ControladorFootPrints.h"
#include "mechanisms/CopiarEscala.h"
#include "mechanisms/apagameSiEstoyLejos.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using platform::AnimationCurve;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Vector3;

namespace {

constexpr float w = TrackContent::kHalfWidth, h = TrackContent::kHeight;

MaterialPtr Brillo(const char* nombre, platform::Color color) {
    return SceneMaterials::Lit(nombre, {0.05f, 0.05f, 0.08f, 1}, {0.4f, 0.4f, 0.5f, 1}, color);
}

// A spinner whose parent the spinner lifts to its levitation height; the parent's -90 degree pitch makes the
// spinner's local z (the axis it bobs along) point up.
AutoRotate& Levitador(const char* nombre, GameObject& padre, const Vector3& donde, const MaterialPtr& material) {
    GameObject& soporte = SceneBuilder::Node(nombre, padre, donde, {-90, 0, 0});
    GameObject& pieza = SceneBuilder::Node("Pieza", soporte, {0, 0, 0}, {45, 0, 45});
    pieza.transform().setLocalScale({0.45f, 0.45f, 0.45f});
    pieza.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(), material);
    auto& giro = pieza.AddComponent<AutoRotate>();
    giro.rotation = {0, 0, 60};
    giro.rotarAlRitmo = true;
    giro.curvaAnimacionLevitacion = AnimationCurve::Smooth({{0, 0}, {0.5f, 1}, {1, 0}});
    return giro;
}

}  // namespace

void TrackDecorations::AddToSegment(GameObject& segment, const SceneMaterials& m, const PlayerVR& vr) {
    GameObject& decorado = SceneBuilder::Node("Decorado", segment);

    // Towers beyond both side walls, seen through the windows; a costly group, so it is only on near the player.
    GameObject& exterior = SceneBuilder::Node("Exterior", decorado);
    GameObject& torres = SceneBuilder::Node("Torres", exterior);
    auto& cerca = exterior.AddComponent<apagameSiEstoyLejos>();
    cerca.apagaEsto = &torres;
    const MaterialPtr torre = Brillo("Torre", {0.15f, 0.35f, 0.9f, 1});
    const MaterialPtr antena = Brillo("Antena", {1, 0.3f, 0.7f, 1});
    const struct {
        float x, z, alto, ancho;
    } torresDelTramo[] = {{-16, -6, 9, 2.5f}, {-21, 3, 13, 3}, {-14, 8, 6, 2}, {17, -3, 11, 3}, {22, 6, 15, 3.5f},
                          {15, 9, 7, 2}};
    int n = 0;
    for (const auto& t : torresDelTramo) {
        GameObject& pieza = SceneBuilder::Cube("Torre" + std::to_string(n++), torres, {t.x, t.alto / 2 - 1, t.z},
                                               {t.ancho, t.alto, t.ancho}, torre, false);
        pieza.AddComponent<ApagarTimeSegunDistancia>();
        GameObject& luz = SceneBuilder::Cube("Antena", torres, {t.x, t.alto - 0.6f, t.z}, {0.3f, 0.8f, 0.3f}, antena,
                                             false);
        luz.AddComponent<ApagarTimeSegunDistancia>();
    }

    // A hologram frame high over the lane: it dissolves in 60 ahead of the player and out again 20 ahead.
    const MaterialPtr holograma = Brillo("Holograma", {0.3f, 0.9f, 1, 1});
    GameObject& marco = SceneBuilder::Node("Holograma", decorado, {0, 12, 0});
    const struct {
        const char* nombre;
        Vector3 donde, tamano;
    } lados[] = {{"Arriba", {0, 1.5f, 0}, {6, 0.15f, 0.15f}},
                 {"Abajo", {0, -1.5f, 0}, {6, 0.15f, 0.15f}},
                 {"Izquierda", {-3, 0, 0}, {0.15f, 3, 0.15f}},
                 {"Derecha", {3, 0, 0}, {0.15f, 3, 0.15f}}};
    for (const auto& l : lados)
        SceneBuilder::Cube(l.nombre, marco, l.donde, l.tamano, holograma, false).AddComponent<ApagarTimeSegunDistancia>();

    // Warning lamps high on both walls, blinking out of step with each other.
    const MaterialPtr lampara = Brillo("Lampara", {1, 0.45f, 0.1f, 1});
    for (float lado : {-1.0f, 1.0f}) {
        GameObject& luz = SceneBuilder::Cube(lado < 0 ? "LamparaIzquierda" : "LamparaDerecha", decorado,
                                             {lado * (w - 0.08f), 12, lado * 4}, {0.12f, 0.5f, 0.5f}, lampara, false);
        luz.AddComponent<ApagarEncender>().ticks = lado < 0 ? 0 : 26;
    }

    // Bars on the upper walls that pulse as the player's reference bars do, each bar after the next.
    const MaterialPtr barra = Brillo("BarraPared", {0.2f, 1, 0.6f, 1});
    std::size_t siguiente = 0;
    for (float lado : {-1.0f, 1.0f})
        for (float z : {-7.5f, -2.5f, 2.5f, 7.5f}) {
            GameObject& base = SceneBuilder::Node(lado < 0 ? "BarraIzquierda" : "BarraDerecha", decorado,
                                                  {lado * (w - 0.1f), 9.5f, z});
            // Grows up from its base; its parent's scale is the reference bar's.
            SceneBuilder::Cube("Barra", base, {0, 0.5f, 0}, {0.1f, 1, 0.8f}, barra, false);
            auto& copia = base.AddComponent<CopiarEscala>();
            if (!vr.barrasDeReferencia.empty())
                copia.meCopioDeTi = vr.barrasDeReferencia[siguiente++ % vr.barrasDeReferencia.size()];
        }

    // The lane the autopilot may use, drawn for whoever lays out the scene and gone at the first frame.
    GameObject& carril = SceneBuilder::Cube("GuiaCarril", decorado, {0, 0.02f, 0}, {16, 0.01f, 20}, m.volumen, false);
    carril.AddComponent<ApagarEnStart>();

    // Lamps along the ceiling edges. Always on: a random pick here would shift the game's seeded random sequence.
    const MaterialPtr opcional = Brillo("LamparaTecho", {0.9f, 0.9f, 1, 1});
    for (float lado : {-1.0f, 1.0f})
        for (float z : {-5.0f, 5.0f}) {
            SceneBuilder::Cube("LamparaTecho", decorado, {lado * (w - 1), h - 0.2f, z}, {0.8f, 0.15f, 1.6f}, opcional,
                               false);
        }

    // A spinner over the time arch's lintel, spinning faster with the music.
    if (platform::Transform* arco = segment.transform().Find("ModuloCheckPoint/Arco")) {
        GameObject& emblema = SceneBuilder::Node("Emblema", arco->gameObject(), {0, h - 2.4f, 0}, {0, 0, 45});
        emblema.transform().setLocalScale({0.9f, 0.9f, 0.9f});
        emblema.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(), antena);
        auto& giro = emblema.AddComponent<AutoRotate>();
        giro.rotation = {0, 90, 0};
        giro.sinMovimiento = true;
        giro.rotarAlRitmo = true;
    }
}

void TrackDecorations::AddToStartSegment(GameObject& segment, const SceneMaterials& m, PlayerVR& vr) {
    // The reference bars: an equaliser on the left wall by the menu, each bar pulsing at its own pace.
    GameObject& grupo = SceneBuilder::Node("BarrasDeReferencia", segment, {-(w - 0.15f), 1, 4});
    const MaterialPtr material = Brillo("BarraReferencia", {0.2f, 1, 0.6f, 1});
    auto clip = std::make_shared<platform::AnimationClip>("Pulso", 2.4f, true);
    vr.barrasDeReferencia.clear();
    for (int i = 0; i < kBarrasDeReferencia; ++i) {
        const std::string nombre = "Barra" + std::to_string(i);
        GameObject& base = SceneBuilder::Node(nombre, grupo, {0, 0, 0.6f * static_cast<float>(i)});
        SceneBuilder::Cube("Barra", base, {0, 0.5f, 0}, {0.1f, 1, 0.4f}, material, false);
        vr.barrasDeReferencia.emplace_back(&base.transform());
        // Each bar peaks at a different moment of the 2.4 s bar and to a different height.
        const float pico = 0.3f + 0.4f * static_cast<float>((i * 5) % kBarrasDeReferencia) / kBarrasDeReferencia;
        const float alto = 1.2f + 0.5f * static_cast<float>((i * 3) % 4);
        clip->SetLocalScale(nombre, AnimationCurve::Constant(0, 2.4f, 1),
                            AnimationCurve::Smooth({{0, 0.3f}, {pico, alto}, {pico + 0.4f, 0.5f}, {2.4f, 0.3f}}),
                            AnimationCurve::Constant(0, 2.4f, 1));
    }
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState("Pulso", clip);
    grupo.AddComponent<platform::Animator>().controller = controller;

    Levitador("Levitador", segment, {-7, 0, 6}, material);
}

GameObject& TrackDecorations::FootPrints(const SceneMaterials& m) {
    auto& world = platform::World::Current();
    GameObject& huella = SceneBuilder::Node("FootPrint", &world.TemplatesRoot());
    // The controller places the root at 0.75 over the floor; the print itself lies on the floor.
    SceneBuilder::Cube("Huella", huella, {0, 0.01f - ControladorFootPrints::kAltura, 0}, {0.14f, 0.01f, 0.3f},
                       m.bordes, false);
    GameObject& controlador = SceneBuilder::Node("FootPrints", nullptr);
    auto& c = controlador.AddComponent<ControladorFootPrints>();
    c.footPrintPrefab = &huella;
    c.cantidadFootPrints = kFootPrints;
    return controlador;
}

}  // namespace game
