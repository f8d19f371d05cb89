/*
 * Makes one picture per level by building a small stage for each and pointing a camera at it.
 * Build picks the level's look, creates that look's materials the first time it comes up, then
 * assembles corridor, pillars, drones and number from them. The camera is asked for a single
 * render into a texture. The textures come back in level order, so level 1 is at index 0, and the
 * stages are left standing under a common root.
 */
#include "content/LevelPictures.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "content/CapasDelJuego.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "flow/DecoradoDelNivel.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"

namespace game {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;

namespace {

// The corridor: inner half width, height of its low walls, length along +z from the stage's origin. The walls
// stay low so the level's sky fills the upper part of the picture.
constexpr float kMedioAncho = 3.5f, kAlto = 1.8f, kLargo = 18;

// `t` = 0 gives `a` and 1 gives `b`. Alpha is forced to 1, whatever the inputs carry.
Color Mezcla(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Channels aren't clamped, so a factor above 1 can push them past 1: 0.9 at 1.3 gives 1.17. Alpha
// isn't scaled.
Color Escala(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }

// The materials of one look, shared by the two levels that wear it.
struct MaterialesDeLook {
    // Derived from two colours, except `ojo`, which is the same red in every look so that the
    // drones' eyes stand out alike.
    MaterialPtr suelo, paredes, brillo, brilloSuave, metal, ojo;
    Color numero;
    MaterialPtr cielo;  // null: the camera clears to a dark colour instead

    MaterialesDeLook(const Color& principal, const Color& reflejo, MaterialPtr sky) : cielo(std::move(sky)) {
        suelo = SceneMaterials::Lit("FotoSuelo", principal, reflejo);
        paredes = SceneMaterials::Lit("FotoParedes", Escala(principal, 1.3f), Escala(reflejo, 0.6f),
                                      Escala(principal, 0.25f));
        brillo = SceneMaterials::Lit("FotoBrillo", reflejo, {1, 1, 1, 1}, reflejo);
        brilloSuave =
            SceneMaterials::Lit("FotoBrilloSuave", Escala(reflejo, 0.5f), {0, 0, 0, 1}, Escala(reflejo, 0.45f));
        metal = SceneMaterials::Lit("FotoMetal", Escala(principal, 0.5f), Escala(reflejo, 0.8f));
        ojo = SceneMaterials::Lit("FotoOjo", {1, 0.22f, 0.12f, 1}, {1, 1, 1, 1}, {1, 0.22f, 0.12f, 1});
        // Moves 40% of the way to white, so the digits stay tied to the look but lighter: {0.6,
        // 0.2, 1} becomes {0.76, 0.52, 1}.
        numero = Mezcla(reflejo, {1, 1, 1, 1}, 0.4f);
    }
};

// Goes through the whole subtree because each object holds its own layer; setting the root's
// leaves the children's as they were.
void PonerCapa(platform::Transform& t) {
    t.gameObject().layer = CapasDelJuego::kFotos;
    for (int i = 0; i < t.childCount(); ++i) PonerCapa(*t.GetChild(i));
}

void Pasillo(GameObject& escenario, const MaterialesDeLook& m) {
    // The pieces are centred at z = 8 and 20 long, so they run from -2 to 18. Starting at -2 puts
    // the camera, at z = -1.5, inside the corridor rather than in front of its open end.
    const float w = kMedioAncho, h = kAlto, l = kLargo, z = l / 2 - 1, largo = l + 2;
    SceneBuilder::Cube("Suelo", escenario, {0, -0.25f, z}, {2 * w + 1, 0.5f, largo}, m.suelo, false);
    SceneBuilder::Cube("ParedIzquierda", escenario, {-w - 0.25f, h / 2, z}, {0.5f, h, largo}, m.paredes, false);
    SceneBuilder::Cube("ParedDerecha", escenario, {w + 0.25f, h / 2, z}, {0.5f, h, largo}, m.paredes, false);
    for (float x : {-w + 0.1f, w - 0.1f}) {
        SceneBuilder::Cube("BordeSuelo", escenario, {x, 0.05f, z}, {0.2f, 0.1f, largo}, m.brillo, false);
        // The factor shifts the strip from 3.4 to about 3.54, so its 0.35 width straddles the
        // wall's inner edge at 3.5.
        SceneBuilder::Cube("BordeAlto", escenario, {x * 1.04f, h, z}, {0.35f, 0.12f, largo}, m.brillo, false);
        SceneBuilder::Cube("Franja", escenario, {x, h * 0.5f, z}, {0.06f, 0.05f, largo}, m.brilloSuave, false);
    }
    // Ribs up the walls and joints across the floor, every few metres.
    for (float zj = 1; zj < l; zj += 3) {
        // zj takes 1, 4, 7, 10, 13 and 16. The joint rests on the floor's top at y = 0 and rises
        // 0.02 above it.
        SceneBuilder::Cube("Junta", escenario, {0, 0.01f, zj}, {2 * w, 0.02f, 0.1f}, m.brilloSuave, false);
        // At 3.47 with a width of 0.06, the rib's back is flush with the wall's inner face at 3.5.
        for (float x : {-w + 0.03f, w - 0.03f})
            SceneBuilder::Cube("Costilla", escenario, {x, h / 2, zj}, {0.06f, h, 0.12f}, m.brillo, false);
    }
    // A tall gate at the far end frames the horizon.
    const float zg = l - 0.5f, alto = 5.5f;
    for (float x : {-w + 0.4f, w - 0.4f})
        SceneBuilder::Cube("Poste", escenario, {x, alto / 2, zg}, {0.22f, alto, 0.22f}, m.brillo, false);
    // 6.4 long, so it reaches across both posts, which stand at -3.1 and 3.1.
    SceneBuilder::Cube("Dintel", escenario, {0, alto, zg}, {2 * w - 0.6f, 0.22f, 0.22f}, m.brillo, false);
}

void Pilares(GameObject& escenario, const MaterialesDeLook& m, int look) {
    // Each look places its pillars a little differently; they stand on the walls against the sky.
    for (int i = 0; i < 3; ++i) {
        // Look 1, for example, puts pillars at z = 4.5, 9 and 13.5, on the left, right and left,
        // with heights 2, 2.6 and 1.4. The remainders repeat, so looks six apart share an
        // arrangement. `look` must not be negative, or the remainders would be too.
        float z = 4 + 4.5f * static_cast<float>(i) + 0.5f * static_cast<float>(look % 3);
        float lado = (i + look) % 2 == 0 ? 1.0f : -1.0f;
        float alto = 1.4f + 0.6f * static_cast<float>((look + i) % 3);
        // The middle of the 0.5 thick wall, so the 0.45 wide pillar stands wholly on its top.
        float x = lado * (kMedioAncho + 0.25f);
        SceneBuilder::Cube("Pilar", escenario, {x, kAlto + alto / 2, z}, {0.45f, alto, 0.45f}, m.metal, false);
        SceneBuilder::Cube("Tapa", escenario, {x, kAlto + alto, z}, {0.55f, 0.1f, 0.55f}, m.brillo, false);
    }
}

struct Pieza {
    // Also selects a material: Dron gives the glowing piece called "Ojo" the red one, so renaming
    // it would turn the eye the look's own colour.
    const char* nombre;
    Vector3 posicion, tamano;
    bool brillo;
};

// A drone's silhouette: hull and top plate, the red eye toward the camera, the glowing rotor.
constexpr Pieza kDron[] = {
    {"Casco", {0, 0, 0}, {0.7f, 0.55f, 0.7f}, false},
    {"CascoArriba", {0, 0.3f, 0}, {0.5f, 0.12f, 0.5f}, false},
    {"Ojo", {0, 0, -0.36f}, {0.26f, 0.26f, 0.1f}, true},
    {"Rotor", {0, 0.42f, 0}, {1.3f, 0.05f, 0.12f}, true},
};

// The 8 degree roll and the 1.3 scale sit on the parent node, so the pieces can stay in the
// unscaled, upright measures of kDron.
void Dron(GameObject& escenario, const MaterialesDeLook& m, const Vector3& posicion) {
    GameObject& dron = SceneBuilder::Node("Dron", escenario, posicion, {0, 0, 8});
    dron.transform().setLocalScale({1.3f, 1.3f, 1.3f});
    for (const Pieza& p : kDron) {
        // string_view compares the characters; comparing the two pointers would not be reliable.
        const MaterialPtr& material = !p.brillo ? m.metal : std::string_view(p.nombre) == "Ojo" ? m.ojo : m.brillo;
        SceneBuilder::Shape(p.nombre, dron, Mesh::Sphere(), p.posicion, p.tamano, material);
    }
    SceneBuilder::Shape("Anillo", dron, Mesh::Torus(), {0, 0, 0}, {1.6f, 1.6f, 1.6f}, m.brilloSuave, {70, 0, 0});
}

void Numero(GameObject& escenario, const MaterialesDeLook& m, int nivel) {
    const std::string texto = std::to_string(nivel);
    // A dark copy just behind keeps the digits readable over bright skies and glints.
    auto& sombra = SceneBuilder::Text("NumeroSombra", escenario, {0.07f, 0.93f, 4.55f}, texto, 2.4f, {0, 0, 0, 0.7f});
    // Both texts need the same anchor, or the shadow would slide away from the digits as their
    // number changes.
    sombra.anchor = platform::TextMesh::Anchor::MiddleCenter;
    auto& numero = SceneBuilder::Text("Numero", escenario, {0, 1.0f, 4.5f}, texto, 2.4f, m.numero);
    numero.anchor = platform::TextMesh::Anchor::MiddleCenter;
}

}  // namespace

std::vector<platform::TexturePtr> LevelPictures::Build(const PlayerVR& vr) {
    const std::size_t looks = vr.skyboxesDelNivel.size();
    // At least one slot, so that look 0 has somewhere to live even when there are no skies.
    std::vector<std::unique_ptr<MaterialesDeLook>> materiales(std::max<std::size_t>(looks, 1));
    GameObject& raiz = SceneBuilder::Node("FotosDeNiveles", nullptr, {0, kAltura, 0});
    std::vector<platform::TexturePtr> fotos;
    fotos.reserve(kLevels);
    for (int nivel = 1; nivel <= kLevels; ++nivel) {
        // The colour arrays are indexed with the sky array's length, as the level look itself does.
        const int look = std::max(0, DecoradoDelNivel::Indice(nivel, looks));
        // Floored at 0 above, so the cast can't wrap a negative index into a huge one.
        const auto k = static_cast<std::size_t>(look);
        // A reference to the slot, so materials made here stay for later levels with the same
        // look. The vector must not be resized inside the loop.
        auto& m = materiales[k];
        if (!m) {
            // The colour arrays may be shorter than the sky array, so each lookup checks its own
            // length and falls back to a dark blue or a violet.
            const Color principal =
                k < vr.colorPrincipalDelNivel.size() ? vr.colorPrincipalDelNivel[k] : Color{0.1f, 0.1f, 0.2f, 1};
            const Color reflejo =
                k < vr.colorReflejoDelNivel.size() ? vr.colorReflejoDelNivel[k] : Color{0.6f, 0.2f, 1, 1};
            // With no skies, k is 0 and not below looks, so the sky is null and the camera below
            // clears to a solid colour.
            m = std::make_unique<MaterialesDeLook>(principal, reflejo, k < looks ? vr.skyboxesDelNivel[k] : nullptr);
        }

        GameObject& escenario = SceneBuilder::Node("FotoNivel" + std::to_string(nivel), raiz,
                                                   {kSeparacion * static_cast<float>(nivel - 1), 0, 0});
        Pasillo(escenario, *m);
        // Levels 1 to 10 get one, 11 to 20 two, later ones three. The cap matches the three
        // entries of kPuestos; raising it needs more places there.
        Pilares(escenario, *m, look);
        // Later levels send more drones.
        const int drones = std::min(3, 1 + (nivel - 1) / 10);
        constexpr Vector3 kPuestos[] = {{2.5f, 3.0f, 7.5f}, {-2.7f, 3.4f, 9.5f}, {0.1f, 4.3f, 12}};
        for (int d = 0; d < drones; ++d) Dron(escenario, *m, kPuestos[d]);
        Numero(escenario, *m, nivel);

        auto foto = std::make_shared<platform::Texture>(kWidth, kHeight, "FotoNivel" + std::to_string(nivel));
        foto->wrapMode = platform::Texture::WrapMode::Clamp;
        // Just above the 1.8 high walls' middle and tilted 4 degrees down, looking along +z to the
        // gate.
        GameObject& ojo = SceneBuilder::Node("CamaraFoto", escenario, {0, 1.7f, -1.5f}, {4, 0, 0});
        auto& camara = ojo.AddComponent<platform::Camera>();
        camara.fieldOfView = 60;
        camara.nearClipPlane = 0.1f;
        camara.farClipPlane = kLejania;
        camara.cullingMask = 1 << CapasDelJuego::kFotos;
        camara.clearFlags = m->cielo ? platform::Camera::ClearFlags::Skybox : platform::Camera::ClearFlags::SolidColor;
        camara.skybox = m->cielo;
        camara.backgroundColor = {0.02f, 0.02f, 0.05f, 1};
        // The camera gets its own reference before `foto` is moved into the list below, so this
        // has to come first.
        camara.targetTexture = foto;
        camara.setEnabled(false);  // it draws the one picture asked for below, and no more
        camara.Render();
        fotos.push_back(std::move(foto));
    }
    PonerCapa(raiz.transform());
    return fotos;
}

}  // namespace game
