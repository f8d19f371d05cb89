/*
 * Checks that a translated text takes its key from its text mesh on the first frame, listens for
 * language changes while enabled, and rewrites the mesh at each change. Small language tables are
 * written for the tests, and text objects are built in a bare world that is stepped by hand. Each
 * CambiarIdioma moves on by one language, from English to Spanish, Catalan and Chinese, so an
 * expected text depends on how many calls came before it.
 */
#include "menu/TraducirEsteTexto.h"

#include <gtest/gtest.h>

#include "menu/LanguageFixture.h"
#include "menu/LanguageManager.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"

using namespace game;
using platform::GameObject;
using platform::Log;
using platform::TextMesh;

namespace {

constexpr double kFrame = 1.0 / 72;

class Traducir : public game::testing::LanguageFixture {
protected:
    void SetUp() override {
        LanguageFixture::SetUp();
        WriteLanguage("English", "\"#start\" = \"Start\";\n\"#quit\" = \"Quit\";\n");
        WriteLanguage("Spanish", "\"#start\" = \"Empezar\";\n\"#quit\" = \"Salir\";\n");
        // The literal is split after \xA7 because a hex escape takes in every hex digit that
        // follows, and the "a" of "ar" is one.
        WriteLanguage("Catalan", "\"#start\" = \"Comen\xC3\xA7" "ar\";\n");
    }
    // A text object as a scene builds it: the key on the text mesh, the translator beside it.
    GameObject& Texto(const char* clave, bool conMalla = true) {
        world.BeginBuild();
        GameObject& go = world.CreateGameObject(clave);
        if (conMalla) go.AddComponent<TextMesh>().text = clave;
        go.AddComponent<TraducirEsteTexto>();
        world.EndBuild();
        return go;
    }
    static LanguageManager& idiomas() { return LanguageManager::instance(); }
    static std::string& text(GameObject& go) { return go.GetComponent<TextMesh>()->text; }
    // Counts the subscribers of the change event, which shows whether a text is listening without
    // changing the language.
    std::size_t Oyentes() const { return LanguageManager::instance().eventoCambioIdioma.size(); }

    platform::World world;
};

TEST_F(Traducir, TheFirstFrameTakesTheKeyAndEveryChangeRefreshes) {
    GameObject& go = Texto("#start");
    EXPECT_EQ(Oyentes(), 1u) << "subscribed when enabled";
    idiomas().CambiarIdioma();  // before the first frame: nothing to refresh yet
    EXPECT_EQ(text(go), "#start");
    // The first frame translates into the language current by then, Spanish after the call above.
    world.Step(kFrame);
    EXPECT_EQ(go.GetComponent<TraducirEsteTexto>()->textoOriginal, "#start");
    EXPECT_EQ(text(go), "Empezar");
    idiomas().CambiarIdioma();
    EXPECT_EQ(text(go), "Comen\xC3\xA7" "ar");
    idiomas().CambiarIdioma();  // Chinese has no resource here: the key shows
    EXPECT_EQ(text(go), "#start");
}

TEST_F(Traducir, ATextHiddenDuringAChangeCatchesUpWhenShownAgain) {
    GameObject& go = Texto("#quit");
    world.Step(kFrame);
    ASSERT_EQ(text(go), "Quit");

    // Disabling the component unsubscribes it, so it misses the change to Spanish and has to
    // translate again when enabled. Deactivating the whole object, further down, must behave the
    // same way.
    go.GetComponent<TraducirEsteTexto>()->setEnabled(false);
    EXPECT_EQ(Oyentes(), 0u);
    idiomas().CambiarIdioma();
    EXPECT_EQ(text(go), "Quit");
    go.GetComponent<TraducirEsteTexto>()->setEnabled(true);
    EXPECT_EQ(text(go), "Salir");
    EXPECT_EQ(Oyentes(), 1u);

    go.SetActive(false);
    EXPECT_EQ(Oyentes(), 0u);
    idiomas().idiomaActual = "Russian";  // the next press wraps to English
    idiomas().CambiarIdioma();
    go.SetActive(true);
    EXPECT_EQ(text(go), "Quit");
}

TEST_F(Traducir, ACopyOfALiveTextKeepsTheKey) {
    GameObject& go = Texto("#start");
    world.Step(kFrame);
    ASSERT_EQ(text(go), "Start");
    // The mesh already shows "Start" when it is copied. A copy that read its key from the mesh
    // again would take "Start" as the key and never translate.
    GameObject& copia = world.Instantiate(go);
    world.Step(kFrame);
    EXPECT_EQ(copia.GetComponent<TraducirEsteTexto>()->textoOriginal, "#start");
    // The copy must point at its own mesh, or a change would rewrite the original twice.
    EXPECT_EQ(copia.GetComponent<TraducirEsteTexto>()->texto.get(), copia.GetComponent<TextMesh>());
    idiomas().CambiarIdioma();
    EXPECT_EQ(text(go), "Empezar");
    EXPECT_EQ(text(copia), "Empezar");
}

TEST_F(Traducir, DestroyedOrMeshlessTextsAreHarmless) {
    GameObject& go = Texto("#start");
    Texto("Sin malla", false);
    world.Step(kFrame);
    EXPECT_TRUE(Log::Contains("TraducirEsteTexto on 'Sin malla' has no TextMesh to translate"));
    platform::Destroy(go);
    world.Step(kFrame);
    EXPECT_EQ(Oyentes(), 1u) << "only the meshless one is left";
    // The change still reaches the meshless listener; the test passes if nothing crashes.
    idiomas().CambiarIdioma();
    world.Step(kFrame);
}

TEST_F(Traducir, DisablingAfterTheManagerWasDroppedDoesNotMakeANewOne) {
    GameObject& go = Texto("#start");
    world.Step(kFrame);
    LanguageManager::Reiniciar();
    go.SetActive(false);
    // Reads the static pointer directly, because going through instance() could create the very
    // manager that must not exist.
    EXPECT_EQ(LanguageManager::sharedinstance, nullptr);
}

}  // namespace
