#pragma once
#include <string_view>
#include <vector>

#include "platform/render/TextMesh.h"

namespace platform {

class FontAtlas;

// Places the glyphs of UTF-8 text: lines broken at '\n', aligned inside their block, the block placed by its anchor.
class TextLayout {
public:
    // Position in em (x right, y up) relative to the anchor point; texture rectangle in atlas pixels (top-left
    // origin), converted when drawing so that atlas growth during a frame cannot stale it.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    // Appends the quads of `text` to `out`; characters no font has take no room. Reuses its own storage.
    void Layout(FontAtlas& atlas, std::string_view text, TextMesh::Anchor anchor, TextMesh::Alignment alignment,
                float lineSpacing, std::vector<Quad>& out);

    // The block of the last layout, em.
    float width() const { return width_; }
    float height() const { return height_; }

    // Decodes the code point at `pos` and advances past it; malformed bytes read as U+FFFD. False at the end.
    static bool NextCodepoint(std::string_view text, std::size_t& pos, char32_t& codepoint);

private:
    std::vector<float> lineWidths_;
    float width_ = 0, height_ = 0;
};

}  // namespace platform
