#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TextMesh;
}

namespace game {

// A status label of the run: shows one of the score keeper's display strings, refreshed every 20th frame.
class actualizarLabelEstado final : public platform::ComponentOf<actualizarLabelEstado> {
public:
    enum LabelEstado { score = 0, porcentaje = 1, tiempo = 2 };

    static constexpr int kFramesEntreRefrescos = 20;

    // Its own text mesh, taken at the first frame.
    platform::Ref<platform::TextMesh> textoDondeColocarElPorcentaje;
    int ticksSinActualizar = 0;
    LabelEstado informacion = score;

    void Start() override;
    void Update() override;
};

}  // namespace game
