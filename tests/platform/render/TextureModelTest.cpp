/*
 * Checks how textures behave as plain data, with no renderer present. A Texture keeps its size
 * apart from its pixels, which may be absent, and its version number tells a user of the texture
 * when the content has changed. Materials refer to textures by property name, and cameras leave
 * render requests in the world's RenderRegistry for a renderer to pick up.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

TEST(TextureModel, PixelsSizeIdsAndVersions) {
    Texture t(2, 3, "Foto");
    EXPECT_FALSE(t.hasPixels()) << "a texture may exist before it has a picture";
    EXPECT_EQ(t.GetPixel(0, 0), Color::Black());
    std::uint32_t v = t.version();

    // The first write creates the pixel storage, with the other pixels opaque black.
    t.SetPixel(1, 2, {1, 0, 0, 1});
    t.MarkModified();
    EXPECT_GT(t.version(), v);
    ASSERT_EQ(t.pixels().size(), 2u * 3 * 4);
    EXPECT_EQ(t.GetPixel(1, 2), (Color{1, 0, 0, 1}));
    EXPECT_EQ(t.GetPixel(0, 0), Color::Black()) << "the rest starts opaque black";
    // Rows are stored bottom first, four bytes a pixel. Pixel (1, 2) in a texture 2 wide is number
    // 2 * 2 + 1 = 5, so its red byte is at 20.
    EXPECT_EQ(t.pixels()[(2 * 2 + 1) * 4], 255) << "row 2 of 3 lies two rows up from the first bytes";
    t.SetPixel(5, 0, {0, 1, 0, 1});  // outside: ignored
    EXPECT_EQ(t.GetPixel(5, 0), Color::Black());

    v = t.version();
    // A 2 x 3 texture needs 24 bytes. A refused call must leave both pixels and version untouched.
    EXPECT_FALSE(t.SetPixels(std::vector<std::uint8_t>(7, 0))) << "a wrong byte count is refused";
    EXPECT_EQ(t.version(), v);
    EXPECT_EQ(t.GetPixel(1, 2), (Color{1, 0, 0, 1}));
    Log::Clear();

    t.Resize(4, 1);
    EXPECT_EQ(t.width(), 4);
    EXPECT_FALSE(t.hasPixels()) << "a new size drops the old picture";
    EXPECT_GT(t.version(), v);

    Texture copy(t);
    EXPECT_NE(copy.id(), t.id()) << "a copy is uploaded apart";
    EXPECT_EQ(copy.width(), 4);
    EXPECT_EQ(t.wrapMode, Texture::WrapMode::Repeat) << "a scrolling offset wraps by default";
}

TEST(TextureModel, MaterialsHoldTexturesBesideTheirOffsetAndScale) {
    Material m("Pantalla");
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    EXPECT_FALSE(m.HasTexture("_MainTex"));
    auto picture = std::make_shared<Texture>(4, 4);
    m.SetTexture("_MainTex", picture);
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(m.GetTexture("_MainTex"), picture);
    EXPECT_TRUE(m.HasTexture("_MainTex"));
    EXPECT_EQ(m.GetTexture("_BaseMap"), nullptr);

    // Copying the material copies the pointer and not the pixels, so clearing the texture on m
    // below leaves the texture itself alive.
    Material instance = m;
    EXPECT_EQ(instance.GetTexture("_MainTex"), picture) << "an instance shares the picture";
    m.SetTexture("_MainTex", nullptr);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.5f, 0)) << "clearing the texture keeps its offset";
}

TEST(TextureModel, RenderRequestsWaitForARendererAndForgetDestroyedCameras) {
    World world;
    GameObject& a = world.CreateGameObject("a");
    auto& camera = a.AddComponent<Camera>();
    camera.targetTexture = std::make_shared<Texture>(8, 8);
    camera.setEnabled(false);
    camera.Render();
    camera.Render();
    RenderRegistry& registry = RenderRegistry::Of(world);
    EXPECT_EQ(registry.renderRequests.size(), 1u) << "asking twice is one picture";
    // Headless: nothing draws, so the request and the empty texture stay as they are.
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 72);
    EXPECT_TRUE(camera.renderRequested());
    EXPECT_FALSE(camera.targetTexture->hasPixels());
    world.Destroy(a);
    world.Step(1.0 / 72);
    // The slot of a destroyed camera is set to null and not removed, so whoever walks the requests
    // must skip null entries.
    ASSERT_EQ(registry.renderRequests.size(), 1u);
    EXPECT_EQ(registry.renderRequests[0], nullptr);
}

}  // namespace
