/*
 * Turns UTF-8 text into positioned glyph quads in two passes over the same decoder. The first
 * measures each line, which anchoring and alignment need before any glyph can be placed; the
 * second walks a pen along each baseline and appends quads to `out`.
 */
#include "platform/render/gl/TextLayout.h"

#include <algorithm>

#include "platform/render/gl/FontAtlas.h"

namespace platform {

bool TextLayout::NextCodepoint(std::string_view s, std::size_t& pos, char32_t& cp) {
    if (pos >= s.size()) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || (extra > 0 && pos + static_cast<std::size_t>(extra) >= s.size())) {
        ++pos;
        cp = 0xFFFD;
        return true;
    }
    char32_t value = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i <= extra; ++i) {
        unsigned char c = byte(pos + static_cast<std::size_t>(i));
        if ((c >> 6) != 0x2) {
            // Stops at the offending byte, not past it, so it is decoded afresh as a possible lead
            // byte.
            pos += static_cast<std::size_t>(i);
            cp = 0xFFFD;
            return true;
        }
        // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (c & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    cp = value;
    return true;
}

void TextLayout::Layout(FontAtlas& atlas, std::string_view text, TextMesh::Anchor anchor, TextMesh::Alignment alignment,
                        float lineSpacing, std::vector<Quad>& out) {
    lineWidths_.clear();
    float line = 0;
    std::size_t pos = 0;
    char32_t cp = 0;
    while (NextCodepoint(text, pos, cp)) {
        if (cp == '\n') {
            lineWidths_.push_back(line);
            line = 0;
        } else if (const FontAtlas::Glyph* g = atlas.Find(cp)) {
            line += g->advance;
        }
    }
    // The last line has no newline, so even empty text has one line.
    lineWidths_.push_back(line);
    width_ = *std::max_element(lineWidths_.begin(), lineWidths_.end());
    float step = atlas.lineHeight() * lineSpacing;
    height_ = atlas.ascender() - atlas.descender() + step * static_cast<float>(lineWidths_.size() - 1);

    // Relies on anchors being numbered row by row in threes: 4 is column 1, row 1, the centre.
    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float left = column == 0 ? 0 : column == 1 ? -width_ * 0.5f : -width_;
    float top = row == 0 ? 0 : row == 1 ? height_ * 0.5f : height_;

    std::size_t lineIndex = 0;
    auto lineStart = [&](std::size_t i) {
        // A 60-wide line in a 100-wide block has 40 slack and starts 20 further right when
        // centred.
        float slack = width_ - lineWidths_[i];
        return left + (alignment == TextMesh::Alignment::Left     ? 0
                       : alignment == TextMesh::Alignment::Center ? slack * 0.5f
                                                                  : slack);
    };
    float penX = lineStart(0);
    float baseline = top - atlas.ascender();
    pos = 0;
    while (NextCodepoint(text, pos, cp)) {
        if (cp == '\n') {
            ++lineIndex;
            penX = lineStart(lineIndex);
            baseline -= step;
            continue;
        }
        const FontAtlas::Glyph* g = atlas.Find(cp);
        if (!g) continue;
        // Glyphs without pixels, such as spaces, only move the pen.
        if (g->width > 0)
            out.push_back({penX + g->left, baseline + g->bottom, penX + g->right, baseline + g->top,
                           static_cast<float>(g->x), static_cast<float>(g->y + g->height),
                           static_cast<float>(g->x + g->width), static_cast<float>(g->y)});
        penX += g->advance;
    }
}

}  // namespace platform
