#pragma once
#include "platform/core/Types.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// A flat overlay rectangle over everything (a bar, a panel). Overlays, this and CanvasGroup, draw in creation order.
class Image final : public ComponentOf<Image, RenderComponent> {
public:
    enum class FillOrigin { Left, Right };

    Color color = Color::White();
    // Corners as fractions of the screen, (0, 0) bottom-left to (1, 1) top-right.
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    float fillAmount = 1;  // 0..1: the part of the width shown, growing from fillOrigin
    FillOrigin fillOrigin = FillOrigin::Left;

    // The covered part of the screen after the fill, in the same fractions; empty when fillAmount <= 0.
    void FilledRect(Vector2& min, Vector2& max) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
