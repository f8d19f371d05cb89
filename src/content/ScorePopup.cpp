/*
 * Assembles the score pop-up under the templates root: a parent with MonedaMultiplicador, a gold
 * ring and a text, both children handed to that component by pointer. The finished object is given
 * to the current pool and returned as the template, so a World and a PrefabPool must be current
 * first.
 */
#include "content/ScorePopup.h"

#include "content/SceneBuilder.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "track/MonedaMultiplicador.h"

namespace game {

using platform::GameObject;

GameObject& ScorePopup::BuildTemplate() {
    auto oro = std::make_shared<platform::Material>("AroPuntos", "Standard");
    oro->SetColor("_Color", {1, 0.8f, 0.2f, 1});
    oro->SetColor("_EmissionColor", {1, 0.7f, 0.1f, 1});
    GameObject& efecto = SceneBuilder::Node("EfectoPuntos", &platform::World::Current().TemplatesRoot());
    auto& moneda = efecto.AddComponent<MonedaMultiplicador>();
    GameObject& aro = SceneBuilder::Node("Aro", efecto, {0, 0, 0}, {90, 0, 0});
    aro.AddComponent<platform::MeshRenderer>(platform::Mesh::Torus(), oro);
    // The pop-up turns its +z to the player, so the text (which faces -z) is turned round to be read.
    GameObject& texto = SceneBuilder::Node("Cantidad", efecto, {0, 0, 0}, {0, 180, 0});
    auto& cantidad = texto.AddComponent<platform::TextMesh>();
    cantidad.text = "+30";
    cantidad.characterSize = 0.25f;
    cantidad.color = {1, 0.9f, 0.4f, 1};
    cantidad.alignment = platform::TextMesh::Alignment::Center;
    moneda.cantidadPuntos = &cantidad;
    moneda.aro = &aro.transform();
    // Prewarm comes last because the copies are taken from the template as it stands; a part added
    // afterwards would be missing from all 12.
    platform::PrefabPool::Current().Prewarm(efecto, kCopiasPrevias);
    return efecto;
}

}  // namespace game
