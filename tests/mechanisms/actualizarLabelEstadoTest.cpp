/*
 * Checks the labels that copy one string of Puntos into their own text mesh, first in a bare world
 * and then on the player's head in the launched game. The first test writes the score strings by
 * hand and counts frames, which pins down the refresh rhythm. The fixture test finds labels by
 * path under the head, compares them with a table while the menu is showing, then launches again
 * with a run started and reads the countdown label.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/PlayerVR.h"
#include "mechanisms/actualizarLabelEstado.h"
#include "menu/TraducirEsteTexto.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "score/Puntos.h"
#include "support/GameFixture.h"

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 72;

TEST(actualizarLabelEstado, EachKindShowsItsStringOfTheScoreKeeperEvery20thFrame) {
    platform::World world;
    world.BeginBuild();
    auto& puntos = world.CreateGameObject("Puntos").AddComponent<Puntos>();
    puntos.setEnabled(false);  // the test writes its strings
    actualizarLabelEstado* labels[3];
    platform::TextMesh* textos[3];
    for (int i = 0; i < 3; ++i) {
        platform::GameObject& go = world.CreateGameObject("Label");
        textos[i] = &go.AddComponent<platform::TextMesh>();
        labels[i] = &go.AddComponent<actualizarLabelEstado>();
        // The loop index doubles as the enum value, which is what lets the checks below index
        // textos by score, porcentaje and tiempo.
        labels[i]->informacion = static_cast<actualizarLabelEstado::LabelEstado>(i);
    }
    world.EndBuild();
    puntos.strScore = "01234";
    puntos.strPorcentajeCancion = "56%";
    puntos.strSegundosRestantes = "07";

    // The refresh falls on the 20th step: after 19 the meshes are still empty, and one more fills
    // all three.
    for (int i = 0; i < 19; ++i) world.Step(kFrame);
    for (auto* t : textos) EXPECT_EQ(t->text, "");
    world.Step(kFrame);
    EXPECT_EQ(textos[actualizarLabelEstado::score]->text, "01234");
    EXPECT_EQ(textos[actualizarLabelEstado::porcentaje]->text, "56%");
    EXPECT_EQ(textos[actualizarLabelEstado::tiempo]->text, "07");

    puntos.strScore = "00020";
    // The count starts over after a refresh, so steps 21 to 39 keep the old score and step 40
    // shows the new one.
    for (int i = 0; i < 19; ++i) world.Step(kFrame);
    EXPECT_EQ(textos[actualizarLabelEstado::score]->text, "01234");
    world.Step(kFrame);
    EXPECT_EQ(textos[actualizarLabelEstado::score]->text, "00020");

    // Its own text mesh gone, it keeps counting and touches nothing.
    platform::Destroy(*textos[0]);
    // Forty frames span two refresh periods, so a counter that stopped being reset once the mesh
    // is gone would reach 40 and break the limit.
    for (int i = 0; i < 40; ++i) world.Step(kFrame);
    EXPECT_LT(labels[0]->ticksSinActualizar, actualizarLabelEstado::kFramesEntreRefrescos);
}

class LabelsEnLaCabeza : public game::testing::GameFixture {
protected:
    // The path is relative to the head. A missing child and a child without a text mesh both give
    // nullptr, so callers assert before they read the text.
    const platform::TextMesh* Texto(const std::string& path) {
        platform::Transform* t = player().cabeza->Find(path);
        return t ? t->gameObject().GetComponent<platform::TextMesh>() : nullptr;
    }
};

TEST_F(LabelsEnLaCabeza, TheHeadCarriesTheThreeLabelsUnderTheirCaptionsAndTheyFollowTheRun) {
    struct Label {
        const char* path;
        actualizarLabelEstado::LabelEstado informacion;
        const char* caption;
        const char* enMenu;
    };
    const Label labels[] = {{"EstadoPartida/LabelScore", actualizarLabelEstado::score, "#score", "00000"},
                            {"EstadoPartida/LabelSong", actualizarLabelEstado::porcentaje, "#song", "0%"},
                            {"EstadoPartida/LabelTime", actualizarLabelEstado::tiempo, "#time", "30"}};
    Launch();
    Frames(40);
    for (const Label& l : labels) {
        SCOPED_TRACE(l.path);
        const platform::TextMesh* valor = Texto(l.path);
        ASSERT_NE(valor, nullptr);
        const auto* label = valor->gameObject().GetComponent<actualizarLabelEstado>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->informacion, l.informacion);
        EXPECT_EQ(valor->text, l.enMenu);
        EXPECT_TRUE(valor->gameObject().activeInHierarchy());
        // Cutting off the common prefix leaves the kind: "EstadoPartida/LabelScore" gives "Score",
        // so its caption is looked up as "EstadoPartida/LabelScore/CaptionScore".
        const std::string kind = std::string(l.path).substr(std::string("EstadoPartida/Label").size());
        const platform::TextMesh* caption = Texto(std::string(l.path) + "/Caption" + kind);
        ASSERT_NE(caption, nullptr);
        const auto* traduccion = caption->gameObject().GetComponent<TraducirEsteTexto>();
        ASSERT_NE(traduccion, nullptr) << "the caption follows the language";
        EXPECT_EQ(traduccion->textoOriginal, l.caption);
        // In front of the eyes and below them, the caption above its value.
        const platform::Vector3 local = player().cabeza->InverseTransformPoint(valor->transform().position());
        EXPECT_GT(local.z, 1);
        EXPECT_LT(local.y, 0);
        EXPECT_GT(caption->transform().position().y, valor->transform().position().y);
    }

    // During a run the countdown label runs down with the player's countdown.
    Launch([] {
        RunOptions o;
        o.level = 2;
        o.start = true;
        return o;
    }());
    Seconds(3);
    const platform::TextMesh* tiempo = Texto("EstadoPartida/LabelTime");
    ASSERT_NE(tiempo, nullptr);
    const int mostrado = std::stoi(tiempo->text);
    // After three seconds a value from 16 to 18 means a countdown that began near 20, with a
    // second of slack either way. The 30 of the menu would fail here.
    EXPECT_GE(mostrado, 16);
    EXPECT_LE(mostrado, 18);
    // std::stoi stops at the first character that is not a digit, so the length check is what
    // rules out a text such as "17.4".
    EXPECT_EQ(tiempo->text.size(), 2u);
}

}  // namespace
