#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/TextMesh.h"

namespace game {

// Shows the translation of the text its scene gave the text mesh on the same object, and follows language changes.
class TraducirEsteTexto final : public platform::ComponentOf<TraducirEsteTexto> {
public:
    // The key: the text mesh's text at the first frame. A copy of a live one keeps the original's key.
    std::string textoOriginal;
    platform::Ref<platform::TextMesh> texto;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Shows the key's text in the current language.
    void TraducemeEsto();
};

}  // namespace game
