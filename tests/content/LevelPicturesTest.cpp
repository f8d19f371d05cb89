/*
 * Checks the pictures that LevelPictures builds for the thirty levels, each drawn once by its own
 * camera on a stage far below the track. One test runs headless and inspects cameras, layers and
 * distances; another draws off screen and judges the pixels, then saves a contact sheet. The last
 * launches the real game to show that the player's camera cannot see the stages. The scene fixture
 * must apply the level looks to the player before Build reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/LevelPictures.h"
#include "content/MainScene.h"
#include "content/SceneMaterials.h"
#include "flow/PlayerVR.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageStats.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/render/gl/OffscreenRenderer.h"
#include "platform/render/gl/PngWriter.h"
#include "support/GameFixture.h"

using namespace game;
using platform::Color;
using platform::GameObject;

namespace {

constexpr int kW = LevelPictures::kWidth, kH = LevelPictures::kHeight;

// Fraction of pixels where the two pictures differ by more than `threshold` in some channel.
double FractionDifferent(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int threshold) {
    // Both buffers are RGBA of the same size. Alpha is ignored, and a pixel counts once however
    // many of its channels differ.
    std::size_t different = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        int d = std::max({std::abs(a[i] - b[i]), std::abs(a[i + 1] - b[i + 1]), std::abs(a[i + 2] - b[i + 2])});
        if (d > threshold) ++different;
    }
    return static_cast<double>(different) / static_cast<double>(a.size() / 4);
}

// A scene with the main scene's light and fog, and a player holding the real looks (its object stays inactive,
// so none of its hooks run).
class LevelPicturesScene : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& holder = world.CreateGameObject("Player");
        // This has to come before the component is added, or the player's hooks would run.
        holder.SetActive(false);
        vr = &holder.AddComponent<PlayerVR>();
        MainScene::LevelLook(*vr, materials);
        GameObject& sun = world.CreateGameObject("Luz");
        sun.transform().setLocalEulerAngles({50, -30, 0});
        sun.AddComponent<platform::Light>().intensity = 0.9f;
        auto& look = world.GetOrCreate<platform::RenderSettings>();
        look.fog = true;
        look.fogStartDistance = 30;
        look.fogEndDistance = 90;
    }

    // A target texture is what marks a camera as one of the pictures'; disabled ones are included,
    // because these switch themselves off.
    std::vector<platform::Camera*> PictureCameras() {
        std::vector<platform::Camera*> cameras;
        for (platform::Camera* c : world.FindObjectsOfType<platform::Camera>(true))
            if (c->targetTexture) cameras.push_back(c);
        return cameras;
    }

    platform::World world;
    PlayerVR* vr = nullptr;
    SceneMaterials materials = SceneMaterials::Create();
};

TEST_F(LevelPicturesScene, HeadlessEveryLevelHasAnEmptyPictureWaitingForItsCamera) {
    std::vector<platform::TexturePtr> pictures = LevelPictures::Build(*vr);
    ASSERT_EQ(pictures.size(), 30u);
    for (const auto& p : pictures) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width(), kW);
        EXPECT_EQ(p->height(), kH);
        EXPECT_FALSE(p->hasPixels());
    }
    // Frames pass without a renderer: the cameras turn off, but their request for a drawing must
    // stay pending.
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 72);

    std::vector<platform::Camera*> cameras = PictureCameras();
    ASSERT_EQ(cameras.size(), 30u);
    for (platform::Camera* c : cameras) {
        SCOPED_TRACE(c->gameObject().transform().parent()->gameObject().name);
        EXPECT_FALSE(c->enabled()) << "one picture, then off";
        EXPECT_TRUE(c->renderRequested()) << "nothing drew it headless";
        // Exactly one layer bit, so a picture shows nothing of the rest of the scene.
        EXPECT_EQ(c->cullingMask, 1 << CapasDelJuego::kFotos);
        EXPECT_FALSE(pictures.end() == std::find(pictures.begin(), pictures.end(), c->targetTexture));
        EXPECT_LT(c->transform().position().y, -2000) << "far from the track and every other camera";
    }
    // Every object of the stages is on the pictures' layer, so no other camera draws them, and each camera's far
    // plane ends before the nearest neighbouring stage.
    std::vector<platform::MeshRenderer*> renderers = world.FindObjectsOfType<platform::MeshRenderer>(true);
    for (platform::MeshRenderer* r : renderers) EXPECT_EQ(r->gameObject().layer, CapasDelJuego::kFotos);
    for (platform::Camera* c : cameras) {
        const platform::Transform* own = c->transform().parent();
        float nearest = 1e9f;
        for (platform::MeshRenderer* r : renderers) {
            if (r->transform().IsChildOf(*own)) continue;
            platform::Bounds b = r->bounds();
            // Distance from the camera to the nearest point of the box, with each axis clamped at
            // zero where the camera lies within the box's span. A box centred 100 away along x
            // with a half width of 10, and level on the other axes, gives 90.
            nearest = std::min(nearest, glm::length(glm::max(glm::abs(c->transform().position() - b.center) - b.extents,
                                                             platform::Vector3(0))));
        }
        EXPECT_GT(nearest, c->farClipPlane) << c->transform().parent()->gameObject().name;
    }
    int numbers = 0;
    for (platform::TextMesh* t : world.FindObjectsOfType<platform::TextMesh>(true)) {
        EXPECT_EQ(t->gameObject().layer, CapasDelJuego::kFotos);
        // The comparison adds 1 for each match and 0 otherwise.
        numbers += t->text == "16";
    }
    EXPECT_GE(numbers, 1) << "level 16 carries its own number";
}

TEST_F(LevelPicturesScene, DrawnOffScreenThePicturesShowTheirLooksOnceAndDifferFromOneAnother) {
    std::vector<platform::TexturePtr> pictures = LevelPictures::Build(*vr);
    platform::OffscreenRenderer offscreen;
    std::string error;
    // The test is skipped, not failed, where no OpenGL context can be made.
    if (!offscreen.Create(64, 36, error)) GTEST_SKIP() << "no off-screen OpenGL on this machine: " << error;
    world.Step(1.0 / 72);
    offscreen.Render(world);
    EXPECT_EQ(offscreen.stats().cameras, 30) << "every picture at the first frame drawn";
    offscreen.Render(world);
    // The first drawing uses up the requests, so the pictures cost nothing in later frames.
    EXPECT_EQ(offscreen.stats().cameras, 0) << "and never again";

    std::vector<std::vector<std::uint8_t>> rgba(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        SCOPED_TRACE(level);
        ASSERT_TRUE(offscreen.ReadTexture(pictures[i], rgba[i]));
        ASSERT_EQ(rgba[i].size(), static_cast<std::size_t>(kW * kH * 4));
        platform::ImageStats img(rgba[i], kW, kH);
        EXPECT_GT(img.DistinctColors(), 300) << "a blank or flat picture";
        EXPECT_GT(img.LumaVariance(), 0.002);
        // Inside this block the index is that of the look, not of the picture: looks repeat every
        // fifteen levels, so level 16 gives 15 % 15 = 0, the look of level 1.
        const std::size_t i = static_cast<std::size_t>((level - 1) % 15);
        const struct {
            Color horizon, glint;
        } look{platform::RenderSettings::SkyColorsOf(*vr->skyboxesDelNivel[i]).horizon, vr->colorReflejoDelNivel[i]};
        // The sky of the level shows above the corridor, its glint along the edges, and the corridor is dark.
        EXPECT_GT(img.FractionNear(look.horizon, 0.12f, {0, 0, kW, kH / 2}), 0.02) << "the level's sky";
        EXPECT_GT(img.CountNear(look.glint, 0.2f), 150) << "the glint colour's edges";
        // The limit is on the sum of three channels, so it means an average below 0.4 for each.
        EXPECT_LT(img.Mean().r + img.Mean().g + img.Mean().b, 1.2f) << "a dark corridor";
    }
    for (std::size_t i = 0; i < rgba.size(); ++i)
        for (std::size_t j = i + 1; j < rgba.size(); ++j) {
            SCOPED_TRACE(std::to_string(i + 1) + " and " + std::to_string(j + 1));
            // Pictures 1 and 16 share a look and need only 1 percent of their pixels to differ; 1
            // and 2 need 8 percent.
            const bool sameLook = i % 15 == j % 15;
            // The same look fifteen levels on still shows another number and more drones.
            EXPECT_GT(FractionDifferent(rgba[i], rgba[j], 24), sameLook ? 0.01 : 0.08);
        }

    // A contact sheet of the thirty, six to a row, for a look by eye.
    constexpr int kColumns = 6, kGap = 4;
    // Five rows of six hold the thirty pictures, with a gap around each one and along the outer
    // edge.
    const int sheetW = kColumns * (kW + kGap) + kGap, sheetH = 5 * (kH + kGap) + kGap;
    // Filling with 255 makes the gaps opaque white.
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW * sheetH * 4), 255);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // Index 7 lands in column 1 of row 1, counted from zero, so both offsets are the outer gap
        // plus one picture and its gap.
        const int x0 = kGap + static_cast<int>(i) % kColumns * (kW + kGap);
        const int y0 = kGap + static_cast<int>(i) / kColumns * (kH + kGap);
        for (int y = 0; y < kH; ++y)
            std::copy_n(rgba[i].data() + static_cast<std::size_t>(y * kW * 4), kW * 4,
                        sheet.data() + static_cast<std::size_t>(((y0 + y) * sheetW + x0) * 4));
    }
    auto dir = std::filesystem::path(VR_TEST_OUTPUT_DIR) / "content";
    // The folder has to exist before the picture is saved into it.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(platform::PngWriter::Save(dir / "level-pictures.png", sheetW, sheetH, sheet.data(), error)) << error;
}

class LevelPicturesInTheGame : public game::testing::GameFixture {};

TEST_F(LevelPicturesInTheGame, ThePlayersCameraNeverSeesThePicturesLayerNorReachesTheStages) {
    Launch();
    Frames(2);
    platform::Camera* camera = player().camaraPlayer;
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->Sees(CapasDelJuego::kFotos));
    // kAltura is negative, so its negation is how far below the track the stages lie; the far
    // plane must end at least 100 short of that.
    EXPECT_LT(camera->farClipPlane, -LevelPictures::kAltura - 100) << "even the pause view cannot reach a stage";
}

}  // namespace
