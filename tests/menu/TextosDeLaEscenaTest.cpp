#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "menu/LanguageManager.h"
#include "menu/TraducirEsteTexto.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Resources.h"
#include "score/ControladorPlayerPrefs.h"
#include "support/GameFixture.h"

using namespace game;

namespace {

class TextosDeLaEscena : public game::testing::GameFixture {};

// Every text of the main scene that is translated, hidden ones and both menu layouts included, has its key in all
// eleven language files: a key missing anywhere fails here.
TEST_F(TextosDeLaEscena, EveryKeyTheSceneShowsIsInEveryLanguage) {
    Launch();
    Frames(2);
    std::set<std::string> claves;
    for (TraducirEsteTexto* t : player().world().FindObjectsOfType<TraducirEsteTexto>(true)) {
        // One that never reached its first frame still holds its key as its text.
        std::string clave = t->textoOriginal;
        if (clave.empty())
            if (auto* malla = t->gameObject().GetComponent<platform::TextMesh>()) clave = malla->text;
        EXPECT_FALSE(clave.empty()) << t->gameObject().name;
        claves.insert(clave);
    }
    ASSERT_GT(claves.size(), 30u) << "the menu, the labels and the help";
    EXPECT_TRUE(claves.contains("#start"));
    EXPECT_TRUE(claves.contains("#helpHeadset")) << "the standalone layout counts too";
    for (std::string_view idioma : ControladorPlayerPrefs::kIdiomas) {
        std::map<std::string, std::string, std::less<>> tabla;
        LanguageManager::LeerEntradas(platform::Resources::LoadText("Language/" + std::string(idioma)), idioma, tabla);
        for (const std::string& clave : claves) EXPECT_TRUE(tabla.contains(clave)) << idioma << " lacks " << clave;
    }
}

}  // namespace
