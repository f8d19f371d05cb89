/*
 * Builds the fixed palette of the segment template in one call. Two helpers split it: Lit makes
 * surfaces that take light and also emit, Glass makes unlit ones that blend with what lies behind
 * them. The one texture is computed pixel by pixel and goes to the floor arrows' ribbon.
 */
#include "content/ModuleMaterials.h"

#include <cmath>

#include "platform/render/Texture.h"

namespace game {

using platform::Color;
using platform::Material;

namespace {
platform::MaterialPtr Lit(const char* name, Color color, Color specular, Color emission) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->SetColor("_Color", color);
    m->SetColor("_SpecColor", specular);
    m->SetColor("_EmissionColor", emission);
    return m;
}
platform::MaterialPtr Glass(const char* name, Color color, Material::RenderMode mode) {
    auto m = std::make_shared<Material>(name, "Unlit");
    m->SetColor("_Color", color);
    m->renderMode = mode;
    return m;
}
// Two chevrons per tile, their tips towards +v, so a texture scrolling towards +v reads as the way they point.
platform::TexturePtr Chevrones() {
    constexpr int kLado = 64;
    auto t = std::make_shared<platform::Texture>(kLado, kLado, "Chevrones");
    for (int y = 0; y < kLado; ++y)
        for (int x = 0; x < kLado; ++x) {
            const float u = (x + 0.5f) / kLado, v = (y + 0.5f) / kLado;
            // Equal d means v falling by 0.9 per unit away from the middle, so the arms trail back
            // from a tip at u = 0.5. The factor 2 gives two bands per tile and a whole number of
            // cycles in v, so the pattern repeats without a seam.
            const float d = 2 * (v + 0.9f * std::abs(u - 0.5f));
            // At u = 0.5 the stroke covers v from 0 to 0.17 and from 0.5 to 0.67; beyond 0.42 from
            // the middle both sides stay dark.
            const bool trazo = d - std::floor(d) < 0.34f && std::abs(u - 0.5f) < 0.42f;
            const float f = trazo ? 1.0f : 0.06f;
            t->SetPixel(x, y, {f, f, f, 1});
        }
    t->MarkModified();
    return t;
}
}  // namespace

// Each call makes new materials and a new texture, so objects share a look only if they are given
// the same returned set.
ModuleMaterials ModuleMaterials::Create() {
    ModuleMaterials m;
    // Whatever kills glows a little on its own, so it reads against the dark shell from far down the corridor.
    m.obstaculo = Lit("Obstaculo", {0.16f, 0.05f, 0.12f, 1}, {1, 0.4f, 0.8f, 1}, {0.22f, 0.02f, 0.12f, 1});
    m.bordeObstaculo = Lit("BordeObstaculo", {1, 0.25f, 0.45f, 1}, {1, 1, 1, 1}, {1, 0.2f, 0.4f, 1});
    m.cristal = Glass("Cristal", {0.55f, 0.75f, 1, 0.14f}, Material::RenderMode::Transparent);
    m.esferaBonus = Lit("EsferaBonus", {1, 0.85f, 0.2f, 1}, {1, 1, 1, 1}, {1, 0.75f, 0.1f, 1});
    m.efectoBonus = Glass("EfectoBonus", {1, 0.9f, 0.4f, 0.6f}, Material::RenderMode::Additive);
    m.arco = Lit("Arco", {0.2f, 1, 0.55f, 1}, {1, 1, 1, 1}, {0.15f, 1, 0.5f, 1});
    m.enemigo = Lit("Enemigo", {0.3f, 0.32f, 0.36f, 1}, {0.9f, 0.9f, 1, 1}, {0.05f, 0.05f, 0.06f, 1});
    m.ojoEnemigo = Lit("OjoEnemigo", {1, 0.1f, 0.05f, 1}, {1, 1, 1, 1}, {1, 0.1f, 0.05f, 1});
    // Stands until the ring's build hands over the scene's trim.
    m.acentoEnemigo = Lit("AcentoEnemigo", {0.6f, 0.2f, 1, 1}, {1, 1, 1, 1}, {0.6f, 0.2f, 1, 1});
    m.escudo = Glass("Escudo", {0.3f, 0.5f, 1, 0.35f}, Material::RenderMode::Transparent);
    m.flecha = Lit("Flecha", {1, 0.8f, 0.1f, 1}, {1, 1, 1, 1}, {0.9f, 0.7f, 0.05f, 1});
    m.flechaCinta = Glass("FlechaCinta", {1, 0.75f, 0.1f, 1}, Material::RenderMode::Additive);
    m.flechaCinta->SetTexture("_BaseMap", Chevrones());
    m.diana = Lit("Diana", {0.95f, 0.95f, 1, 1}, {1, 1, 1, 1}, {0.6f, 0.1f, 0.1f, 1});
    m.caja = Lit("Caja", {0.35f, 0.2f, 0.1f, 1}, {0.6f, 0.4f, 0.2f, 1}, {0.12f, 0.05f, 0.02f, 1});
    return m;
}

}  // namespace game
