/*
 * Draws small scenes off screen with OpenGL and checks the colours of single pixels. The fixture
 * sets up a World with one camera on a black background; tests add unlit quads, call Shot() to
 * render a frame, and use At() to find the pixel that shows a given texture coordinate. Changes to
 * pixels, materials or cameras become visible only in the next Shot(), so the order of edits and
 * shots matters. Where no off-screen context can be created, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageStats.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/OffscreenRenderer.h"

using namespace platform;

namespace {

constexpr int kWidth = 320, kHeight = 180;
// Must match the size given to the off-screen renderer, or At() would look up the wrong pixels.
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;
// Allows two and a half steps of an 8-bit channel for rounding on the way through the GPU.
constexpr float kByte = 2.5f / 255;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};
const Color kMagenta{1, 0, 1, 1}, kYellow{1, 1, 0, 1}, kCyan{0, 1, 1, 1};

// The largest difference in any one channel. Alpha is left out, so a test that cares about it must
// read the bytes itself.
float Distance(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Builds a texture one pixel high with one pixel per colour. Point filtering keeps the borders
// hard; blended stripes would spoil the exact colour checks.
TexturePtr Stripes(std::initializer_list<Color> columns) {
    auto t = std::make_shared<Texture>(static_cast<int>(columns.size()), 1, "Rayas");
    int x = 0;
    for (const Color& c : columns) t->SetPixel(x++, 0, c);
    t->MarkModified();
    t->filterMode = Texture::FilterMode::Point;
    return t;
}

MaterialPtr Unlit(const Color& c) {
    auto m = std::make_shared<Material>("Unlit", "Unlit");
    m->setColor(c);
    return m;
}

class TexturePictures : public ::testing::Test {
protected:
    // GTEST_SKIP() leaves this method at once and the test body does not run, so camera is not
    // used while still null.
    void SetUp() override {
        std::string error;
        if (!offscreen.Create(kWidth, kHeight, error))
            GTEST_SKIP() << "no off-screen OpenGL on this machine: " << error;
        // Fog would mix into the surface colours and break the comparisons.
        world.GetOrCreate<RenderSettings>().fog = false;
        GameObject& go = world.CreateGameObject("Camera");
        camera = &go.AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        camera->backgroundColor = kBlack;
        // Shows every layer except the stage's, so the objects set up for the picture camera stay
        // out of the screen image.
        camera->cullingMask = ~(1 << kStageLayer);
    }

    // A 2 x 1 quad facing the camera, 2 units ahead of it (x and y offset in the view).
    MeshRenderer& AddQuad(const MaterialPtr& material, float x = 0, float y = 0, int layer = 0) {
        GameObject& go = world.CreateGameObject("Quad");
        go.layer = layer;
        go.transform().setPosition({x, y, 2});
        go.transform().setLocalScale({2, 1, 1});
        return go.AddComponent<MeshRenderer>(Mesh::Quad(), material);
    }

    // The screen colour at the quad's texture coordinate (u, v).
    Color At(const ImageStats& img, const MeshRenderer& quad, float u, float v) const {
        // The quad spans -0.5 to 0.5 in its own space, so subtracting 0.5 turns (u, v) into a
        // local point. The viewport's y runs upwards and the image's rows downwards, hence 1 -
        // view.y; a quad in the middle of the view has its centre at pixel (160, 90).
        Vector3 p = Vector3(quad.transform().localToWorldMatrix() * Vector4(u - 0.5f, v - 0.5f, 0, 1));
        Vector3 view = camera->WorldToViewportPoint(p, kAspect);
        return img.At(static_cast<int>(view.x * kWidth), static_cast<int>((1 - view.y) * kHeight));
    }

    // Renders one frame, saves it as a PNG under the given name and returns the same pixels for
    // checking. A name used twice would overwrite the earlier picture.
    ImageStats Shot(const std::string& name) {
        offscreen.Render(world);
        std::filesystem::path dir = std::filesystem::path(VR_TEST_OUTPUT_DIR) / "render";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(offscreen.SavePNG(dir / (name + ".png"), error)) << error;
        return ImageStats(offscreen.ReadRGBA(), kWidth, kHeight);
    }

    static constexpr int kStageLayer = 13;
    World world;
    OffscreenRenderer offscreen;
    // Borrowed from world, which owns the component; null until SetUp() has succeeded.
    Camera* camera = nullptr;
};

TEST_F(TexturePictures, TheTextureTintsTheSurfaceWhereItsScaleAndOffsetPutIt) {
    struct Case {
        const char* name;
        const char* property;  // where the texture sits
        Vector2 offset, scale;
        Texture::WrapMode wrap;
        Color tint;
        const char* expected;  // at u = 1/8, 3/8, 5/8, 7/8: R red, G green, K black
    };
    // The texture is read at u * scale + offset, red below 0.5 and green above. With offset -0.25
    // the four samples fall at -0.125, 0.125, 0.375 and 0.625; the first wraps to 0.875, giving
    // GRRG. Under Clamp, samples past 1 stay on the green edge. Magenta has no green, so it leaves
    // red as it is and turns green to black.
    const Case cases[] = {
        {"plain", "_MainTex", {0, 0}, {1, 1}, Texture::WrapMode::Repeat, kWhite, "RRGG"},
        {"offset-half-swaps", "_MainTex", {0.5f, 0}, {1, 1}, Texture::WrapMode::Repeat, kWhite, "GGRR"},
        {"scale-two-repeats", "_MainTex", {0, 0}, {2, 1}, Texture::WrapMode::Repeat, kWhite, "RGRG"},
        {"offset-back-wraps", "_MainTex", {-0.25f, 0}, {1, 1}, Texture::WrapMode::Repeat, kWhite, "GRRG"},
        {"clamp-stops-at-the-edge", "_MainTex", {0.5f, 0}, {1, 1}, Texture::WrapMode::Clamp, kWhite, "GGGG"},
        {"base-map", "_BaseMap", {0.5f, 0}, {1, 1}, Texture::WrapMode::Repeat, kWhite, "GGRR"},
        {"colour-multiplies", "_MainTex", {0, 0}, {1, 1}, Texture::WrapMode::Repeat, kMagenta, "RRKK"},
    };
    const auto colour = [](char c) { return c == 'R' ? kRed : c == 'G' ? kGreen : kBlack; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TexturePtr texture = Stripes({kRed, kGreen});
        texture->wrapMode = c.wrap;
        MaterialPtr material = Unlit(c.tint);
        material->SetTexture(c.property, texture);
        material->SetTextureOffset(c.property, c.offset);
        material->SetTextureScale(c.property, c.scale);
        // A transform on the other property must not be the one used.
        material->SetTextureOffset(std::string_view(c.property) == "_MainTex" ? "_BaseMap" : "_MainTex", {0.25f, 0});
        MeshRenderer& quad = AddQuad(material);
        ImageStats img = Shot(std::string("texture-") + c.name);
        for (int i = 0; i < 4; ++i) {
            // Gives the middle of each quarter, 1/8 to 7/8, which keeps the samples away from the
            // borders between colours.
            float u = (2 * static_cast<float>(i) + 1) / 8;
            EXPECT_LT(Distance(At(img, quad, u, 0.5f), colour(c.expected[i])), kByte) << "u = " << u;
        }
        // Each case puts its quad in the same place, so the old one must be gone before the next
        // frame is drawn.
        world.DestroyImmediate(quad.gameObject());
    }
}

TEST_F(TexturePictures, SurfacesOfOneMeshWithDifferentTexturesDrawApart) {
    MaterialPtr left = Unlit(Color::White()), right = Unlit(Color::White());
    left->SetTexture("_MainTex", Stripes({kBlue}));
    right->SetTexture("_MainTex", Stripes({kYellow}));
    // The quads are 2 wide, so these two leave a gap of 0.2 around the middle. The plain one above
    // overlaps their inner corners, but none covers the centre of another, where the colours are
    // read.
    MeshRenderer& a = AddQuad(left, -1.1f);
    MeshRenderer& b = AddQuad(right, 1.1f);
    MeshRenderer& plain = AddQuad(Unlit(kCyan), 0, 0.8f);
    ImageStats img = Shot("texture-two");
    EXPECT_LT(Distance(At(img, a, 0.5f, 0.5f), kBlue), kByte);
    EXPECT_LT(Distance(At(img, b, 0.5f, 0.5f), kYellow), kByte);
    EXPECT_LT(Distance(At(img, plain, 0.5f, 0.5f), kCyan), kByte) << "no texture: the colour alone, as before";
    EXPECT_EQ(offscreen.stats().drawCalls, 3) << "one quad mesh, split at each texture";
}

TEST_F(TexturePictures, ChangingTheTexturesPixelsUploadsThemAgain) {
    TexturePtr texture = Stripes({kRed});
    MaterialPtr material = Unlit(Color::White());
    material->SetTexture("_MainTex", texture);
    MeshRenderer& quad = AddQuad(material);
    EXPECT_LT(Distance(At(Shot("upload-1"), quad, 0.5f, 0.5f), kRed), kByte);
    texture->SetPixel(0, 0, kGreen);
    // SetPixel() alone does not announce the change; this raises the version, which tells the
    // renderer that its uploaded copy is out of date.
    texture->MarkModified();
    EXPECT_LT(Distance(At(Shot("upload-2"), quad, 0.5f, 0.5f), kGreen), kByte);
    // A new size with new pixels: the bottom row is v = 0.
    texture->Resize(1, 2);
    // Two RGBA pixels, bottom row first: blue, then yellow. They are therefore expected at v = 0.2
    // and v = 0.8.
    ASSERT_TRUE(texture->SetPixels({0, 0, 255, 255, 255, 255, 0, 255}));
    ImageStats img = Shot("upload-3");
    EXPECT_LT(Distance(At(img, quad, 0.5f, 0.2f), kBlue), kByte);
    EXPECT_LT(Distance(At(img, quad, 0.5f, 0.8f), kYellow), kByte);
    // Without pixels the texture is black.
    texture->ClearPixels();
    EXPECT_LT(Distance(At(Shot("upload-4"), quad, 0.5f, 0.5f), kBlack), kByte);
}

TEST_F(TexturePictures, ACameraWithATargetDrawsIntoItAndTheSurfacesSamplingItShowThePicture) {
    // A stage far below, seen only by the picture camera: a cube, and a marker above it to tell up from down.
    GameObject& stage = world.CreateGameObject("Escenario");
    stage.transform().setPosition({0, -1000, 0});
    MaterialPtr cubeColour = Unlit(kMagenta);
    GameObject& cube = world.CreateGameObject("Cubo", &stage.transform());
    cube.transform().setLocalPosition({0, 0, 5});
    cube.transform().setLocalScale({2, 2, 2});
    cube.AddComponent<MeshRenderer>(Mesh::Cube(), cubeColour);
    GameObject& marker = world.CreateGameObject("Marca", &stage.transform());
    // The front face is at depth 4.5, where a 60 degree view is about 5.2 high. The marker's 1.75
    // to 2.25 thus covers v from about 0.84 to 0.93, around the 0.88 that is sampled below.
    marker.transform().setLocalPosition({0, 2, 5});
    marker.transform().setLocalScale({1, 0.5f, 1});
    marker.AddComponent<MeshRenderer>(Mesh::Cube(), Unlit(kGreen));
    // A half-clear pane low on the right must tint the picture without thinning its alpha.
    auto pane = Unlit({1, 1, 1, 0.5f});
    pane->renderMode = Material::RenderMode::Transparent;
    GameObject& glass = world.CreateGameObject("Cristal", &stage.transform());
    // At depth 3 the view is about 6.16 wide and 3.46 high, so the pane's centre falls at viewport
    // (0.90, 0.10). In the 128 x 72 picture that is pixel (115, 64) from the top left, the one
    // read back below.
    glass.transform().setLocalPosition({2.46f, -1.385f, 3});
    glass.transform().setLocalScale({0.5f, 0.5f, 1});
    glass.AddComponent<MeshRenderer>(Mesh::Quad(), pane);
    // The picture camera's mask holds just this layer, so an object left on another would be
    // missing from the picture.
    for (GameObject* go : {&stage, &cube, &marker, &glass}) go->layer = kStageLayer;

    auto picture = std::make_shared<Texture>(128, 72, "Foto");
    GameObject& eye = world.CreateGameObject("CamaraFoto", &stage.transform());
    auto& photo = eye.AddComponent<Camera>();
    photo.fieldOfView = 60;
    photo.cullingMask = 1 << kStageLayer;
    photo.clearFlags = Camera::ClearFlags::SolidColor;
    photo.backgroundColor = kBlue;
    photo.depth = 5;  // were it drawing to the screen, it would cover everything
    photo.targetTexture = picture;
    photo.setEnabled(false);
    // Only files a request. The drawing happens in the next Shot(), which is why the request is
    // still pending on the line below.
    photo.Render();
    EXPECT_TRUE(photo.renderRequested());

    MaterialPtr screen = Unlit(Color::White());
    screen->SetTexture("_MainTex", picture);
    MeshRenderer& quad = AddQuad(screen);
    quad.transform().setLocalScale({1.6f, 0.9f, 1});  // the picture's 16:9

    struct Look {
        Color centre, top, corner;
    };
    // Samples the middle, the marker and a corner of the picture as shown on the quad, then a
    // screen pixel outside the quad, which must keep the main camera's black background.
    auto check = [&](const ImageStats& img, const Look& want) {
        EXPECT_LT(Distance(At(img, quad, 0.5f, 0.5f), want.centre), kByte);
        EXPECT_LT(Distance(At(img, quad, 0.5f, 0.88f), want.top), kByte) << "the picture is upright";
        EXPECT_LT(Distance(At(img, quad, 0.05f, 0.05f), want.corner), kByte);
        EXPECT_LT(Distance(img.At(2, 2), kBlack), kByte) << "the picture camera never draws to the screen";
    };

    // One Shot() is enough: the request is served before the quad samples the texture in the same
    // frame, and is then cleared.
    check(Shot("target-once"), {kMagenta, kGreen, kBlue});
    EXPECT_FALSE(photo.renderRequested());
    EXPECT_FALSE(picture->hasPixels()) << "the picture stays on the GPU";

    std::vector<std::uint8_t> rgba;
    // The picture has no pixels on the CPU side, so it must be fetched from the GPU to be examined
    // directly.
    ASSERT_TRUE(offscreen.ReadTexture(picture, rgba));
    ASSERT_EQ(rgba.size(), 128u * 72 * 4);
    ImageStats read(rgba, 128, 72);
    EXPECT_LT(Distance(read.At(64, 36), kMagenta), kByte);
    EXPECT_LT(Distance(read.At(1, 1), kBlue), kByte);
    ImageStats::Rect green = read.BoundsOfNear(kGreen, 0.05f);
    EXPECT_GT(green.width, 0);
    EXPECT_LT(green.y + green.height, 36) << "read back top row first: the marker is in the upper half";
    // Half-clear white over blue gives (0.5, 0.5, 1). The blend adds rounding of its own, hence
    // the doubled tolerance.
    EXPECT_LT(Distance(read.At(115, 64), {0.5f, 0.5f, 1, 1}), 2 * kByte);
    // Pixel (115, 64) starts at byte (64 * 128 + 115) * 4, and its alpha is the fourth byte.
    EXPECT_EQ(rgba[(64 * 128 + 115) * 4 + 3], 255) << "a picture stays opaque under transparent surfaces";

    cubeColour->setColor(kYellow);
    // The cube is yellow by now, but without a new request the disabled camera does not draw, so
    // the old magenta picture must still be there.
    check(Shot("target-kept"), {kMagenta, kGreen, kBlue});
    photo.Render();
    check(Shot("target-again"), {kYellow, kGreen, kBlue});

    // Enabled, it draws every frame, still only into its texture.
    photo.setEnabled(true);
    // No Render() call from here on: each Shot() must pick up the new colour by itself.
    cubeColour->setColor(kCyan);
    check(Shot("target-enabled-1"), {kCyan, kGreen, kBlue});
    cubeColour->setColor(kRed);
    check(Shot("target-enabled-2"), {kRed, kGreen, kBlue});
}

TEST_F(TexturePictures, ADestroyedPictureCameraOrTextureLeavesTheFrameIntact) {
    auto picture = std::make_shared<Texture>(32, 32, "Foto");
    GameObject& eye = world.CreateGameObject("CamaraFoto");
    auto& photo = eye.AddComponent<Camera>();
    photo.targetTexture = picture;
    photo.setEnabled(false);
    photo.Render();
    // The camera goes while its request is still waiting, so the next frame meets a request with
    // no camera behind it and must still draw the quad.
    world.DestroyImmediate(eye);
    MaterialPtr screen = Unlit(Color::White());
    screen->SetTexture("_MainTex", picture);
    MeshRenderer& quad = AddQuad(screen);
    EXPECT_LT(Distance(At(Shot("target-gone"), quad, 0.5f, 0.5f), kBlack), kByte) << "never drawn: black";
    screen->SetTexture("_MainTex", nullptr);
    // The material and the camera have already let go of the texture, so this drops the test's own
    // reference. The next frame must fall back to the plain white colour without using the old
    // texture.
    picture.reset();
    EXPECT_LT(Distance(At(Shot("texture-gone"), quad, 0.5f, 0.5f), Color::White()), kByte);
}

}  // namespace
