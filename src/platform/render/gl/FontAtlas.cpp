/*
 * Turns characters into glyph pictures packed in one growing single-channel atlas, rasterising
 * each on first use. Initialize must succeed first: it starts FreeType and fontconfig and loads
 * the preferred faces. Find then serves a glyph from its cache, or picks a face that has the
 * character, asking fontconfig for another if needed, renders it and copies it into a place on the
 * atlas. Measurements are kept in ems, so callers scale them by text size, while atlas positions
 * stay in pixels. The version rises whenever a glyph's pixels are added.
 */
#include "platform/render/gl/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr const char* kPreferredFamilies[] = {"DejaVu Sans", "WenQuanYi Micro Hei"};
constexpr int kPadding = 2;  // pixels between glyphs so filtering never bleeds a neighbour in
constexpr int kStartSize = 1024;
constexpr int kMaxSize = 4096;

struct Face {
    FT_Face face = nullptr;
    std::string file;
    std::string family;
    int index = 0;
};

}  // namespace

struct FontAtlas::Impl {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    // Only ever appended to, so the face indices stored in glyphs stay valid; earlier faces win
    // when several cover a character.
    std::vector<Face> faces;
    std::unordered_map<char32_t, Glyph> glyphs;
    // Characters that failed once, remembered so that each later Find skips the costly font
    // search.
    std::unordered_set<char32_t> missing;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    int penX = kPadding, penY = kPadding, rowHeight = 0;  // shelf packing
    std::uint64_t version = 1;
    float ascender = 0.8f, descender = -0.2f, lineHeight = 1.2f;
    bool full = false;

    ~Impl() {
        // Faces belong to the library, so they are released before it.
        for (Face& f : faces) FT_Done_Face(f.face);
        if (library) FT_Done_FreeType(library);
        if (config) FcConfigDestroy(config);
    }

    // Returns the index of the face, or -1 if it cannot be opened or the list is full. The search
    // for an already loaded file comes first, so a known face is still found when no room is left.
    int LoadFace(const std::string& file, int index, const std::string& family) {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i].file == file && faces[i].index == index) return static_cast<int>(i);
        if (static_cast<int>(faces.size()) >= kMaxFaces) return -1;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
            Log::Warning("font: cannot open ", file);
            return -1;
        }
        FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm);
        faces.push_back({face, file, family, index});
        if (faces.size() == 1) {
            // The first face alone sets the line metrics, so fallback faces never shift the
            // spacing. FreeType gives them in 1/64 pixel: 640 means 10 pixels, which is then
            // divided into ems.
            const FT_Size_Metrics& m = face->size->metrics;
            ascender = static_cast<float>(m.ascender) / 64.0f / kPixelsPerEm;
            descender = static_cast<float>(m.descender) / 64.0f / kPixelsPerEm;
            lineHeight = static_cast<float>(m.height) / 64.0f / kPixelsPerEm;
        }
        return static_cast<int>(faces.size() - 1);
    }

    // Loads the font fontconfig picks for `pattern`; when `codepoint` is set, only if that font covers it.
    int LoadMatch(FcPattern* pattern, char32_t codepoint) {
        // fontconfig expects both substitutions before a match; they apply the configured rules
        // and fill in unset properties.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        int loaded = -1;
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            int index = 0;
            FcCharSet* charset = nullptr;
            // fontconfig returns its nearest font even when that lacks the character, so coverage
            // is checked before a face slot is spent.
            bool covers = codepoint == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                                             FcCharSetHasChar(charset, codepoint));
            if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                FcPatternGetString(match, FC_FAMILY, 0, &family);
                loaded = LoadFace(reinterpret_cast<const char*>(file), index,
                                  family ? reinterpret_cast<const char*>(family) : "");
            }
            // `file` and `family` point into the match, so it is destroyed only after LoadFace has
            // copied them.
            FcPatternDestroy(match);
        }
        return loaded;
    }

    // Finds a face with a glyph for `cp`, trying the loaded ones in order and then asking
    // fontconfig. A face loaded this way stays and serves later characters too. Returns -1 when
    // none has it; glyph index 0 is FreeType's sign for a missing character.
    int FaceFor(char32_t cp, FT_UInt& glyphIndex) {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if ((glyphIndex = FT_Get_Char_Index(faces[i].face, cp)) != 0) return static_cast<int>(i);
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, cp);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        // The pattern holds its own reference to the set, so this one can go.
        FcCharSetDestroy(charset);
        int face = LoadMatch(pattern, cp);
        FcPatternDestroy(pattern);
        if (face >= 0 && (glyphIndex = FT_Get_Char_Index(faces[static_cast<std::size_t>(face)].face, cp)) != 0)
            return face;
        return -1;
    }

    // Doubles both sides and copies row by row, because the row stride changes. Glyphs keep their
    // pixel positions, but texture coordinates divided by the old size no longer fit.
    void Grow() {
        int newWidth = width * 2, newHeight = height * 2;
        std::vector<std::uint8_t> bigger(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), 0);
        for (int y = 0; y < height; ++y)
            std::memcpy(&bigger[static_cast<std::size_t>(y) * static_cast<std::size_t>(newWidth)],
                        &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)],
                        static_cast<std::size_t>(width));
        pixels.swap(bigger);
        // The old area stays packed; new glyphs go on shelves below it, across the full new width.
        penX = kPadding;
        // From 1024 to 2048, packing resumes at y = 1024; the strip right of the old area stays
        // unused.
        penY = height;
        rowHeight = 0;
        width = newWidth;
        height = newHeight;
    }

    // Finds room for a w by h picture, moving to a new shelf or growing the atlas as needed, and
    // returns false once it is at its largest and still too small.
    bool Place(int w, int h, int& x, int& y) {
        for (;;) {
            // At width 1024 with penX 1000, a glyph 30 wide would need 1032, so it starts the next
            // shelf, below the tallest glyph of this one.
            if (penX + w + kPadding > width) {
                penX = kPadding;
                penY += rowHeight + kPadding;
                rowHeight = 0;
            }
            if (penY + h + kPadding <= height) break;
            if (width >= kMaxSize) return false;
            // Growing resets the pen, so the loop tests the fit again.
            Grow();
        }
        x = penX;
        y = penY;
        penX += w + kPadding;
        rowHeight = std::max(rowHeight, h);
        return true;
    }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Initialize(std::string& error) {
    Impl& m = *impl_;
    if (m.library) return true;
    if (FT_Init_FreeType(&m.library) != 0) {
        m.library = nullptr;
        error = "FreeType could not start";
        return false;
    }
    m.config = FcInitLoadConfigAndFonts();
    if (!m.config) {
        error = "fontconfig could not load its configuration";
        return false;
    }
    for (const char* family : kPreferredFamilies) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        if (!pattern) continue;
        // Codepoint 0 accepts whatever font matches, so a missing family still yields a
        // substitute; the name comparison below reports it.
        int face = m.LoadMatch(pattern, 0);
        FcPatternDestroy(pattern);
        if (face >= 0 && m.faces[static_cast<std::size_t>(face)].family != family)
            Log::Warning("font: \"", family, "\" is not installed; using ",
                         m.faces[static_cast<std::size_t>(face)].family);
    }
    if (m.faces.empty()) {
        error = "no font found through fontconfig (install fonts-dejavu-core and fonts-wqy-microhei)";
        return false;
    }
    m.width = m.height = kStartSize;
    m.pixels.assign(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height), 0);
    return true;
}

