#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Glyphs rasterised on demand from the system's TrueType fonts into one greyscale atlas. Fonts are found at run
// time through fontconfig: DejaVu Sans (Latin, Cyrillic, Greek) first, WenQuanYi Micro Hei (Chinese, Japanese
// kana, Korean) next, and for any other character whichever installed font fontconfig says covers it.
class FontAtlas {
public:
    // Sizes in em (the font's nominal size), y up from the baseline; atlas rectangles in pixels, top-left origin.
    struct Glyph {
        float advance = 0;
        float left = 0, bottom = 0, right = 0, top = 0;
        int x = 0, y = 0, width = 0, height = 0;  // width 0: nothing to draw (a space)
        int face = 0;                             // index of the font that drew it
    };

    static constexpr int kPixelsPerEm = 48;
    static constexpr int kMaxFaces = 8;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False, with the reason, when FreeType or fontconfig cannot start or no font at all is found.
    bool Initialize(std::string& error);
    bool initialized() const;

    // The glyph of `codepoint`, rasterised on first use; null when no installed font has it (never a box).
    const Glyph* Find(char32_t codepoint);

    float ascender() const;    // em above the baseline, of the first font
    float descender() const;   // em, negative below the baseline
    float lineHeight() const;  // em between baselines

    int width() const;
    int height() const;
    const std::uint8_t* pixels() const;  // one byte of coverage per pixel, top row first
    std::uint64_t version() const;       // changes whenever pixels or size change

    int faceCount() const;
    std::string faceFamily(int face) const;
    std::string faceFile(int face) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
