/*
 * Feeds the raw music level into its material's texture offset and scale, but only in the enMenu
 * state and with the music reader and renderer present.
 */
#include "mechanisms/desplazarTextura.h"

#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Mathf.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void desplazarTextura::Start() { rend = GetComponent<platform::MeshRenderer>(); }

void desplazarTextura::Update() {
    const PlayerVR* player = PlayerVR::instance;
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    if (!player || player->estadoActual != PlayerVR::enMenu || !musica || !rend) return;
    // Level 0 gives offset 2 and scale 6, level 0.5 gives 2.3 and 6.3; the clamp holds the offset
    // between 2 and 3.
    const float c = platform::Mathf::Clamp(musica->nivelDeMusica * 0.6f, 0.0f, 1.0f) + 2;
    const platform::MaterialPtr& material = rend->material();
    material->SetTextureOffset("_MainTex", {c, c});
    material->SetTextureScale("_MainTex", {c + 4, c + 4});
}

}  // namespace game
