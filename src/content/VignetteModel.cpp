#include "content/VignetteModel.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/SceneBuilder.h"
#include "flow/VinetaConfort.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

namespace {

// Metres ahead of the eyes, inside every wall and within the near plane's reach.
constexpr float kDistancia = 0.3f;
// Angles off the view axis, degrees: clear inside the first, so aiming is never hidden; fully dark from the
// second out to the last, past the edge of any headset's view.
constexpr float kAnguloClaro = 32, kAnguloOscuro = 52, kAnguloExterior = 85;
constexpr int kSegmentos = 48;

float Radio(float grados) { return kDistancia * std::tan(grados * 3.14159265f / 180.0f); }

// An annulus in the xy plane facing -z, its u running 0 at the inner edge to 1 where it turns fully dark.
platform::MeshPtr Anillo() {
    auto mesh = std::make_shared<platform::Mesh>("AnilloVineta");
    const float radios[] = {Radio(kAnguloClaro), Radio(kAnguloOscuro), Radio(kAnguloExterior)};
    const float us[] = {0, 1, 1};
    for (int i = 0; i <= kSegmentos; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kSegmentos;
        for (int j = 0; j < 3; ++j) {
            mesh->positions.emplace_back(radios[j] * std::cos(a), radios[j] * std::sin(a), 0);
            mesh->normals.emplace_back(0, 0, -1);
            mesh->uvs.emplace_back(us[j], 0.5f);
        }
    }
    // Clockwise as the eye sees it, as every front face winds.
    for (std::uint32_t i = 0; i < kSegmentos; ++i)
        for (std::uint32_t j = 0; j < 2; ++j) {
            const std::uint32_t a = i * 3 + j, b = a + 1, c = b + 3, d = a + 3;
            mesh->indices.insert(mesh->indices.end(), {a, c, b, a, d, c});
        }
    mesh->MarkModified();
    return mesh;
}

// Black, its alpha easing from clear to opaque along u.
platform::TexturePtr Degradado() {
    constexpr int kAncho = 32;
    auto texture = std::make_shared<platform::Texture>(kAncho, 1, "DegradadoVineta");
    texture->wrapMode = platform::Texture::WrapMode::Clamp;
    std::vector<std::uint8_t> rgba(kAncho * 4, 0);
    for (int i = 0; i < kAncho; ++i) {
        const float t = static_cast<float>(i) / (kAncho - 1);
        rgba[static_cast<std::size_t>(i) * 4 + 3] = static_cast<std::uint8_t>(std::lround(255 * t * t * (3 - 2 * t)));
    }
    texture->SetPixels(std::move(rgba));
    return texture;
}

}  // namespace

platform::GameObject& VignetteModel::Build(platform::GameObject& head) {
    platform::GameObject& ring = SceneBuilder::Node("VinetaConfort", head, {0, 0, kDistancia});
    // Seen by the eye only: the spectator camera's picture stays whole.
    ring.layer = CapasDelJuego::kVistaEspectador;
    // Its own material: the vignette's strength is this alpha.
    auto material = std::make_shared<platform::Material>("VinetaConfort", "Unlit");
    material->SetColor("_Color", {0, 0, 0, 0});
    material->SetTexture("_MainTex", Degradado());
    material->renderMode = platform::Material::RenderMode::Transparent;
    material->alwaysOnTop = true;  // over the walls and the menu that come closer than the ring
    ring.AddComponent<platform::MeshRenderer>(Anillo(), material);
    ring.AddComponent<VinetaConfort>();
    return ring;
}

}  // namespace game