bool FontAtlas::initialized() const { return !impl_->faces.empty(); }

// Returns null before a face is loaded or when the character cannot be drawn. The first request
// for a character may load a font and grow the atlas, so it costs far more than later ones.
const FontAtlas::Glyph* FontAtlas::Find(char32_t cp) {
    Impl& m = *impl_;
    auto it = m.glyphs.find(cp);
    if (it != m.glyphs.end()) return &it->second;
    if (m.faces.empty() || m.missing.count(cp)) return nullptr;
    FT_UInt index = 0;
    int faceIndex = m.FaceFor(cp, index);
    FT_Face face = faceIndex >= 0 ? m.faces[static_cast<std::size_t>(faceIndex)].face : nullptr;
    if (!face || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
        m.missing.insert(cp);
        return nullptr;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph g;
    g.face = faceIndex;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f / kPixelsPerEm;
    int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    // A glyph without a grey bitmap, such as a space, takes no atlas room but is still cached for
    // its advance.
    if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        if (!m.Place(w, h, g.x, g.y)) {
            if (!m.full) Log::Warning("font: the glyph atlas is full; further characters are not drawn");
            m.full = true;
            m.missing.insert(cp);
            return nullptr;
        }
        // Source rows are `pitch` bytes apart, which can differ from the width, so each is copied
        // separately.
        for (int row = 0; row < h; ++row)
            std::memcpy(&m.pixels[static_cast<std::size_t>(g.y + row) * static_cast<std::size_t>(m.width) +
                                  static_cast<std::size_t>(g.x)],
                        bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, static_cast<std::size_t>(w));
        g.width = w;
        g.height = h;
        // Offsets from the pen position on the baseline, with y upward, so the bottom is the top
        // minus the height and goes negative for descending letters.
        g.left = static_cast<float>(slot->bitmap_left) / kPixelsPerEm;
        g.top = static_cast<float>(slot->bitmap_top) / kPixelsPerEm;
        g.right = g.left + static_cast<float>(w) / kPixelsPerEm;
        g.bottom = g.top - static_cast<float>(h) / kPixelsPerEm;
        ++m.version;
    }
    // Map elements keep their address when the table rehashes, so pointers handed out earlier stay
    // valid as more glyphs arrive.
    return &m.glyphs.emplace(cp, g).first->second;
}

float FontAtlas::ascender() const { return impl_->ascender; }
float FontAtlas::descender() const { return impl_->descender; }
float FontAtlas::lineHeight() const { return impl_->lineHeight; }
int FontAtlas::width() const { return impl_->width; }
int FontAtlas::height() const { return impl_->height; }
const std::uint8_t* FontAtlas::pixels() const { return impl_->pixels.data(); }
std::uint64_t FontAtlas::version() const { return impl_->version; }
int FontAtlas::faceCount() const { return static_cast<int>(impl_->faces.size()); }
// An index out of range, including the -1 of a failed lookup, gives an empty string.
std::string FontAtlas::faceFamily(int face) const {
    return face >= 0 && face < faceCount() ? impl_->faces[static_cast<std::size_t>(face)].family : std::string();
}
std::string FontAtlas::faceFile(int face) const {
    return face >= 0 && face < faceCount() ? impl_->faces[static_cast<std::size_t>(face)].file : std::string();
}

}  // namespace platform
