/*
 * Walks the shipped texts of the languages LanguageManager lists, as the player would see them,
 * and fails for characters that the font atlas can't find. It skips instead of failing when the
 * atlas can't start or either expected font family is absent, since the result would then depend
 * on the machine.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "menu/LanguageManager.h"
#include "platform/core/Log.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/TextLayout.h"
#include "platform/store/Prefs.h"
#include "platform/store/Resources.h"
#include "support/ScopedEnv.h"

using namespace game;

namespace {

// Every character the shipped languages show is drawn by one of the installed fonts.
TEST(LanguageGlyphs, EveryShownCharacterHasAGlyph) {
    platform::FontAtlas atlas;
    std::string error;
    if (!atlas.Initialize(error)) GTEST_SKIP() << error;
    std::set<std::string> familias;
    for (int i = 0; i < atlas.faceCount(); ++i) familias.insert(atlas.faceFamily(i));
    if (!familias.contains("DejaVu Sans") || !familias.contains("WenQuanYi Micro Hei"))
        GTEST_SKIP() << "the game's fonts (fonts-dejavu-core, fonts-wqy-microhei) are not installed";

    game::testing::ScopedEnv lcAll("LC_ALL", "en_US.UTF-8");
    platform::Prefs::UseMemoryOnly();
    platform::Resources::SetRoot({});
    LanguageManager::Reiniciar();
    LanguageManager& m = LanguageManager::instance();
    const std::vector<std::string> idiomas = m.idiomas;
    for (const std::string& idioma : idiomas) {
        SCOPED_TRACE(idioma);
        m.CargarIdioma(idioma);
        ASSERT_FALSE(m.Idioma.empty());
        // Emplace keeps the first key found, so a missing character is reported once per language
        // however many texts use it.
        std::map<char32_t, std::string> sinGlifo;  // character -> a key that shows it
        for (const auto& [clave, valor] : m.Idioma) {
            // The shown text is checked, not the stored one: DameTexto has already turned ~ into a
            // newline and removed the hidden mark, so neither needs a glyph.
            const std::string texto = m.DameTexto(clave);
            std::size_t pos = 0;
            char32_t cp = 0;
            while (platform::TextLayout::NextCodepoint(texto, pos, cp))
                if (cp != U' ' && cp != U'\n' && !atlas.Find(cp)) sinGlifo.emplace(cp, clave);
        }
        for (const auto& [cp, clave] : sinGlifo)
            ADD_FAILURE() << "no glyph for U+" << std::hex << std::uppercase << static_cast<unsigned>(cp) << " in "
                          << clave;
    }
    // Drops the singleton so a later test in this process doesn't inherit its language.
    LanguageManager::Reiniciar();
}

}  // namespace
