#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
}

namespace game {

// Scenery shown only while it is 20 to 60 units ahead of the head: it dissolves in and out through its material's
// "_Level" at quality normal and above, and below that its renderer is switched on and off.
class ApagarTimeSegunDistancia final : public platform::ComponentOf<ApagarTimeSegunDistancia> {
public:
    static constexpr const char* level = "_Level";
    static constexpr int kFramesEntreComprobaciones = 31;
    // Window of head z minus own z in which the piece shows.
    static constexpr float kDesde = -60, kHasta = -20;
    // "_Level" moves by this much per second of game time: a fade lasts 2 s.
    static constexpr float kVelocidadFundido = 0.5f;

    // The fade in progress, stepped once a frame after the update; nothing runs while `enCurso` is false.
    struct Fundido {
        bool enCurso = false;
        bool aparecer = false;
        float t = 0;
    };

    int ticksSinActualizar = 0;
    // Its own renderer, taken at the first frame.
    platform::Ref<platform::MeshRenderer> miRender;
    // Its renderer's own material instance; only taken at quality normal and above.
    platform::MaterialPtr m_Material;
    bool visible = false;
    Fundido efectoAparecer;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Mostrar(bool mostrar);
    void PasoDelFundido();
};

}  // namespace game
