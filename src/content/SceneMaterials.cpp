#include "content/SceneMaterials.h"

namespace game {

using platform::Color;
using platform::Material;

platform::MaterialPtr SceneMaterials::Lit(const char* name, Color color, Color specular, Color emission) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->SetColor("_Color", color);
    m->SetColor("_SpecColor", specular);
    m->SetColor("_EmissionColor", emission);
    return m;
}

SceneMaterials SceneMaterials::Create() {
    SceneMaterials m;
    m.suelo = Lit("Suelo", {0.1f, 0.1f, 0.2f, 1}, {0.6f, 0.2f, 1, 1});
    m.paredes = Lit("Paredes", {0.1f, 0.1f, 0.2f, 1}, {0.6f, 0.2f, 1, 1});
    m.techo = Lit("Techo", {0.05f, 0.05f, 0.08f, 1}, {0.2f, 0.2f, 0.3f, 1});
    // Neon edges glow on their own so the corridor reads in the dark and through the fog.
    m.bordes = Lit("Bordes", {0.1f, 0.9f, 1, 1}, {1, 1, 1, 1}, {0.1f, 0.9f, 1, 1});
    m.bordesCalidos = Lit("BordesCalidos", {1, 0.2f, 0.7f, 1}, {1, 1, 1, 1}, {1, 0.2f, 0.7f, 1});
    m.panel = Lit("Panel", {0.03f, 0.03f, 0.06f, 1}, {0.3f, 0.3f, 0.5f, 1}, {0.02f, 0.02f, 0.05f, 1});
    m.metal = Lit("Metal", {0.25f, 0.27f, 0.3f, 1}, {0.9f, 0.9f, 1, 1});
    // The crack overlay fades in through its alpha.
    m.grietas = std::make_shared<Material>("Grietas", "Unlit");
    m.grietas->SetColor("_Color", {0.95f, 0.95f, 1, 0});
    m.grietas->renderMode = Material::RenderMode::Transparent;
    m.grietas->alwaysOnTop = true;  // a wall closer than the overlay must not hide the cracks
    m.chispas = std::make_shared<Material>("Chispas", "Particles");
    m.chispas->SetColor("_Color", {0.6f, 0.9f, 1, 1});
    m.chispas->renderMode = Material::RenderMode::Additive;
    m.acentos = Lit("AcentoEnemigo", {0.6f, 0.2f, 1, 1}, {1, 1, 1, 1}, {0.6f, 0.2f, 1, 1});
    m.volumen = std::make_shared<Material>("Volumen", "Unlit");
    m.volumen->SetColor("_Color", {1, 0.9f, 0.2f, 0.25f});
    m.volumen->renderMode = Material::RenderMode::Transparent;
    return m;
}

}  // namespace game
