#pragma once
#include "platform/core/Types.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// A full-screen overlay drawn over everything with the given opacity. Several draw in creation order.
class CanvasGroup final : public ComponentOf<CanvasGroup, RenderComponent> {
public:
    float alpha = 1;  // 0 transparent .. 1 opaque; multiplies color.a
    Color color = Color::Black();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
