#pragma once
#include <string>

#include "platform/core/Types.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// UTF-8 text drawn in the world at its object's pose: it reads along +x with +y up, its face toward -z.
class TextMesh final : public ComponentOf<TextMesh, RenderComponent> {
public:
    // Which point of the text block sits at the object's origin.
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    // How lines of different widths line up inside the block.
    enum class Alignment { Left, Center, Right };

    std::string text;
    Color color = Color::White();
    float characterSize = 0.1f;  // world units per em at the default fontSize
    int fontSize = 0;            // 0 = default (10); the em grows with it: characterSize * fontSize / 10
    float lineSpacing = 1;       // multiple of the font's line height
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Left;

    // Height of an em in the object's local units.
    float emSize() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
