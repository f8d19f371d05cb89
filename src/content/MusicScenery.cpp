#include "content/SceneMaterials.h"
#include "content/MusicScenery.h"

#include <string>

#include "content/SceneBuilder.h"
#include "mechanisms/AnimadorColorBarras.h"
#include "mechanisms/SubirSegunMusica.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "mechanisms/desplazarTextura.h"
#include "mechanisms/rotarSegunMusica.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Vector3;

namespace {


// Inner face of a side wall: pieces keep |x| >= 9, clear of the lane.
constexpr float kPared = 9.5f;

}  // namespace

GameObject& MusicScenery::BuildMusicLevels(platform::AudioSource& music) {
    GameObject& go = SceneBuilder::Node("ValoresDeMusica", &music.transform());
    auto& principal = go.AddComponent<platform::BandLevel>();
    principal.source = &music;
    principal.bandCount = 1;
    auto& valores = go.AddComponent<ValoresDeMusicaParaObjetos>();
    GameObject& bandas = SceneBuilder::Node("Bandas", go);
    for (int i = 0; i < kBandas; ++i) {
        auto& banda = bandas.AddComponent<platform::BandLevel>();
        banda.source = &music;
        banda.band = i;
        banda.bandCount = kBandas;
        valores.levelsBarras.emplace_back(&banda);
    }
    return go;
}

MusicScenery MusicScenery::Build(platform::AudioSource& music) {
    MusicScenery s;
    s.aspas = SceneMaterials::Lit("Aspas", {0.08f, 0.08f, 0.12f, 1}, {1, 1, 1, 1}, {0.1f, 0.9f, 1, 1});
    s.diamantes = SceneMaterials::Lit("Diamantes", {0.9f, 0.9f, 1, 1}, {1, 1, 1, 1}, {0.15f, 0.05f, 0.2f, 1});
    s.metal = SceneMaterials::Lit("MetalMusica", {0.22f, 0.23f, 0.28f, 1}, {0.9f, 0.9f, 1, 1});
    s.pilares = SceneMaterials::Lit("Pilares", {0.06f, 0.06f, 0.1f, 1}, {0.6f, 0.2f, 1, 1});

    GameObject& valores = BuildMusicLevels(music);
    auto& ciclo = SceneBuilder::Node("ColoresAspas", valores).AddComponent<AnimadorColorBarras>();
    ciclo.colorBarras = s.aspas;
    ciclo.cambiarEmission = true;
    ciclo.coloresBarras = {{0.1f, 0.9f, 1, 1}, {1, 0.2f, 0.7f, 1}, {0.55f, 0.2f, 1, 1}, {1, 0.6f, 0.1f, 1}};
    auto& ciclo2 = SceneBuilder::Node("ColoresDiamantes", valores).AddComponent<AnimadorColorBarras>();
    ciclo2.colorBarras = s.diamantes;
    ciclo2.velocidadCambio = 0.5f;
    ciclo2.coloresBarras = {{0.9f, 0.9f, 1, 1}, {1, 0.45f, 0.8f, 1}, {0.3f, 1, 0.9f, 1}};
    return s;
}

void MusicScenery::AddToSegment(GameObject& segment) const {
    GameObject& musica = SceneBuilder::Node("EscenarioMusical", segment);
    // An equaliser: the bands climb from the back of the left wall to its front and come back down the right wall.
    for (int i = 0; i < kBandas; ++i) {
        const float z = -8.75f + 2.5f * static_cast<float>(i);
        for (float lado : {-1.0f, 1.0f}) {
            GameObject& aspa = SceneBuilder::Cube(std::string(lado < 0 ? "AspaIzquierda" : "AspaDerecha") +
                                                      std::to_string(i),
                                                  musica, {lado * kPared, 2.6f, z}, {0.08f, 3.2f, 0.8f}, aspas, false);
            aspa.AddComponent<rotarSegunMusica>().barra = lado < 0 ? i : kBandas - 1 - i;
        }
    }
    // Ceiling fans over each half of the lane, 1.2 in radius, well above head height.
    for (float lado : {-1.0f, 1.0f}) {
        GameObject& ventilador = SceneBuilder::Node(lado < 0 ? "VentiladorIzquierdo" : "VentiladorDerecho", musica,
                                                    {lado * 5, 7.3f, 0});
        ventilador.AddComponent<rotarSegunMusica>().barra = rotarSegunMusica::kGiroContinuo;
        SceneBuilder::Cube("Eje", ventilador, {0, 0, 0}, {0.4f, 0.2f, 0.4f}, metal, false);
        for (int k = 0; k < 3; ++k) {
            GameObject& brazo = SceneBuilder::Node("Brazo" + std::to_string(k), ventilador, {0, 0, 0},
                                                   {0, 60.0f * static_cast<float>(k), 0});
            SceneBuilder::Cube("Pala", brazo, {0, 0, 0}, {2.4f, 0.05f, 0.35f}, aspas, false);
        }
    }
    // Tilted cubes over the lane whose yaw follows the smoothed level; their lowest corner stays above y 6.
    for (float z : {-5.0f, 5.0f}) {
        GameObject& diamante = SceneBuilder::Node(z < 0 ? "DiamanteTrasero" : "DiamanteDelantero", musica,
                                                  {0, 6.9f, z}, {45, 15, 45});
        diamante.transform().setLocalScale({0.9f, 0.9f, 0.9f});
        diamante.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(), diamantes);
        diamante.AddComponent<rotarSegunMusica>().barra = rotarSegunMusica::kGiroSegunNivel;
    }
}

void MusicScenery::AddRisingPillars(GameObject& parent) const {
    GameObject& grupo = SceneBuilder::Node("PilaresMusicales", parent);
    for (float z : {-6.0f, -2.0f, 2.0f, 6.0f})
        for (float lado : {-1.0f, 1.0f}) {
            // Rest top at y 2; in silence it stands 1.5 higher, at full music 0.5 lower; the rest hides in the floor.
            GameObject& pilar = SceneBuilder::Node(lado < 0 ? "PilarIzquierdo" : "PilarDerecho", grupo,
                                                   {lado * kPared, 0, z});
            SceneBuilder::Cube("Columna", pilar, {0, 0, 0}, {0.6f, 4, 0.6f}, pilares, false);
            SceneBuilder::Cube("Tapa", pilar, {0, 2.05f, 0}, {0.7f, 0.1f, 0.7f}, aspas, false);
            pilar.AddComponent<SubirSegunMusica>();
        }
}

void MusicScenery::AddToStartSegment(GameObject& segment) const {
    AddToSegment(segment);
    // The ring moves this segment to the end of a run and back; the pillars hold world positions, so they stand on
    // its parent at the menu spot.
    platform::Transform* quieto = segment.transform().parent();
    AddRisingPillars(quieto ? quieto->gameObject() : segment);

    // A banner over the lane ahead of the menu, facing the player; its texture breathes while the menu is up.
    GameObject& pantalla = SceneBuilder::Node("PantallaMusical", segment, {0, 7, 9.6f});
    pantalla.transform().setLocalScale({8, 1.6f, 1});
    auto material = std::make_shared<platform::Material>("Pantalla", "Unlit");
    material->SetColor("_Color", {0.2f, 0.05f, 0.35f, 1});
    material->SetColor("_EmissionColor", {0.3f, 0.1f, 0.6f, 1});
    material->SetTextureOffset("_MainTex", {2, 2});
    material->SetTextureScale("_MainTex", {6, 6});
    pantalla.AddComponent<platform::MeshRenderer>(platform::Mesh::Quad(), material);
    pantalla.AddComponent<desplazarTextura>();
}

}  // namespace game
